// The interface's texts in the game's face at the game's size, measured
// through the window backend's own font code. The interface sets a text and
// the next one on the same line at fixed x, so at 16 px each must end before
// the next begins; and a text size is a line height in pixels.
#include <string>

#include "engine/engine.h"
#include "runtime/backend/sdl/fonts.h"
#include "tests/render/render_rig.h"

using namespace render_test;

namespace {

// As the game's display set-up asks for them.
const std::string kFace = "Elephant";
constexpr int kSize = 16;

// Screen positions at 1024 x 768 (W = 1024; w/2 = 512 and h/2 = 384 for the
// heads-up numbers and the character sheet).
struct Pair {
  const char* what;
  int x;
  const char* text;  // at its longest
  int nextX;
  const char* next;
};

// Numbers have four digits at most: health and mana are 1000 at the start and
// 1200 after the first level-up.
const Pair kPairs[] = {
    // Heads-up display: health and mana with their maxima, and the buff timers.
    {"health", 26, "1000", 60, "/"},
    {"health's slash", 60, "/", 66, "1200"},
    {"most health, then mana", 66, "1200", 606, "1000"},
    {"mana", 606, "1000", 640, "/"},
    {"mana's slash", 640, "/", 646, "1200"},
    {"Stoneskin", 824, "Stoneskin: ", 898, "9"},
    {"Flaming Weapons", 824, "Flaming Weapons: ", 942, "29"},
    {"Mirror Image", 824, "Mirror Image: ", 915, "24"},
    {"Regeneration", 824, "Regeneration: ", 928, "??"},

    // Character sheet. The most experience and damage a run can reach have
    // three digits.
    {"experience", 629, "899", 667, "/"},
    {"experience's slash", 667, "/", 677, "900"},
    {"damage", 597, "153", 637, "-"},
    {"damage's dash", 637, "-", 647, "278"},
    {"critical", 639, "x", 649, "3"},
    // The tightest: the "%" stands 13 px after the two digits of Mirror Image's dodge.
    {"dodge", 657, "50", 670, "%"},
    {"damage reduction", 712, "75", 727, "%"},
    {"sheet health", 346, "1000", 380, "/"},
    {"sheet health's slash", 380, "/", 386, "1200"},
    {"sheet most health, then potions", 386, "1200", 638, "4"},
    {"sheet mana", 346, "1000", 380, "/"},
    {"sheet mana's slash", 380, "/", 386, "1200"},
    {"sheet most mana, then potions", 386, "1200", 638, "2"},  // a pixel lower

    // Debug overlay, and the player's readout beside it: labels at 0 and 200,
    // values at 110 and 330; the mouse x at 260.
    {"FPS", 0, "FPS    : ", 110, "60"},
    {"POLYS", 0, "POLYS  : ", 110, "12000"},
    {"X", 0, "X   : ", 110, "523.456787109"},
    {"Y", 0, "Y   : ", 110, "21.3000030518"},
    {"Z", 0, "Z   : ", 110, "183.299987793"},
    {"FreeObj", 0, "FreeObj  : ", 110, "101"},
    {"free objects, then frame", 110, "101", 200, "frame  : "},
    {"FreeObjSC", 0, "FreeObjSC: ", 110, "315"},
    {"collision objects, then mapX", 110, "315", 200, "mapX: "},
    {"Creatures", 0, "Creatures: ", 110, "9"},
    {"creatures, then mapY", 110, "9", 200, "mapY: "},  // five pixels lower
    {"frame", 200, "frame  : ", 330, "209.399993896"},
    {"mapX", 200, "mapX: ", 330, "112"},
    {"mapY", 200, "mapY: ", 330, "96"},
    {"pcDamage", 0, "pcDamage : ", 110, "1000"},
    {"hit, then mouse x", 110, "1000", 260, "1023"},
    {"pos.y", 0, "pos.y : ", 110, "21.3000030518"},
    {"pcDam2", 0, "pcDam2 : ", 110, "1"},
    {"dbTimer", 0, "dbTimer : ", 110, "13165"},
    {"pcDamage2", 0, "pcDamage2 : ", 110, "1000"},
    {"fHeight", 0, "fHeight : ", 110, "18.75"},
    // The loot window's lines and the tooltips' each have a line of their own.
};

}  // namespace

TEST(TextLayout, EveryTextEndsBeforeTheNextOnItsLine) {
  rt::sdl::Fonts fonts;
  for (const Pair& p : kPairs) {
    rt::sdl::TextPicture first, second;
    ASSERT_TRUE(fonts.render(kFace, kSize, 0xFFFFFF, p.text, first)) << p.what;
    ASSERT_TRUE(fonts.render(kFace, kSize, 0xFFFFFF, p.next, second)) << p.what;
    EXPECT_LE(p.x + first.width, p.nextX)
        << p.what << ": \"" << p.text << "\" at " << p.x << " is " << first.width << " px wide";
    EXPECT_EQ(first.height, kSize) << p.what;
    EXPECT_EQ(second.height, kSize) << p.what;
  }
}

// A text drawn at size n is a line n pixels high; where the face's line
// heights step past n (by a pixel or two), the next smaller one.
TEST(TextLayout, ASizeIsTheLineHeightInPixels) {
  rt::sdl::Fonts fonts;
  rt::sdl::TextPicture p;
  ASSERT_TRUE(fonts.render(kFace, kSize, 0xFFFFFF, "Stoneskin: ", p));
  EXPECT_EQ(p.height, 16);
  // Letters without ascenders or descenders: the picture is the line, with no
  // room added for a glyph that a small size's hinting pushes out of it.
  for (int size : {8, 12, 15, 24, 32, 48}) {
    ASSERT_TRUE(fonts.render(kFace, size, 0xFFFFFF, "an ounce", p)) << size;
    EXPECT_LE(p.height, size);
    EXPECT_GE(p.height, size - 2);
  }

  // In the window: the ink of a text with ascenders and descenders lies
  // within the 16 rows from its y.
  RenderRig rig;
  SetTextFont(kFace);
  SetTextSize(kSize);
  Ink(Rgb(255, 255, 255), RgbR(255));
  Text(100, 200, "Flaming Weapons: ");
  const rt::FrameCapture c = rig.sync("line_height");
  int top = c.height, bottom = -1;
  for (int y = 0; y < c.height; ++y)
    for (int x = 90; x < 300; ++x)
      if (at(c, x, y).r > 40) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_GE(top, 200);
  EXPECT_LT(bottom, 216);
  EXPECT_GE(bottom - top + 1, 12) << "rows of ink: a full-height text, not a small one";
}
