// The allocators of object numbers. Each counter holds the last number handed
// out (its start value before the first); numbers are never handed back.
#pragma once

extern int FreeObjectCounter;       // plain scenery, from 101
extern int CollisionObjectCounter;  // scenery with a collision entry, from 301
extern int CreatureObjectCounter;   // creatures, from 501
extern int LootBagCounter;          // loot bags, from 3001

int AllocFreeObject();
int AllocCollisionObject();
// The next creature number, or 0 once the creature tables are full (then no
// number is taken).
int AllocCreatureObject();
int AllocLootBagObject();
