#pragma once

// Creature c's element of a table is element c - 501; room for 10 creatures.
constexpr int kCreatureSlots = 10;

extern int CreatureCursor;       // the shared walk over creature numbers
extern int LastCreatureObject;   // the highest creature number handed out, 0 before the first
extern int CreatureKind[kCreatureSlots];
extern int CreaturePresent[kCreatureSlots];  // 1 while the creature exists
extern int CreatureHp[kCreatureSlots];
extern int CreatureMaxHp[kCreatureSlots];

// Registers the creature tables with the headless trace.
void TraceCreatureTables();
