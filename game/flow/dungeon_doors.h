#pragma once

class Player;

// The two door zones of the main loop.
void DungeonEntranceZone(Player& player);
void DungeonExitZone(Player& player);
