// Dungeon doors.
#include "game/flow/dungeon_doors.h"

// Not built yet.
void DungeonEntranceZone(Player&) {}
void DungeonExitZone(Player&) {}
