// Creature death and the loot bags it leaves.
#pragma once

// A loot bag is a clone of the bag model 4000, numbered from 3001 upward;
// numbers are never reused. The bag of number b keeps its contents code in
// LootBagType[b - 3000]: 1 to 4 the random drops, 10 the story bag, 11 the
// bag with the Artifact. The record has room for bags up to 3099.
constexpr int kFirstLootBag = 3001;
constexpr int kLootBagRecord = 100;
constexpr int kLootBagModel = 4000;
extern int LastLootBag;  // the last bag dropped; 0 before the first
extern int LootBagType[kLootBagRecord];

extern int LootRoll;           // the last loot roll, 0 to 100
extern int BodyBagDropped;     // 1 once the story bag lies at the dead knight
extern int BossGhostFadeDone;  // 1 once the fallen Unknown Assailant has risen as a ghost

// Registers the loot bags, the death values and the story flags they follow with the headless trace.
void TraceLoot();
