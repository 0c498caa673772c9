#pragma once

// Character sheet, inventory and level-up, once per running frame.
void UpdateCharacterSheet();
