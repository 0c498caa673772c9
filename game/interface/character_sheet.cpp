// Character sheet, inventory and level-up.
#include "game/interface/character_sheet.h"

std::uint8_t ShieldEquipped = 0;
std::uint8_t CharacterSheetOpen = 0;

// Not built yet.
void UpdateCharacterSheet() {}
