#pragma once

#include <cstdint>

class Player;

extern std::uint8_t InDungeon;       // 1 while the heroine is inside the dungeon
extern std::uint8_t AtCaveEntrance;  // 1 while she stands at the entrance without the lantern

// The two door zones of the main loop.
void DungeonEntranceZone(Player& player);
void DungeonExitZone(Player& player);

// Registers the doors' values with the headless trace.
void TraceDoors();
