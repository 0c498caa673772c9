// Dungeon doors.
#include "game/flow/dungeon_doors.h"

std::uint8_t InDungeon = 0;
std::uint8_t AtCaveEntrance = 0;

// Not built yet.
void DungeonEntranceZone(Player&) {}
void DungeonExitZone(Player&) {}
