// Minimap, journal and panels.
#include "game/interface/panels.h"

int PlayerMapX = 0, PlayerMapY = 0;

// Not built yet.
void UpdateMinimap() {}
void UpdateJournal() {}
void UpdateSpellBook() {}
