#pragma once

#include <cstdint>

// 1 while the off-hand item is the shield, 0 while it is a dagger.
extern std::uint8_t ShieldEquipped;
// 1 while the character sheet is open; the journal and spell book keys close it.
extern std::uint8_t CharacterSheetOpen;

// Character sheet, inventory and level-up, once per running frame.
void UpdateCharacterSheet();
