// What the player sees of a frame's 2-D layer: pasted pictures, sprites and
// texts over the scene, in the order the game relies on.
#include "engine/engine.h"
#include "tests/render/render_rig.h"

using namespace render_test;

namespace {

bool yellowish(Colour c) { return c.r > 200 && c.g > 200 && c.b < 90; }

}  // namespace

// The title menu: a full-screen pasted background, the Play button as a
// visible sprite over it, and texts over both.
TEST(Frame, TitleMenuLayers) {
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
