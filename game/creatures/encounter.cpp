// Scripted encounter.
#include "game/creatures/encounter.h"

int BodyguardCreature = 0;

#include "game/creatures/creature.h"

// Not built yet.
int Creature::CreatureEncounter() { return 0; }
