// What the player sees of a frame's 2-D layer: pasted pictures, sprites and
// texts over the scene, in the order the game relies on.
#include <filesystem>

#include "engine/engine.h"
#include "runtime/backend/sdl/fonts.h"
#include "runtime/backend/sdl/gl_renderer.h"
#include "tests/render/render_rig.h"

using namespace render_test;

namespace {

bool yellowish(Colour c) { return c.r > 200 && c.g > 200 && c.b < 90; }

}  // namespace

// The title menu: a full-screen pasted background, the Play button as a
// visible sprite over it, and texts over both.
TEST(RenderFrame, TitleMenuLayers) {
  RenderRig rig;
  putImage(5000, solidPicture(1024, 768, {30, 40, 90}));
  putImage(2, solidPicture(90, 24, {180, 30, 30}));
  Sprite(5000, 0, 0, 5000);
  HideSprite(5000);
  PasteSprite(5000, 0, 0);
  Sprite(5003, 467, 600, 2);
  SetTextFont("Elephant");
  SetTextSize(16);
  Ink(Rgb(255, 255, 0), RgbR(255));
  Text(480, 603, "Play");
  Text(400, 300, "Valdrenmoor");
  const rt::FrameCapture c = rig.sync("title_menu");

  EXPECT_TRUE(pixelNear(c, 0, 0, {30, 40, 90}, 0));
  EXPECT_TRUE(pixelNear(c, 1023, 767, {30, 40, 90}, 0));
  // The button covers exactly its picture's rectangle.
  EXPECT_TRUE(pixelNear(c, 467, 600, {180, 30, 30}, 0));
  EXPECT_TRUE(pixelNear(c, 556, 623, {180, 30, 30}, 0));
  EXPECT_TRUE(pixelNear(c, 466, 600, {30, 40, 90}, 0));
  EXPECT_TRUE(pixelNear(c, 557, 623, {30, 40, 90}, 0));
  EXPECT_TRUE(pixelNear(c, 467, 624, {30, 40, 90}, 0));

  // Text colour only where the two texts are, and drawn over the button.
  int onButton = 0, onBackground = 0, elsewhere = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (!yellowish(at(c, x, y))) continue;
      if (x >= 480 && x < 540 && y >= 603 && y < 624)
        ++onButton;
      else if (x >= 400 && x < 560 && y >= 300 && y < 325)
        ++onBackground;
      else
        ++elsewhere;
    }
  EXPECT_GT(onButton, 20);
  EXPECT_GT(onBackground, 50);
  EXPECT_EQ(elsewhere, 0);
  // Between the letters the button still shows (a transparent text background).
  EXPECT_TRUE(pixelNear(c, 470, 612, {180, 30, 30}, 0));
  EXPECT_TRUE(rig.errors().empty());
}

// Pasted sprites at their stretched size, a half-transparent visible sprite
// over a paste, texts running off the screen, and the backdrop elsewhere.
TEST(RenderFrame, SpritesAndTextsOverTheScene) {
  RenderRig rig;
  ColorBackdrop(Rgb(10, 20, 30));
  putImage(10, solidPicture(20, 10, {200, 100, 0}));
  putImage(11, solidPicture(40, 40, {255, 255, 255}));
  Sprite(10, 0, 0, 10);
  HideSprite(10);
  StretchSprite(10, 300, 200);
  PasteSprite(10, 100, 50);
  PasteSprite(10, 300, 300);
  Sprite(11, 300, 300, 11);
  SetSpriteAlpha(11, 128);
  Ink(Rgb(255, 255, 255), RgbR(255));
  Text(1000, 400, "Clipped at the right edge");
  Text(-30, -8, "Off the top left");
  Text(5000, 5000, "Nowhere to be seen");
  const rt::FrameCapture c = rig.sync("sprites_and_texts");

  // The stretched paste covers exactly 60 x 20 pixels.
  const Colour orange{200, 100, 0}, backdrop{10, 20, 30};
  EXPECT_TRUE(pixelNear(c, 100, 50, orange, 0));
  EXPECT_TRUE(pixelNear(c, 159, 69, orange, 0));
  for (auto [x, y] : {std::pair{99, 50}, {160, 50}, {100, 49}, {100, 70}, {159, 70}})
    EXPECT_TRUE(pixelNear(c, x, y, backdrop, 0)) << x << ", " << y;

  // Alpha 128 over the paste and over the backdrop.
  auto half = [](Colour under) {
    auto mix = [](int top, int bottom) { return (top * 128 + bottom * 127 + 127) / 255; };
    return Colour{mix(255, under.r), mix(255, under.g), mix(255, under.b)};
  };
  EXPECT_TRUE(pixelNear(c, 310, 310, half(orange), 2));
  EXPECT_TRUE(pixelNear(c, 330, 330, half(backdrop), 2));

  auto whiteIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(c, x, y).r > 230 && at(c, x, y).b > 230;
    return n;
  };
  // The parts on screen: a few letters at the right, the lower half of a line at the top.
  EXPECT_GT(whiteIn(1000, 400, 1024, 425), 5);
  EXPECT_GT(whiteIn(0, 0, 120, 12), 5);
  EXPECT_TRUE(pixelNear(c, 700, 700, backdrop, 0));
}

// DXT pictures go up compressed and decode on the card; a picture loaded
// again under its number replaces what is shown.
TEST(RenderFrame, CompressedPicturesAndReloads) {
  RenderRig rig;
  rt::media::Picture dxt;
  dxt.width = dxt.height = 4;
  dxt.format = rt::media::Picture::Format::DXT1;
  // colour0 red (565: 0xF800), colour1 blue (0x001F); the left two columns
  // take colour 0, the right two colour 1.
  dxt.levels.push_back({0x00, 0xF8, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50});
  putImage(1, dxt);
  Sprite(1, 0, 0, 1);
  StretchSprite(1, 2500, 2500);  // 100 x 100
  putImage(2, solidPicture(10, 10, {0, 200, 0}));
  Sprite(2, 500, 500, 2);
  rt::FrameCapture c = rig.sync("dxt1");
  EXPECT_TRUE(pixelNear(c, 10, 50, {255, 0, 0}, 1));
  EXPECT_TRUE(pixelNear(c, 90, 50, {0, 0, 255}, 1));
  EXPECT_TRUE(pixelNear(c, 505, 505, {0, 200, 0}, 0));

  putImage(2, solidPicture(10, 10, {200, 0, 200}));
  c = rig.sync("reloaded");
  EXPECT_TRUE(pixelNear(c, 505, 505, {200, 0, 200}, 0));

  // A picture that does not fit its size is not drawn (and does not crash).
  rt::media::Picture shortData = solidPicture(10, 10, {255, 255, 255});
  shortData.rgba.resize(40);
  putImage(2, shortData);
  c = rig.sync("short_picture");
  EXPECT_TRUE(pixelNear(c, 505, 505, {0, 0, 0}, 0));
}

// Rendered texts stay on the card while they are drawn and go a few frames after.
TEST(RenderFrame, TextPicturesAreKeptWhileUsed) {
  RenderRig rig;
  auto& renderer = *rig.backend().renderer();
  for (int frame = 0; frame < 20; ++frame) {
    Ink(Rgb(255, 255, 255), 0);
    Text(10, 10, "HP 120");
    Ink(Rgb(254, 225, 24), 0);
    Text(10, 40, "HP 120");
    Text(10, 70, "Timer " + Str(frame));
    Sync();
  }
  // Two steady texts and the last few counter values.
  EXPECT_GE(renderer.cachedTexts(), 3u);
  EXPECT_LE(renderer.cachedTexts(), 12u);
  for (int frame = 0; frame < 12; ++frame) Sync();
  EXPECT_EQ(renderer.cachedTexts(), 0u);
}

// The game's font family is found through fontconfig. A family the machine
// has is used as it is, in any case; one it lacks ("Elephant" on Debian) is
// drawn in PT Serif, narrow enough for the interface's texts.
TEST(RenderFrame, FontsFromFamilyNames) {
  rt::sdl::Fonts fonts;
  const std::pair<const char*, const char*> cases[] = {
      {"Elephant", "PTF55F.ttf"},
      {"No Such Family Anywhere", "PTF55F.ttf"},
      {"DejaVu Serif", "DejaVuSerif.ttf"},
      {"dejavu serif", "DejaVuSerif.ttf"},
      {"DejaVu Sans", "DejaVuSans.ttf"},
  };
  for (auto [family, file] : cases)
    EXPECT_EQ(std::filesystem::path(fonts.fileFor(family)).filename(), file) << family;
  rt::sdl::TextPicture small, large;
  ASSERT_TRUE(fonts.render("Elephant", 16, 0xFFFFFF, "Valdrenmoor", small));
  ASSERT_TRUE(fonts.render("Elephant", 32, 0xFFFFFF, "Valdrenmoor", large));
  EXPECT_NEAR(large.width, 2 * small.width, small.width / 10) << "twice as high, about twice as wide";
  EXPECT_FALSE(fonts.render("Elephant", 16, 0xFFFFFF, "", small)) << "nothing to draw";
}

// Under an opaque picture over the whole screen (the title menu, the loading
// screens) the scene is not drawn at all; a transparent texel, a sprite
// alpha below 255 or a gap at the edge lets it show, so it is drawn.
TEST(RenderFrame, NoSceneUnderAnOpaquePictureOverTheWholeScreen) {
  RenderRig rig;
  PositionCamera(0, 0, -10);
  PointCamera(0, 0, 0);
  MakeObjectBox(1, 4, 4, 4);
  SetObjectLight(1, 0);
  const Colour blue{30, 40, 90};
  struct Case {
    const char* what;
    Colour corner;  // the picture's top left texel
    int x, alpha;
    bool sceneDrawn;
  } cases[] = {
      {"opaque over all", blue, 0, 255, false},
      {"one transparent texel", {30, 40, 90, 0}, 0, 255, true},
      {"sprite alpha 254", blue, 0, 254, true},
      {"a column short", blue, 1, 255, true},
  };
  for (const Case& c : cases) {
    putImage(50, paintedPicture(1024, 768, [&](int x, int y) { return x == 0 && y == 0 ? c.corner : blue; }));
    Sprite(50, c.x, 0, 50);
    SetSpriteAlpha(50, c.alpha);
    const rt::FrameCapture frame = rig.sync("covered");
    EXPECT_EQ(Statistic(1), c.sceneDrawn ? 12 : 0) << c.what;
    EXPECT_TRUE(pixelNear(frame, 512, 384, blue, 2)) << c.what;
  }
}
