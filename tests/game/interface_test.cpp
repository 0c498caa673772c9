// The interface as a player meets it: the item tables and the pictures the
// loaders make, the heads-up display and toolbar, the hit texts and buff
// timers, the minimap, the journal, the spell book and the notices.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/interface/character_sheet.h"
#include "game/interface/hud.h"
#include "game/interface/item_tables.h"
#include "game/interface/panels.h"
#include "game/interface/targeting.h"
#include "game/player/effects.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "harness.h"
#include "interface_scenario.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;
using scenario::Scenario;
using ui::pastedAt;
using ui::shown;
using ui::textAtOr;

// Key numbers in the form world::key takes them, not character codes: a 'Z' character would be 90,
// not 44.
constexpr int kKeyZ = 44, kKeyJ = 36, kKeyB = 48, kKeyW = 17;

// --- item tables and the loaders --------------------------------------------------------

TEST(ItemTables, CatalogueAndEmptyInventoryBeforeTheGameAndItemsAppendedInOrder) {
  Scenario s;
  world::Play play(s);
  // These checks run ahead of GameMain, so they show the state the game starts from rather than
  // one its set-up has filled in.
  s.before([] {
    EXPECT_EQ(InventoryCount, 0);
    for (const std::string& slot : InventoryNames) EXPECT_EQ(slot, "");
    const char* named[] = {"Rusty Longsword", "Rusty Dagger", "Rusty Shield", "Key",    "Longsword",
                           "Note",            "Lantern",      "Sharp Sword",  "sDagger"};
    // Only the first nine entries have names. From k = 9 up to kItemNames each entry must be
    // empty, so a new item in the catalogue needs its name added to the list here too.
    for (int k = 0; k < kItemNames; ++k) EXPECT_EQ(ItemNames[k], k < 9 ? named[k] : "") << k;
  });
  play.at(1, [](const rt::PresentedFrame&) {
    // The four added items are counted from whatever the inventory already holds in the first
    // running frame, so the test does not depend on the number of starting items.
    const int first = InventoryCount;
    // The numbers are catalogue indices: 8 is "sDagger", 3 "Key" and 6 "Lantern". Index 8 comes
    // twice on purpose: a duplicate takes a slot of its own instead of being merged, which makes
    // four new entries and not three.
    for (int k : {8, 3, 8, 6}) AddInventoryItem(k);
    EXPECT_EQ(InventoryCount, first + 4);
    EXPECT_EQ(gameValue<int>("InventoryCount"), first + 4);
    const char* expected[] = {"sDagger", "Key", "sDagger", "Lantern"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(InventoryNames[first + i], expected[i]) << first + i;
    // The slots behind the last added item must still be empty, so an append that wrote past its
    // own slot would show here.
    for (int i = first + 4; i < kInventorySlots; ++i) EXPECT_EQ(InventoryNames[i], "") << i;
    // Copies: the catalogue stays as it was.
    InventoryNames[first] += "x";
    EXPECT_EQ(ItemNames[8], "sDagger");
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// One expected sprite after loading. Sprite and image numbers are separate: sprites 52 to 55 share
// image 42, and sprite 50 uses image 41. The stretch is a percentage that holds for both axes.
struct LoadedSprite {
  int sprite, image;
  const char* file;
  int x, y;
  bool shown;
  int stretch;
};

// 1024 x 768: w/2 = 512, h/2 = 384.
const LoadedSprite kLoaded[] = {
    {349, 164, "bandIconboss.jpg", 5, 5, false, 100},  {347, 347, "eHP.bmp", 5, 150, false, 100},
    {343, 343, "bandIcon.jpg", 5, 5, false, 100},      {342, 342, "lizicon.jpg", 5, 5, false, 100},
    {341, 341, "minoicon.jpg", 5, 5, false, 100},      {241, 241, "minimap.jpg", 822, 0, false, 100},
    {249, 249, "minimapframe.bmp", 822, 0, false, 100}, {332, 332, "Controls.bmp", 0, 50, false, 100},
    {3332, 3332, "mapMarker.bmp", 0, 50, false, 100},   {331, 331, "GameOver.bmp", 362, 234, false, 100},
    {50, 41, "journal.png", 237, 109, false, 130},      {3000, 3000, "dialogueBox.bmp", 0, 0, false, 100},
    {3012, 3012, "mouseBox.bmp", 0, 0, false, 100},     {62, 44, "SpellBookDetail.png", 237, 109, false, 100},
    {67, 46, "lvlup.bmp", 462, 254, false, 100},        {61, 43, "journalUpdate.bmp", 302, 234, false, 100},
    {52, 42, "linethrough.bmp", 267, 215, false, 100},  {53, 42, "linethrough.bmp", 267, 235, false, 100},
    {54, 42, "linethrough.bmp", 267, 275, false, 100},  {55, 42, "linethrough.bmp", 267, 295, false, 100},
    {298, 298, "characterSheet.bmp", 0, 0, false, 100}, {300, 300, "key.png", 600, 630, false, 100},
    {301, 301, "rustysword.bmp", 600, 630, false, 100}, {302, 302, "rustydagger.bmp", 600, 630, false, 100},
    {303, 303, "rustyshield.bmp", 600, 630, false, 100}, {305, 305, "note.bmp", 600, 630, false, 100},
    {309, 309, "lantern.bmp", 600, 630, false, 100},    {310, 310, "medsword.bmp", 600, 630, false, 100},
    {311, 311, "sharpdagger.bmp", 600, 630, false, 100},
};

// None of them shows before the first running frame: neither over the title menu nor over a
// loading screen.
TEST(InterfaceImages, LoadersMakeEverySpriteAtItsPlaceAndNoneShowsBeforePlay) {
  Scenario s;
  world::Play play(s);
  // The title menu's first frame comes right after the set-up.
  s.at(1, [](const rt::PresentedFrame&) {
    // This compares the engine's sprite and image tables, not the presented frame, because hidden
    // sprites leave no trace in what was drawn.
    for (const LoadedSprite& l : kLoaded) {
      SCOPED_TRACE("sprite " + std::to_string(l.sprite));
      const rt::SpriteState* sp = rt::engine().sprites.find(l.sprite);
      // A failed ASSERT leaves only this callback. The remaining rows go unchecked, but the run
      // goes on and the other callbacks still report.
      ASSERT_TRUE(sp);
      EXPECT_EQ(sp->image, l.image);
      EXPECT_EQ(sp->x, l.x);
      EXPECT_EQ(sp->y, l.y);
      EXPECT_EQ(sp->visible, l.shown);
      EXPECT_EQ(sp->stretchX, l.stretch);
      EXPECT_EQ(sp->stretchY, l.stretch);
      const rt::ImageState* im = rt::engine().images.find(l.image);
      ASSERT_TRUE(im);
      EXPECT_EQ(im->file, std::string("Assets//") + l.file);
    }
    // Loaded for others, with no sprite of their own here.
    const std::pair<int, const char*> images[] = {{242, "marker.bmp"},
                                                  {245, "hostileMarker.bmp"},
                                                  {246, "friendlyMarker.bmp"},
                                                  {336, "black.bmp"}};
    for (auto [image, file] : images) {
      const rt::ImageState* im = rt::engine().images.find(image);
      ASSERT_TRUE(im) << image;
      EXPECT_EQ(im->file, std::string("Assets//") + file);
      // The condition can fail for image 242 only. The other three images may or may not have a
      // sprite of the same number at this point; the test leaves that open.
      EXPECT_FALSE(rt::engine().sprites.find(image) && image == 242) << "the marker comes with the minimap";
    }
  });
  // Frames of actual play are skipped, so the check covers the title menu, where GameStarted is
  // not yet 1, and each loading screen, even one that comes while GameStarted is 1.
  s.every([](const rt::PresentedFrame& f) {
    if (GameStarted == 1 && !world::isLoadingScreen(f)) return;
    for (const LoadedSprite& l : kLoaded)
      EXPECT_EQ(shown(f, l.sprite), l.shown) << "sprite " << l.sprite << ", frame " << f.index;
    // The journal is drawn by pasting, which leaves its sprite hidden. The visibility check above
    // would miss it, so the pasted items are searched as well.
    EXPECT_FALSE(f.findPasted(50)) << "frame " << f.index;
  });
  // The counter is held by a shared pointer because two separate callbacks need the same number:
  // one adds to it each frame, the other reads it after the run.
  auto loadingScreens = std::make_shared<int>(0);
  s.every([loadingScreens](const rt::PresentedFrame& f) { *loadingScreens += world::isLoadingScreen(f); });
  play.at(1, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(shown(f, 50));
    EXPECT_FALSE(shown(f, 62));
    ui::closeWindow();
  });
  // Without this the checks over loading screens could pass with no loading screen having been
  // presented at all.
  s.after([loadingScreens](const rt::HeadlessResult&) { EXPECT_GT(*loadingScreens, 5) << "loading screens seen"; });
  s.run(&GameMain);
}

// --- heads-up display -----------------------------------------------------------------------

TEST(HeadsUpDisplay, BarsFramesAndNumbersFollowTheStatisticsInTruncatedPercent) {
  // Values to put into the statistics, followed by the bar widths they must give. The widths are
  // value * 100 / maximum with the fraction dropped.
  struct Row {
    int health, maxHealth, mana, maxMana, xp, xpNext;
    int healthPercent, manaPercent, xpPercent;
  };
  // The odd rows probe the truncation: 999 of 1000 is 99.9 and gives 99, 1 of 1000 is 0.1 and
  // gives 0, and 899 of 900 is 99.88 and gives 99. A bar that rounded would show 100 in the first
  // and last of these.
  const std::vector<Row> rows = {
      {1000, 1000, 1000, 1000, 0, 100, 100, 100, 0},  // the start
      {999, 1000, 1, 1000, 99, 100, 99, 0, 99},
      {1500, 1500, 750, 1500, 150, 300, 100, 50, 50},
      {1, 1500, 1499, 1500, 899, 900, 0, 99, 99},
  };
  Scenario s;
  world::Play play(s);
  // The first row is the start.
  ui::rowPerFrame<Row>(
      play, rows, 1,
      [](const Row& r) {
        // With the first row checked on running frame 1 there is no earlier running frame to set
        // it after, so this runs for the second row onward. The first row must therefore equal the
        // game's own starting values.
        PlayerHealth = r.health;
        PlayerMaxHealth = r.maxHealth;
        PlayerMana = r.mana;
        PlayerMaxMana = r.maxMana;
        PlayerXp = r.xp;
        XpForNextLevel = r.xpNext;
      },
      [](const Row& r, const rt::PresentedFrame& f) {
        // Items 1 and 2 are the frames of the health and mana bars, 3 and 4 their fillings. Each
        // filling lies 14 pixels right of its frame's corner and 9 below it.
        const rt::SpriteItem* bars[] = {f.findPasted(1), f.findPasted(2), f.findPasted(3), f.findPasted(4)};
        for (const rt::SpriteItem* b : bars) ASSERT_TRUE(b);
        EXPECT_EQ(bars[0]->x, 12);
        EXPECT_EQ(bars[0]->y, 718);
        EXPECT_EQ(bars[1]->x, 592);
        EXPECT_EQ(bars[1]->y, 718);
        EXPECT_EQ(bars[2]->x, 26);
        EXPECT_EQ(bars[2]->y, 727);
        EXPECT_EQ(bars[3]->x, 606);
        EXPECT_EQ(bars[3]->y, 727);
        // Only the width follows the statistic. The height stays at 100 percent, so a filling
        // shrinks toward its left edge and does not get thinner.
        EXPECT_EQ(bars[2]->stretchX, r.healthPercent);
        EXPECT_EQ(bars[3]->stretchX, r.manaPercent);
        EXPECT_EQ(bars[2]->stretchY, 100);
        // The four bar pictures reach the screen by pasting alone. If their sprites were visible
        // too, each would be drawn a second time.
        for (int hidden : {1, 2, 3, 4}) EXPECT_FALSE(shown(f, hidden)) << hidden;
        // Current value, slash and maximum are three separate texts at fixed places, so each is
        // looked up on its own. The slash does not move when the number before it gets shorter, as
        // with a health of 1.
        EXPECT_EQ(textAtOr(f, 26, 724), std::to_string(r.health));
        EXPECT_EQ(textAtOr(f, 60, 724), "/");
        EXPECT_EQ(textAtOr(f, 66, 724), std::to_string(r.maxHealth));
        EXPECT_EQ(textAtOr(f, 606, 724), std::to_string(r.mana));
        EXPECT_EQ(textAtOr(f, 640, 724), "/");
        EXPECT_EQ(textAtOr(f, 646, 724), std::to_string(r.maxMana));
        EXPECT_EQ(ui::textAt(f, 26, 724)->rgb, 0xFFFFFF);
        const rt::SpriteItem* toolbar = f.findSprite(6);
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->x, 312);
        EXPECT_EQ(toolbar->y, 668);
        EXPECT_EQ(toolbar->image, 104);
        const rt::SpriteItem* xpFrame = f.findSprite(11);
        const rt::SpriteItem* xp = f.findSprite(12);
        ASSERT_TRUE(xpFrame && xp);
        EXPECT_EQ(xpFrame->x, 40);
        EXPECT_EQ(xpFrame->y, 738);
        EXPECT_EQ(xp->x, 40);
        EXPECT_EQ(xp->y, 744);
        // Unlike the health and mana bars, the experience bar is a visible sprite, so it is found
        // with findSprite and not among the pasted items.
        EXPECT_EQ(xp->stretchX, r.xpPercent);
      });
  s.run(&GameMain);
}

// The expected tooltip of one toolbar slot. The box and text members are x positions; the y
// positions are the same for all slots and stand in the test.
struct Tooltip {
  int slot;  // 1 to 8
  int box, text;
  const char* lines[4];
};

// The text does not start at a fixed distance from its box: it is 5 pixels in for slot 1 but only
// 1 for slot 8. That is why each row carries both positions.
const Tooltip kTooltips[] = {
    {1, 312, 317, {"Fireball - 125MP", "Damage: 600 - 700", "Target: Single", "Range: 50'"}},
    {2, 364, 367, {"Shockwave - 175MP", "Damage: 200 - 260", "Target: Multiple", "Range: 10' Around Caster"}},
    {3, 415, 417, {"Light Healing - 200MP", "Healing: 330", "Target: Self", "Duration: 5sec"}},
    {4, 466, 469, {"Mirror Image - 200MP", "Special: +50% Dodge", "Target: Self", "Duration: 25sec"}},
    {5, 514, 519, {"Stoneskin - 200MP", "Special: +75% DR", "Target: Self", "Duration: 10sec"}},
    {6, 564, 569, {"Flaming Weapons - 250MP", "Special: +50% melee damage", "Target: Self", "Duration: 30sec"}},
    {7, 616, 619, {"HP Potion", "Effect: +500 HP", "Target: Self", "Duration: Instant"}},
    {8, 668, 669, {"MP Potion", "Effect: +500 MP", "Target: Self", "Duration: Instant"}},
};

// The pointer visits one point per frame, and the frame drawn after each move is compared with the
// whole tooltip table. The points sit on both sides of each edge: 313 and 361 hit slot 1, while
// 312 and 362 do not. Slots 7 and 8 share the edge 668, which belongs to neither.
TEST(Toolbar, ASlotHoveredStrictlyInsideItsRangeShowsItsTooltipAndEdgesAndGapsShowNone) {
  struct Point {
    int x, y;
    int slot;  // 0: none
  };
  // Slot n's x range runs strictly between its left and right; y strictly between 668 and 713.
  const std::vector<Point> points = {
      {313, 690, 1}, {361, 690, 1}, {337, 669, 1}, {337, 712, 1}, {312, 690, 0}, {362, 690, 0},
      {363, 690, 0}, {337, 668, 0}, {337, 713, 0}, {365, 700, 2}, {413, 700, 2}, {414, 700, 0},
      {416, 700, 3}, {464, 700, 3}, {465, 700, 0}, {466, 700, 4}, {513, 700, 4}, {514, 700, 0},
      {515, 700, 5}, {563, 700, 5}, {564, 700, 0}, {565, 700, 6}, {613, 700, 6}, {614, 700, 0},
      {615, 700, 0}, {616, 700, 0}, {617, 700, 7}, {667, 700, 7}, {668, 700, 0}, {669, 700, 8},
      {717, 700, 8}, {718, 700, 0}, {500, 600, 0},
  };
  Scenario s;
  world::Play play(s);
  ui::rowPerFrame<Point>(
      play, points, 3, [](const Point& p) { ui::pointer(p.x, p.y); },
      [](const Point& p, const rt::PresentedFrame& f) {
        SCOPED_TRACE("pointer " + std::to_string(p.x) + ", " + std::to_string(p.y));
        // The flag must go up and down together with the tooltip, so in the gaps between slots the
        // pointer does not count as being over the interface.
        EXPECT_EQ(gameValue<std::uint8_t>("Player.PointerOverInterface"), p.slot != 0 ? 1 : 0);
        int boxes = 0;
        // Counting the boxes catches a second tooltip drawn at a place that is not in the table,
        // which the lookups by position below would not see.
        for (const auto& pasted : f.pasted) boxes += pasted.sprite == 3012;
        EXPECT_EQ(boxes, p.slot != 0 ? 1 : 0);
        // Each tooltip is tested at each point, not just the hovered one, so a tooltip left over
        // from the slot visited before fails as well.
        for (const Tooltip& t : kTooltips) {
          const bool hovered = t.slot == p.slot;
          EXPECT_EQ(pastedAt(f, 3012, t.box, 593), hovered) << "slot " << t.slot;
          const int ys[] = {598, 618, 633, 648};
          for (int l = 0; l < 4; ++l)
            EXPECT_EQ(textAtOr(f, t.text, ys[l]) == t.lines[l], hovered) << "slot " << t.slot << " line " << l;
        }
        // No press: nothing is ordered.
        for (int* flag : {&FireballClicked, &ShockwaveClicked, &HealClicked, &MirrorImageClicked,
                          &StoneskinClicked, &FlamingWeaponsClicked, &HpPotionClicked, &MpPotionClicked})
          EXPECT_EQ(*flag, 0);
      });
  s.run(&GameMain);
}

// One press on the toolbar with the state prepared for it, and what must come of it in the press's
// own frame and in the one after.
struct ClickRow {
  const char* name;
  // All rows press at y 690, well inside the vertical range, so only x selects the slot.
  int x;                          // inside the slot, at y 690
  // Button bits: 1 is left, 2 is right, 3 both. Only a mask of exactly 1 counts as a click here.
  int mask;
  // The argument is the timer of frame 4. The cooldown row adds another 15 ms, one frame, and so
  // ends its cooldown exactly on the timer of frame 5, where the press is read. The click is still
  // refused at that equality.
  std::function<void(int timer)> set;  // before the click's frame
  int* flag;                      // the flag expected, or null for none
  std::function<void()> castCheck;  // the frame after the click
};

// The rows fall in two groups. The first eight are accepted and show the effect of the cast or
// potion; the last five are refused and show that nothing was spent or started. The Shockwave
// refusal sets 174 mana, one below its cost of 175.
TEST(Toolbar, ALeftAloneClickOnAUsableSlotSetsItsFlagAndTheCastFollowsTheNextFrame) {
  const std::vector<ClickRow> rows = {
      {"Light Healing", 440, 1, [](int) {}, &HealClicked,
       [] {
         // The cast takes the order back by clearing the flag. The spell costs 200 of the 1000
         // mana at the start, which leaves 800.
         EXPECT_EQ(HealClicked, 0);
         EXPECT_EQ(PlayerMana, 800);
         EXPECT_GT(HealUntil, 0);
       }},
      {"Shockwave", 390, 1, [](int) {}, &ShockwaveClicked, [] { EXPECT_EQ(PlayerMana, 825); }},
      {"Mirror Image", 490, 1, [](int) {}, &MirrorImageClicked, [] { EXPECT_GT(MirrorImageUntil, 0); }},
      {"Stoneskin", 540, 1, [](int) {}, &StoneskinClicked, [] { EXPECT_EQ(PlayerMana, 750); }},
      {"Flaming Weapons", 590, 1, [](int) {}, &FlamingWeaponsClicked, [] { EXPECT_EQ(DamageBase, 135); }},
      {"HP potion", 640, 1, [](int) { PlayerHealth = 400; }, &HpPotionClicked, [] { EXPECT_EQ(PlayerHealth, 900); }},
      {"MP potion", 690, 1, [](int) { PlayerMana = 100; }, &MpPotionClicked,
       [] {
         // The potion's 500 comes on top of the 100 mana set before the click. The row starts that
         // low so that the full amount fits under the maximum of 1000.
         EXPECT_EQ(PlayerMana, 600);
         EXPECT_FLOAT_EQ(MpPotions, 11);
       }},
      {"Fireball with a target", 337, 1, [](int) { SelectedTarget = 501; }, &FireballClicked,
       [] { EXPECT_EQ(FireballInFlight, 1); }},
      {"both buttons", 440, 3, [](int) {}, nullptr, [] { EXPECT_EQ(PlayerMana, 1000); }},
      {"right button", 440, 2, [](int) {}, nullptr, [] { EXPECT_EQ(PlayerMana, 1000); }},
      {"global cooldown running", 440, 1,
       [](int timer) { GlobalCooldownUntil = static_cast<float>(timer + 15); }, nullptr,
       [] { EXPECT_EQ(HealUntil, 0); }},
      {"Fireball without a target", 337, 1, [](int) {}, nullptr, [] { EXPECT_EQ(FireballInFlight, 0); }},
      {"Shockwave too dear for the toolbar", 390, 1, [](int) { PlayerMana = 174; }, nullptr,
       [] { EXPECT_EQ(ShockwaveUntil, 0); }},
  };
  // Each row plays a run of its own, because the mana spent, the spell timers and the latch left
  // by one click would change the outcome of the next.
  for (const ClickRow& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    // The cast checks compare exact mana and health, such as 825 after a Shockwave. A regeneration
    // tick within these frames would shift the numbers.
    ui::holdRegeneration(s);
    world::Play play(s);
    // The steps are spread over frames: the pointer is placed after frame 3, so frame 4 sees it
    // hover without a press. The button goes down after frame 4, frame 5 turns the press into a
    // flag, and frame 6 carries out the cast.
    play.at(3, [row](const rt::PresentedFrame& f) {
      ui::pointer(row.x, 690);
      row.set(f.timer + 15);
    });
    play.at(4, [row](const rt::PresentedFrame&) { ui::buttons(row.mask); });
    // The flags have to be read after this frame and not later, since the cast clears its flag in
    // the next one. All eight are compared, so a press that ordered a neighbouring slot's spell as
    // well would fail.
    play.at(5, [row](const rt::PresentedFrame&) {
      for (int* flag : {&FireballClicked, &ShockwaveClicked, &HealClicked, &MirrorImageClicked,
                        &StoneskinClicked, &FlamingWeaponsClicked, &HpPotionClicked, &MpPotionClicked})
        EXPECT_EQ(*flag, flag == row.flag ? 1 : 0);
      // The latch closes only for an accepted click. A refused press leaves it open, for example
      // one made during the cooldown.
      EXPECT_EQ(ClickLatch, row.flag ? 1 : 0);
    });
    play.at(6, [row](const rt::PresentedFrame&) {
      row.castCheck();
      ui::closeWindow();
    });
    s.run(&GameMain);
  }
}

// --- hit texts and buff timers ---------------------------------------------------------------

TEST(HeadsUpDisplay, HitsFloatGoldenOverTheAnchorAPixelHigherAFrameThreeAtMost) {
  constexpr int kGolden = 0xFEE118;  // (254, 225, 24)
  Scenario s;
  world::Play play(s);
  auto anchor = std::make_shared<std::pair<int, int>>();
  play.at(5, [](const rt::PresentedFrame&) {
    // Four hits at once: 30, a miss, 12 and one more for which no channel is left.
    for (int raw : {30, 0, 12, 7}) DamagePlayer(raw);
    // The sum is 30 + 0 + 12 + 7. The fourth hit finds no free text channel, but its 7 points are
    // still taken from her health.
    EXPECT_EQ(PlayerHealth, 1000 - 49);
  });
  play.each([anchor](int n, const rt::PresentedFrame& f) {
    // The hits come after frame 5, so frame 6 is the first to draw them. The span stops at 9
    // because channel 1's end is moved after that frame.
    if (n < 6 || n > 9) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    // The anchor is projected anew in each frame, so the expected position follows object 1333 on
    // the screen and only the rise is counted in frames.
    const int x = ObjectScreenX(1333), y = ObjectScreenY(1333);
    // Screen y grows downward, so a negative rise moves the text up: -1 in frame 6, -4 in frame 9.
    const int rise = 5 - n;  // -1 in the first frame drawn
    std::vector<std::string> golden;
    for (const auto& t : f.texts)
      if (t.rgb == kGolden) {
        EXPECT_EQ(t.x, x);
        EXPECT_EQ(t.y, y + rise);
        golden.push_back(t.text);
      }
    // The texts come in channel order, the order of the hits. A hit of 0 reads "Miss", and the hit
    // of 7 must not appear at all.
    EXPECT_EQ(golden, (std::vector<std::string>{"30", "Miss", "12"}));
    // Later texts are white again.
    EXPECT_EQ(rt::engine().text.ink, 0xFFFFFF);
    *anchor = {x, y};
  });
  // Channel 1 ends first, a millisecond after frame 10's timer; the others run their 2000 ms.
  play.at(9, [](const rt::PresentedFrame& f) { HitText1Until = static_cast<float>(f.timer + 16); });
  // A frame lasts 15 ms. The end set after frame 9 lies 16 ms ahead, so this frame's timer is
  // still 1 ms short of it and the text stays.
  play.at(10, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(HitText1Active, 1);
    EXPECT_TRUE(f.findText("30"));
  });
  // Now the timer is 14 ms past the end. Channel 1 must be free with its rise back at 0, or the
  // next hit's text would start above the anchor. Channel 2 runs on undisturbed.
  play.at(11, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(HitText1Active, 0);
    EXPECT_FLOAT_EQ(HitText1Rise, 0);
    EXPECT_FALSE(f.findText("30"));
    EXPECT_TRUE(f.findText("Miss"));
    EXPECT_EQ(HitText2Active, 1);
    // The freed channel takes the next hit.
    DamagePlayer(44);
    // The value goes into the lowest free channel, which is 1, although channels 2 and 3 were
    // filled after it and are still running.
    EXPECT_EQ(HitText1Value, 44);
    EXPECT_FLOAT_EQ(HitText1Until, static_cast<float>(f.timer + 2000));
  });
  play.at(12, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(f.findText("44"));
    ui::closeWindow();
  });
  s.run(&GameMain);
}

TEST(HeadsUpDisplay, BuffTimersShowTheWholeSecondsLeftUntilTheirEnd) {
  Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame& f) {
    // The timer the next frame will show, one 15 ms step on. Ends given relative to it make the
    // time left in frame 4 exact.
    const int next = f.timer + 15;
    // Chosen at the edges of a second: 999 ms left reads "0", 29999 reads "29" and 12000 reads
    // "12". Fractions are dropped, so a buff shows 0 during its last second.
    StoneskinUntil = next + 999;
    FlamingWeaponsUntil = next + 29999;
    MirrorImageUntil = next + 12000;
    ArtifactTaken = 1;
  });
  play.at(4, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(textAtOr(f, 824, 425), "Stoneskin: ");
    EXPECT_EQ(textAtOr(f, 898, 425), "0");
    EXPECT_EQ(textAtOr(f, 824, 445), "Flaming Weapons: ");
    EXPECT_EQ(textAtOr(f, 942, 445), "29");
    EXPECT_EQ(textAtOr(f, 824, 465), "Mirror Image: ");
    EXPECT_EQ(textAtOr(f, 915, 465), "12");
    EXPECT_EQ(textAtOr(f, 824, 485), "Regeneration: ");
    EXPECT_EQ(textAtOr(f, 928, 485), "??");
    // The variable keeps milliseconds; only the text drawn is in whole seconds.
    EXPECT_EQ(StoneskinLeft, 999);
    EXPECT_EQ(ui::textAt(f, 898, 425)->rgb, 0xFFFFFF);
    // Each line goes when its end time is the timer itself.
    StoneskinUntil = f.timer + 15;
    FlamingWeaponsUntil = f.timer + 15;
    MirrorImageUntil = f.timer + 15;
    ArtifactTaken = 0;
  });
  play.at(5, [](const rt::PresentedFrame& f) {
    for (int y : {425, 445, 465, 485}) EXPECT_EQ(textAtOr(f, 824, y), "") << y;
    EXPECT_EQ(StoneskinLeft, 0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// --- minimap -----------------------------------------------------------------------------------

TEST(Minimap, PastedEveryFrameWithHerMarkerByTheMapTransformFrozenInTheDungeon) {
  // She walks east until frame 40 and is then declared to be in the dungeon. W stays held to the
  // end of the run, so the marker's standing still after that is due to InDungeon and not to her
  // having stopped.
  Scenario s;
  world::Play play(s);
  auto frozen = std::make_shared<std::pair<int, int>>();
  play.each([frozen](int n, const rt::PresentedFrame& f) {
    SCOPED_TRACE("running frame " + std::to_string(n));
    EXPECT_TRUE(pastedAt(f, 241, 822, 0));
    EXPECT_TRUE(pastedAt(f, 249, 822, 0));
    // The first running frame is left out: the transparency of 150 is only required from the
    // second one on.
    if (n > 1) { EXPECT_EQ(f.findPasted(241)->alpha, 150); }
    const rt::SpriteItem* marker = f.findSprite(242);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->image, 242);
    if (n == 1) {
      // Her start at x 176.7, z 83.4 divided by 4.21 gives 41.97 and 19.8, truncated to 41 and 19.
      // The marker is then at 41 + 833 = 874 and 190 - 19 = 171; y is subtracted because +z points
      // up on the map.
      EXPECT_EQ(marker->x, 874);
      EXPECT_EQ(marker->y, 171);
      EXPECT_EQ(PlayerMapX, 41);
      EXPECT_EQ(PlayerMapY, 19);
    }
    if (n <= 40) {
      // Where the minimap found the model this frame: before she moved on.
      EXPECT_EQ(marker->x, PlayerMapX + 833);
      EXPECT_EQ(marker->y, 190 - PlayerMapY);
    }
    if (n == 40) *frozen = {marker->x, marker->y};
    // The marker's place in frame 41, the first with InDungeon set, is checked by neither this
    // branch nor the one for frames up to 40.
    if (n > 41) {
      EXPECT_EQ(marker->x, frozen->first);
      EXPECT_EQ(marker->y, frozen->second);
    }
  });
  // She walks east (+x) from frame 6 for a while; in the dungeon from frame 41 on.
  play.at(5, [](const rt::PresentedFrame&) { world::key(kKeyW, true); });
  play.at(40, [](const rt::PresentedFrame&) {
    // If she had not moved, the frozen marker would prove nothing, so the walk must have carried
    // her past her starting column first.
    EXPECT_GT(PlayerMapX, 41) << "she walked east on the map";
    InDungeon = 1;
  });
  play.at(50, [](const rt::PresentedFrame&) { ui::closeWindow(); });
  s.run(&GameMain);
}

TEST(Minimap, MapCoordinatesTruncateTowardZero) {
  // A place for her in the world and the map coordinates it must give, with an optional creature
  // beside her.
  struct Row {
    float x, z;
    int mapX, mapY;
    // A lizard placed this far from her (beyond her notice, within its blip's reach) shares her
    // marker's column on the map when its x is hers, its row when its z is.
    float lizardDx = 0, lizardDz = 0;
  };
  // The negative rows tell truncation from rounding down: -3 / 4.21 is -0.71 and gives 0, where
  // rounding down would give -1, and -5 / 4.21 is -1.19 and gives -1, not -2. In the third row
  // 421.1 / 4.21 is 100.02 and gives 100.
  const std::vector<Row> rows = {{-3, 4.21f * 3 + 0.1f, 0, 3},
                                 {-5, -5, -1, -1},
                                 {421.1f, 84.3f, 100, 20},
                                 // 21.05 over 4.21 lies at a pixel's edge, where a division in
                                 // another precision lands a pixel off.
                                 {21.05f, 80, 5, 19, 0, 60},
                                 {80, 21.05f, 19, 5, 60, 0}};
  Scenario s;
  world::Play play(s);
  // The model, set between frames, is where the next frame's minimap reads it, before her update moves it.
  ui::rowPerFrame<Row>(
      play, rows, 3,
      [](const Row& r) {
        // Only x and z are changed; her present height is kept, as the map does not use it.
        PositionObject(1000, r.x, ObjectPositionY(1000), r.z);
        if (r.lizardDx != 0 || r.lizardDz != 0) ui::moveCreature(501, r.x + r.lizardDx, r.z + r.lizardDz);
      },
      [](const Row& r, const rt::PresentedFrame& f) {
        EXPECT_EQ(PlayerMapX, r.mapX);
        EXPECT_EQ(PlayerMapY, r.mapY);
        const rt::SpriteItem* marker = f.findSprite(242);
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->x, r.mapX + 833);
        EXPECT_EQ(marker->y, 190 - r.mapY);
        // Rows without an offset place no lizard, so there is no blip to compare and the check
        // ends here.
        if (r.lizardDx == 0 && r.lizardDz == 0) return;
        const rt::SpriteItem* blip = f.findSprite(MinimapBlip(501));
        ASSERT_TRUE(blip) << "the lizard's blip";
        if (r.lizardDx == 0) {
          EXPECT_EQ(blip->x, marker->x) << "one column";
        }
        if (r.lizardDz == 0) {
          EXPECT_EQ(blip->y, marker->y) << "one row";
        }
        // Exactly one of the two coordinates may agree. Were both equal, the blip would lie on her
        // marker, and the comparison of the shared axis would pass for a lizard drawn at her own
        // place.
        EXPECT_NE(blip->x == marker->x, blip->y == marker->y) << "apart on the other axis";
      });
  s.run(&GameMain);
}

// --- journal, spell book and notices ---------------------------------------------------------

// Keys pressed in the frames given; each frame's panels after it.
struct PanelStep {
  // The complete set of keys down for the frame; a key not listed is up.
  std::vector<int> keys;  // held in this frame
  std::uint8_t journal, spellBook, sheet;  // sheet 2: opened by the test before this frame
  bool journalDrawn;  // the journal runs first: B closes it after it was drawn
};

// Each step's keys are set between two frames, and the frame that follows must show the panels
// named in the step. A key listed in two steps running is one long press and toggles once; an
// empty step between them lets it go, so that the next press counts.
TEST(Panels, EachKeyTogglesItsPanelOncePerPressAndClosesTheOthers) {
  const std::vector<PanelStep> steps = {
      {{kKeyJ}, 1, 0, 0, true},         {{kKeyJ}, 1, 0, 0, true},  // held: once
      {{}, 1, 0, 0, true},              {{kKeyB}, 0, 1, 0, true},  // B closes the journal
      {{}, 0, 1, 0, false},             {{kKeyB}, 0, 0, 0, false},  // and again: none open
      {{}, 0, 0, 0, false},             {{kKeyJ, kKeyB}, 0, 1, 0, true},  // both: the later routine's panel
      {{}, 0, 1, 0, false},             {{kKeyJ}, 1, 0, 0, true},
      {{}, 1, 0, 2, true},  // the sheet opened by the test ...
      {{kKeyJ}, 0, 0, 0, false},  // ... is closed by J
      {{}, 0, 0, 2, false},             {{kKeyB}, 0, 1, 0, false},
  };
  Scenario s;
  world::Play play(s);
  ui::rowPerFrame<PanelStep>(
      play, steps, 4,
      [](const PanelStep& st) {
        // Letting go and pressing again both happen between two frames, so the game does not see a
        // key go up that is listed in consecutive steps.
        for (int k : {kKeyJ, kKeyB}) world::key(k, false);
        for (int k : st.keys) world::key(k, true);
        // The sheet is opened directly through its variable, since none of the keys pressed in
        // this test opens it.
        if (st.sheet == 2) CharacterSheetOpen = 1;
      },
      [](const PanelStep& st, const rt::PresentedFrame& f) {
        EXPECT_EQ(JournalOpen, st.journal);
        EXPECT_EQ(SpellBookOpen, st.spellBook);
        EXPECT_EQ(gameValue<std::uint8_t>("JournalOpen"), st.journal);
        EXPECT_EQ(gameValue<std::uint8_t>("SpellBookOpen"), st.spellBook);
        EXPECT_EQ(CharacterSheetOpen, st.sheet != 0 ? 1 : 0);
        // This is separate from JournalOpen because in a frame where B closes the journal it is
        // already on the screen: the flag reads 0 while the picture was still pasted.
        EXPECT_EQ(pastedAt(f, 50, 237, 109), st.journalDrawn);
        EXPECT_EQ(shown(f, 50), false) << "the journal is pasted, never shown";
        EXPECT_EQ(shown(f, 62), st.spellBook == 1);
        if (st.journalDrawn) {
          const rt::SpriteItem* journal = f.findPasted(50);
          EXPECT_EQ(journal->stretchX, 130);
          // Integer arithmetic: 423 * 130 is 54990, and divided by 100 it gives 549 pixels, not
          // 550.
          EXPECT_EQ(journal->width, 423 * 130 / 100);
          EXPECT_EQ(journal->height, 423 * 130 / 100);
        }
        if (st.spellBook == 1) {
          const rt::SpriteItem* book = f.findSprite(62);
          EXPECT_EQ(book->x, 237);
          EXPECT_EQ(book->y, 109);
          EXPECT_EQ(book->width, 550);
        }
      });
  s.run(&GameMain);
}

TEST(Panels, ZTogglesTheControlsPictureOncePerPressOverOpenPanels) {
  Scenario s;
  world::Play play(s);
  play.each([](int n, const rt::PresentedFrame& f) {
    SCOPED_TRACE("running frame " + std::to_string(n));
    const rt::TextItem* caption = ui::textAt(f, 0, 50);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text, "Z - Controls");
    EXPECT_EQ(caption->rgb, 0xFFFFFF);
    // Z held in 4 to 9 and again in 12 and 13, over the journal open from 8.
    EXPECT_EQ(shown(f, 332), n >= 4 && n < 12);
    // Set after frame n, the key counts from frame n + 1, so the two spans hold Z in frames 4 to 9
    // and in 12 and 13. The first press turns the picture on and the second turns it off; the
    // further frames of each press must change nothing.
    world::key(kKeyZ, (n >= 3 && n < 9) || (n >= 11 && n < 13));
    // J goes down for frame 8 alone and opens the journal there. The picture must stay on all the
    // same, as the controls are not one of the panels that close each other.
    if (n == 7) world::key(kKeyJ, true);
    if (n == 8) world::key(kKeyJ, false);
    if (n == 16) ui::closeWindow();
  });
  s.run(&GameMain);
}

TEST(Journal, EntriesInBlackStruckThroughWhenDoneAndBarsHiddenWithTheJournal) {
  // The trailing blank belongs to the drawn text. The comparison is exact, so it must not be
  // trimmed.
  const char* line1 = "Follow Thorin to the outpost where you ";
  const char* line2 = "must meet with Sir Rothwell";
  Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame&) { world::key(kKeyJ, true); });
  play.at(4, [=](const rt::PresentedFrame& f) {
    // The key has to come up before it is pressed again, or the later press would be taken for the
    // same one and the journal would not close.
    world::key(kKeyJ, false);
    ASSERT_TRUE(ui::textAt(f, 267, 209));
    EXPECT_EQ(textAtOr(f, 267, 209), line1);
    EXPECT_EQ(textAtOr(f, 267, 229), line2);
    EXPECT_EQ(ui::textAt(f, 267, 209)->rgb, 0x000000);
    EXPECT_EQ(ui::textAt(f, 267, 229)->rgb, 0x000000);
    EXPECT_EQ(textAtOr(f, 267, 249), "") << "entry 2 is not given yet";
    for (int bar : {52, 53, 54, 55}) EXPECT_FALSE(shown(f, bar)) << bar;
    // Texts after the journal's are white again: the HUD's numbers.
    EXPECT_EQ(ui::textAt(f, 26, 724)->rgb, 0xFFFFFF);
    // An entry's state is 0 while it is not given, 1 while it is open and 2 once it is done. Set
    // after this frame was drawn, both changes show in frame 5.
    JournalEntryOneState = 2;
    JournalEntryTwoState = 1;
  });
  play.at(5, [=](const rt::PresentedFrame& f) {
    EXPECT_EQ(textAtOr(f, 267, 209), line1);
    EXPECT_EQ(textAtOr(f, 267, 229), line2);
    // One bar strikes one line of text: 52 and 53 belong to the two lines of the first entry, each
    // 6 pixels below its text's y. Bars 54 and 55 belong to the second entry, which is still open,
    // and must stay hidden.
    const rt::SpriteItem* bar1 = f.findSprite(52);
    const rt::SpriteItem* bar2 = f.findSprite(53);
    ASSERT_TRUE(bar1 && bar2);
    EXPECT_EQ(bar1->x, 267);
    EXPECT_EQ(bar1->y, 215);
    EXPECT_EQ(bar2->y, 235);
    EXPECT_EQ(textAtOr(f, 267, 249), "You've been instructed to head north-west ");
    EXPECT_EQ(textAtOr(f, 267, 269), "to collect a package from Rothgar");
    EXPECT_FALSE(shown(f, 54));
    EXPECT_FALSE(shown(f, 55));
    world::key(kKeyJ, true);
  });
  play.at(6, [](const rt::PresentedFrame& f) {
    world::key(kKeyJ, false);
    EXPECT_EQ(JournalOpen, 0);
    // The bars are sprites with a visibility of their own, so closing the journal has to hide them
    // too; otherwise they would stay on the screen without a page behind them.
    for (int bar : {50, 52, 53, 54, 55}) EXPECT_FALSE(shown(f, bar)) << bar;
    EXPECT_EQ(textAtOr(f, 267, 209), "");
    JournalEntryOneState = 0;  // an entry not given draws nothing
  });
  play.at(7, [](const rt::PresentedFrame&) { world::key(kKeyJ, true); });
  play.at(8, [](const rt::PresentedFrame& f) {
    world::key(kKeyJ, false);
    EXPECT_EQ(JournalOpen, 1);
    EXPECT_EQ(textAtOr(f, 267, 209), "");
    EXPECT_FALSE(shown(f, 52));
    // The second entry keeps its place when the first is absent; it does not move up into the
    // empty lines.
    EXPECT_EQ(textAtOr(f, 267, 249), "You've been instructed to head north-west ");
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// Each row sets the three states directly, without playing up to them, and looks at the next frame
// only.
TEST(Panels, DialogueBoxGameOverAndJournalNoticeFollowTheirStates) {
  struct Row {
    std::uint8_t inDialogue;
    int storyStep, deathState;
    bool box;
  };
  // The box needs a dialogue, but steps 4 and 6 suppress it while step 5 between them does not. A
  // DeathState of 1 suppresses it as well; with 2 it is back, though not without a dialogue.
  const std::vector<Row> rows = {{0, 0, 0, false}, {1, 0, 0, true},  {1, 4, 0, false}, {1, 6, 0, false},
                                 {1, 5, 0, true},  {1, 13, 1, false}, {1, 13, 2, true}, {0, 13, 2, false}};
  Scenario s;
  world::Play play(s);
  ui::rowPerFrame<Row>(
      play, rows, 4,
      [](const Row& r) {
        InDialogue = r.inDialogue;
        StoryStep = r.storyStep;
        DeathState = r.deathState;
      },
      [](const Row& r, const rt::PresentedFrame& f) {
        int boxes = 0;
        for (const auto& p : f.pasted) boxes += p.sprite == 3000;
        EXPECT_EQ(boxes, r.box ? 1 : 0);
        if (r.box) {
          EXPECT_TRUE(pastedAt(f, 3000, 152, 54));
        }
        // Of the three death states tried, only 1 brings up the picture; 2 takes it away again.
        EXPECT_EQ(shown(f, 331), r.deathState == 1);
        EXPECT_FALSE(shown(f, 3000));
      });
  s.run(&GameMain);
}

TEST(Panels, TheJournalNoticeShowsWhileItsEndLiesAhead) {
  Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(shown(f, 61));
    // Two frames of 15 ms ahead, which is exactly frame 5's timer. Frame 4 still shows the notice
    // with 15 ms left, and frame 5 does not, so the end itself no longer counts.
    JournalNoticeUntil = static_cast<float>(f.timer + 30);
  });
  play.at(4, [](const rt::PresentedFrame& f) {
    const rt::SpriteItem* notice = f.findSprite(61);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->x, 302);
    EXPECT_EQ(notice->y, 234);
  });
  play.at(5, [](const rt::PresentedFrame& f) { EXPECT_FALSE(shown(f, 61)) << "its end is this frame's timer"; });
  play.at(6, [](const rt::PresentedFrame&) { ui::closeWindow(); });
  s.run(&GameMain);
}

}  // namespace
