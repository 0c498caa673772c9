// Behaviour dispatch, roaming and idling.
#include "game/creatures/creature.h"

// Not built yet.
int Creature::RunCreatureState(int) { return 0; }
int Creature::CreatureRoam() { return 0; }
int Creature::CreatureIdle() { return 0; }
