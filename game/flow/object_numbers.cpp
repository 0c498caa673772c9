// Object numbers.
#include "game/flow/object_numbers.h"

#include "game/creatures/creature_tables.h"

int FreeObjectCounter = 100;
int CollisionObjectCounter = 300;
int CreatureObjectCounter = 500;
int LootBagCounter = 3000;

int AllocFreeObject() { return ++FreeObjectCounter; }

int AllocCollisionObject() { return ++CollisionObjectCounter; }

int AllocCreatureObject() {
  // Every creature table has one element per creature: an eleventh number
  // would index past them all.
  if (CreatureObjectCounter >= 500 + kCreatureSlots) return 0;
  return ++CreatureObjectCounter;
}

int AllocLootBagObject() { return ++LootBagCounter; }
