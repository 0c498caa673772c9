// Character sheet, inventory and level-up.
#pragma once

#include <cstdint>

// 1 while the off-hand item is the shield, 0 while it is a dagger.
extern std::uint8_t ShieldEquipped;
// 1 while the character sheet is open; the journal and spell book keys close it.
extern std::uint8_t CharacterSheetOpen;
extern int CharacterSheetKeyLatch;  // 1 from a C press until C is seen up
extern int LevelUpNoticeUntil;      // milliseconds: the level-up picture shows until then
extern std::uint8_t StartingKitGiven;

// 1 while the equipped item's bonuses are counted in the damage and armour
// values; 0 only between taking the old item's off and putting the new one's on.
extern std::uint8_t WeaponEquipped;
extern std::uint8_t OffHandEquipped;
// 1 at the inventory slot of the equipped weapon (off-hand item), 0 elsewhere.
constexpr int kSlotMarks = 30;
extern int WeaponSlotMark[kSlotMarks];
extern int OffHandSlotMark[kSlotMarks];
// What the equipped items add to DamageBase, DamageRange and PlayerArmour.
extern int WeaponBaseBonus, WeaponRangeBonus;
extern int OffHandArmourBonus, OffHandBaseBonus, OffHandRangeBonus;

// The pointer is over a slot holding that item this frame.
extern std::uint8_t HoverKey, HoverLantern, HoverNote, HoverRustyLongsword, HoverSharpSword, HoverRustyDagger,
    HoverSharpDagger, HoverRustyShield;

// Character sheet, inventory and level-up, once per running frame.
void UpdateCharacterSheet();

// Registers the sheet's values with the headless trace.
void TraceCharacterSheet();
