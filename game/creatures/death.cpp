// Creature death and loot drops.
#include "game/creatures/creature.h"

// Not built yet.
int Creature::CreatureDie() { return 0; }
int Creature::DropLootBag(int, float, float, float) { return 0; }
