// The character sheet as a player meets it: C opens and closes it over the
// other panels, it shows her statistics in black and her inventory with the
// starting kit in hand, a hovered item shows its tooltip, and a click on a
// weapon or an off-hand item equips it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/interface/character_sheet.h"
#include "game/interface/item_tables.h"
#include "game/interface/panels.h"
#include "game/player/player.h"
#include "harness.h"
#include "interface_scenario.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;
using scenario::Scenario;
using ui::pastedAt;
using ui::textAtOr;

constexpr int kKeyC = 46;
constexpr int kBlack = 0x000000, kWhite = 0xFFFFFF;

// One text expected at an exact place. The colour is not a field, because the whole table is
// checked against black.
struct Drawn {
  int x, y;
  const char* text;
};

// The sheet after the first frame of play, with nothing else changed (1024 x 768).
const Drawn kStartSheet[] = {
    {377, 119, "1"},    {629, 135, "0"},    {667, 135, "/"},   {677, 135, "100"},  {688, 155, "100"},
    {597, 203, "90"},   {637, 203, "-"},    {647, 203, "175"}, {639, 225, "x"},    {649, 225, "3"},
    {587, 259, "0"},    {657, 284, "0"},    {670, 284, "%"},   {712, 307, "0"},    {727, 307, "%"},
    {561, 337, "10"},   {638, 598, "2"},    {638, 621, "12"},  {346, 598, "1000"}, {380, 598, "/"},
    {386, 598, "1000"}, {346, 622, "1000"}, {380, 622, "/"},   {386, 622, "1000"},
};

// An act's key change is seen by the next frame. C goes down in act 2 and is seen held in frames 3
// to 6, goes up for frame 7 and down again for frame 8. That gap makes the second press a new one,
// so the sheet opens in 3 and closes in 8. In the table, the damage line "90 - 175" is her base 90
// and that base plus her range of 85.
TEST(CharacterSheet, COpensItOverTheJournalWithHerStatisticsInBlackAndTheKitInHand) {
  Scenario s;
  world::Play play(s);
  play.at(1, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(f.findPasted(298)) << "closed at the start";
    // Set by hand so that the sheet has an open panel to replace in frame 3. Frame 8 reads the
    // flag again: closing the sheet must not bring the journal back.
    JournalOpen = 1;
  });
  play.at(2, [](const rt::PresentedFrame&) { world::key(kKeyC, true); });  // held for four frames
  play.at(3, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(CharacterSheetOpen, 1);
    EXPECT_EQ(JournalOpen, 0);
    EXPECT_TRUE(pastedAt(f, 298, 137, 19));
    for (const Drawn& d : kStartSheet) {
      SCOPED_TRACE(std::to_string(d.x) + ", " + std::to_string(d.y));
      const rt::TextItem* t = ui::textAt(f, d.x, d.y);
      // Ends this act when the text is absent, before the lines below read through the null
      // pointer.
      ASSERT_TRUE(t);
      EXPECT_EQ(t->text, d.text);
      EXPECT_EQ(t->rgb, kBlack);
    }
    EXPECT_EQ(ui::textAt(f, 26, 724)->rgb, kWhite) << "white again for the heads-up display";
    // The kit in slots 0 to 2; the longsword and the dagger in hand.
    EXPECT_TRUE(pastedAt(f, 303, 506, 374));
    EXPECT_TRUE(pastedAt(f, 302, 556, 374));
    EXPECT_TRUE(pastedAt(f, 301, 606, 374));
    EXPECT_TRUE(pastedAt(f, 301, 218, 326));
    EXPECT_TRUE(pastedAt(f, 302, 445, 327));
    // Being in slot 0 does not put the shield in her hand: the off-hand place holds one item, and
    // at the start that is the dagger.
    EXPECT_FALSE(pastedAt(f, 303, 445, 327));
    const char* kit[] = {"Rusty Shield", "Rusty Dagger", "Rusty Longsword"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(InventoryNames[i], kit[i]);
    // The marks are indexed by inventory slot, not by item: the longsword lies in slot 2 and the
    // dagger in slot 1.
    EXPECT_EQ(WeaponSlotMark[2], 1);
    EXPECT_EQ(OffHandSlotMark[1], 1);
    for (int s = 300; s <= 311; ++s) EXPECT_FALSE(ui::shown(f, s)) << "icons are pasted, never shown";
  });
  // A toggle on every held frame would have closed the sheet again in frame 4. Frame 6 gets two
  // acts, this check and the release below it.
  for (int n : {4, 5, 6}) play.at(n, [](const rt::PresentedFrame&) { EXPECT_EQ(CharacterSheetOpen, 1) << "held: once"; });
  play.at(6, [](const rt::PresentedFrame&) { world::key(kKeyC, false); });
  play.at(7, [](const rt::PresentedFrame&) { world::key(kKeyC, true); });
  play.at(8, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(CharacterSheetOpen, 0);
    EXPECT_EQ(JournalOpen, 0);
    EXPECT_FALSE(f.findPasted(298));
    EXPECT_FALSE(ui::textAt(f, 597, 203));
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// A row a frame: the pointer and buttons from the frame before, and what the sheet then holds.
struct EquipRow {
  // The numbers are her totals after the row, not the item's own bonuses, and equipment carries
  // over from row to row, so moving or dropping a row changes what the later ones must expect. A
  // mask of 1 is the left button alone and 3 is both.
  const char* what;
  int x, y, mask;
  int armour, base, range;
  std::uint8_t shield;
  int weaponIcon, offHandIcon;      // pasted in the hands' places
  std::uint8_t* hover;              // the flag set, or null for none
  std::vector<const char*> tooltip; // its lines at +25, +40 and (the Note's third) +70
};

// Equipping takes the old item's bonuses off and puts the new one's on. From base 90 and range 85,
// the shield in place of the dagger gives 60 and 65 with armour 10, and the dagger back restores
// 90, 85 and 0. The Sharp Sword then adds 20 to both, and the Sharp Dagger 20 more, ending at 130
// and 125. No row lets go of the left button: an item is equipped when the pointer is on it with
// mask 1, while mask 3 only hovers.
TEST(CharacterSheet, AClickOnAWeaponOrOffHandItemMovesItsBonusesAndAHoverShowsItsTooltip) {
  // Slots 0 to 6: the kit, then the Sharp Sword, a Key, the Note and a Sharp Dagger.
  const std::vector<EquipRow> rows = {
      {"the shield", 520, 390, 1, 10, 60, 65, 1, 301, 303, &HoverRustyShield,
       {"A Rusty Shield", "Increases Armour by 10"}},
      {"held: no drift", 521, 391, 1, 10, 60, 65, 1, 301, 303, &HoverRustyShield, {"A Rusty Shield"}},
      {"held on", 522, 392, 1, 10, 60, 65, 1, 301, 303, &HoverRustyShield, {"A Rusty Shield"}},
      {"both buttons on the dagger", 570, 390, 3, 10, 60, 65, 1, 301, 303, &HoverRustyDagger,
       {"A Rusty Dagger", "Deals 30-50 Damage"}},
      {"the dagger again", 570, 390, 1, 0, 90, 85, 0, 301, 302, &HoverRustyDagger, {"A Rusty Dagger"}},
      {"the Sharp Sword", 670, 390, 1, 0, 110, 105, 0, 310, 302, &HoverSharpSword,
       {"A Sharp Longsword", "Deals 60-80 Damage"}},
      {"the Key", 720, 390, 1, 0, 110, 105, 0, 310, 302, &HoverKey, {"A worn key"}},
      {"the Note", 770, 390, 1, 0, 110, 105, 0, 310, 302, &HoverNote,
       {"A note found on a dead", "adventurer", "(Left-Click to examine)"}},
      {"the Sharp Dagger", 520, 440, 1, 0, 130, 125, 0, 310, 311, &HoverSharpDagger,
       {"A Sharp Dagger", "Deals 50-70 Damage"}},
      {"the shield's left edge", 506, 390, 1, 0, 130, 125, 0, 310, 311, nullptr, {}},
      {"its right edge", 550, 390, 1, 0, 130, 125, 0, 310, 311, nullptr, {}},
      {"its top edge", 520, 374, 1, 0, 130, 125, 0, 310, 311, nullptr, {}},
      {"its bottom edge", 520, 417, 1, 0, 130, 125, 0, 310, 311, nullptr, {}},
      {"the gap below", 520, 420, 1, 0, 130, 125, 0, 310, 311, nullptr, {}},
  };
  // Holds the Lantern's flag too, though no row hovers it, so that a flag set by mistake is caught
  // as well as a missing one.
  std::uint8_t* const hovers[] = {&HoverKey,        &HoverLantern,     &HoverNote,        &HoverRustyLongsword,
                                  &HoverSharpSword, &HoverRustyDagger, &HoverSharpDagger, &HoverRustyShield};
  Scenario s;
  world::Play play(s);
  play.at(1, [](const rt::PresentedFrame&) {
    // The order decides the slots, and the rows' pointer positions rely on it: after the kit in 0
    // to 2, these fill 3 to 6. Slots are 50 pixels apart, six to a line, so slot 3 is at x = 506 +
    // 150 = 656 and slot 6 starts the second line at (506, 424).
    for (int k : {7, 3, 5, 8}) AddInventoryItem(k);
    world::key(kKeyC, true);
  });
  play.at(2, [](const rt::PresentedFrame& f) {
    world::key(kKeyC, false);
    EXPECT_TRUE(pastedAt(f, 310, 656, 374)) << "the Sharp Sword's icon alone";
    EXPECT_FALSE(pastedAt(f, 301, 656, 374));
    EXPECT_TRUE(pastedAt(f, 300, 706, 374));
    EXPECT_TRUE(pastedAt(f, 305, 756, 374));
    EXPECT_TRUE(pastedAt(f, 311, 506, 424));
  });
  ui::rowPerFrame<EquipRow>(
      play, rows, 4,
      [](const EquipRow& r) {
        ui::pointer(r.x, r.y);
        ui::buttons(r.mask);
      },
      [hovers](const EquipRow& r, const rt::PresentedFrame& f) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(PlayerArmour, r.armour);
        EXPECT_EQ(DamageBase, r.base);
        EXPECT_EQ(DamageRange, r.range);
        EXPECT_EQ(ShieldEquipped, r.shield);
        EXPECT_EQ(WeaponEquipped, 1);
        EXPECT_EQ(OffHandEquipped, 1);
        EXPECT_TRUE(pastedAt(f, r.weaponIcon, 218, 326));
        EXPECT_TRUE(pastedAt(f, r.offHandIcon, 445, 327));
        int weapons = 0, offHands = 0;
        for (int i = 0; i < kSlotMarks; ++i) {
          // Summed over every slot, so an old mark left set after a swap shows as 2 and a lost one
          // as 0.
          weapons += WeaponSlotMark[i];
          offHands += OffHandSlotMark[i];
        }
        EXPECT_EQ(weapons, 1);
        EXPECT_EQ(offHands, 1);
        // With a null hover no address matches, so all eight flags must be 0.
        for (std::uint8_t* h : hovers) EXPECT_EQ(*h, h == r.hover ? 1 : 0);
        EXPECT_EQ(pastedAt(f, 3012, r.x + 20, r.y + 20), r.hover != nullptr);
        const int lineY[] = {25, 40, 70};
        // Checks only the lines a row lists, so a row may give just the first of a longer tooltip.
        // It may not list more than three, the size of lineY.
        for (std::size_t l = 0; l < r.tooltip.size(); ++l) {
          const rt::TextItem* t = ui::textAt(f, r.x + 24, r.y + lineY[l]);
          ASSERT_TRUE(t) << l;
          EXPECT_EQ(t->text, r.tooltip[l]);
          EXPECT_EQ(t->rgb, kWhite);
        }
        // These rows pin the hover area of slot 0, whose icon is at (506, 374). The bounds are
        // exclusive: x of 506 and 550 and y of 374 and 417 are already outside, and a click there
        // leaves the equipment as it was.
        if (r.hover == nullptr) { EXPECT_FALSE(ui::textAt(f, r.x + 24, r.y + 25)); }
        // Her update carries the shield while it is the off-hand item, the daggers otherwise.
        EXPECT_EQ(ui::object(1025).visible, r.shield == 1);
        EXPECT_EQ(ui::object(1011).visible, r.shield == 0);
      });
  s.run(&GameMain);
}

TEST(Trace, TheCharacterSheetValuesAreRegistered) {
  Scenario s;
  world::Play play(s);
  play.at(1, [](const rt::PresentedFrame&) {
    // The values are dropped on purpose; looking each one up by its name and type is the test.
    for (const char* name : {"CharacterSheetKeyLatch", "LevelUpNoticeUntil", "WeaponBaseBonus", "WeaponRangeBonus",
                             "OffHandArmourBonus", "OffHandBaseBonus", "OffHandRangeBonus"})
      gameValue<int>(name);
    for (const char* name : {"CharacterSheetOpen", "StartingKitGiven", "WeaponEquipped", "OffHandEquipped",
                             "ShieldEquipped", "HoverKey", "HoverLantern", "HoverNote", "HoverRustyLongsword",
                             "HoverSharpSword", "HoverRustyDagger", "HoverSharpDagger", "HoverRustyShield"})
      gameValue<std::uint8_t>(name);
    for (const char* marks : {"WeaponSlotMark", "OffHandSlotMark"}) {
      const rt::TraceEntry& e = rt::engine().traceValues.at(marks);
      EXPECT_TRUE(e.array);
      EXPECT_EQ(e.count, 30);
    }
    // The longsword's 40 and the dagger's 30, with the 20 of her bare hands, make the base damage
    // of 90 that the sheet shows at the start.
    EXPECT_EQ(gameValue<int>("WeaponBaseBonus"), 40);
    EXPECT_EQ(gameValue<int>("OffHandBaseBonus"), 30);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

}  // namespace
