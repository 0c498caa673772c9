#pragma once

#include <cstdint>

// The per-frame world script: first-frame loading, the timed village steps,
// triggers and per-frame duties. GameMain owns one.
class WorldScript {
 public:
  // The world's frame for the area code (49 is the only area; any other code
  // does nothing). Returns 0.
  int UpdateWorld(int areaCode);
  // First-call loading: the cave walls and the gate, then the starting creatures.
  int LoadStartObjects();
  int SpawnStartEnemies();
};

// 1 from the end of the first world-script call on; while 0 the call loads the world.
extern std::uint8_t WorldLoaded;

// The world script's own flags; none goes back (apart from the key latch).
extern int SetPieceStep;           // 1 once the cave portal is up, 2 once the hut is up
extern int BossSceneSpawned;       // the boss scene at Rothgar's clearing has been placed
extern int EnemiesLoadingShown;    // the dungeon's loading caption has been shown
extern std::uint8_t AmbushTriggerFired;
extern int KnockoutTalkLatch;      // 1 knock-out conversation opened, 2 reopened after the wake-up
extern int AmbushWallSpawned;
extern int AmbushWallRemoved;
extern int GodModeKeyLatch;

// The sections that follow the loading and the village steps in every call.
void RunWorldDuties();

// Registers the world's values (object numbers, overlay, world script) with the headless trace.
void TraceWorld();
