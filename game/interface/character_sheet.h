#pragma once

#include <cstdint>

// 1 while the off-hand item is the shield, 0 while it is a dagger.
extern std::uint8_t ShieldEquipped;

// Character sheet, inventory and level-up, once per running frame.
void UpdateCharacterSheet();
