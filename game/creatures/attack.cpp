// Creature attack.
#include "game/creatures/creature.h"

// Not built yet.
int Creature::CreatureAttack() { return 0; }
