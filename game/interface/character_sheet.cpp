// Character sheet, inventory and level-up.
#include "game/interface/character_sheet.h"

// Not built yet.
void UpdateCharacterSheet() {}
