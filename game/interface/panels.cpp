// Minimap, journal and panels.
#include "game/interface/panels.h"

// Not built yet.
void UpdateMinimap() {}
void UpdateJournal() {}
void UpdateSpellBook() {}
