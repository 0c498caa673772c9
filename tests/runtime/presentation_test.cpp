// What a Sync presents: texts, pasted and visible sprites, and when.
#include <limits>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"

namespace {

// The fixture keeps a copy of every presented frame, so frames[n] is the result of the test's Sync
// number n + 1 and frames can be compared after later Syncs.
class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::startEngine();
    rt::engine().frameObservers.push_back([this](const rt::PresentedFrame& f) { frames.push_back(f); });
  }
  // A picture under an image number, as a load would leave it.
  void picture(int image, int w, int h) {
    // The picture goes straight into the image store, so these tests need no file on disk.
    rt::ImageState img;
    img.picture.width = w;
    img.picture.height = h;
    // Four bytes per pixel, so 10 x 10 takes 400 bytes. Casting w first makes the whole product a
    // size_t instead of an int.
    img.picture.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    rt::engine().images.put(image, img);
  }
  std::vector<rt::PresentedFrame> frames;
};

TEST_F(Presentation, TextAndPastesMadeAfterASyncShowInTheNextFrameOnly) {
  picture(5, 10, 10);
  Sprite(3, 0, 0, 5);
  Text(0, 668, "X - Debug");
  // The 3 is the sprite, not the image: the paste uses the sprite made above, which itself stays
  // at 0, 0.
  PasteSprite(3, 20, 30);
  Sync();
  Sync();
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_TRUE(frames[0].findText("X - Debug"));
  EXPECT_EQ(frames[0].findText("X - Debug")->y, 668);
  ASSERT_TRUE(frames[0].findPasted(3));
  EXPECT_EQ(frames[0].findPasted(3)->x, 20);
  EXPECT_FALSE(frames[1].findText("X - Debug")) << "texts are forgotten after their frame";
  EXPECT_FALSE(frames[1].findPasted(3));
  EXPECT_EQ(SpriteX(3), 0) << "a paste does not move the sprite";
}

TEST_F(Presentation, TextsKeepTheirInkAndBlanks) {
  Ink(Rgb(254, 225, 24), RgbR(255));
  Text(5, 6, "gold ");
  // The ink changes between texts, so each text must hold the colour that was set when it was
  // made. For the first, 254, 225, 24 is FE, E1, 18 in hex, hence 0xFEE118.
  Ink(Rgb(255, 255, 255), RgbR(255));
  Text(5, 26, " white");
  Text(-50, 900, "off screen is allowed");
  Sync();
  ASSERT_EQ(frames[0].texts.size(), 3u);
  EXPECT_EQ(frames[0].texts[0].text, "gold ");
  EXPECT_EQ(frames[0].texts[0].rgb, 0xFEE118);
  EXPECT_EQ(frames[0].texts[1].text, " white");
  EXPECT_EQ(frames[0].texts[1].rgb, 0xFFFFFF);
}

TEST_F(Presentation, VisibleSpritesEveryFramePastedOnesOnceHiddenOrNot) {
  picture(100, 200, 50);
  picture(104, 408, 50);
  Sprite(6, 308, 718, 104);
  Sprite(1, 0, 0, 100);
  HideSprite(1);
  PasteSprite(1, 7, 8);
  PasteSprite(1, 9, 10);  // the same sprite twice in one frame
  Sync();
  Sync();
  ASSERT_EQ(frames[0].sprites.size(), 1u);
  EXPECT_EQ(frames[0].sprites[0].sprite, 6);
  EXPECT_EQ(frames[1].sprites.size(), 1u);
  ASSERT_EQ(frames[0].pasted.size(), 2u) << "a hidden sprite is drawn at its pastes";
  // Pastes stay in call order, so index 1 is the second paste, at x 9.
  EXPECT_EQ(frames[0].pasted[1].x, 9);
  EXPECT_EQ(SpriteVisible(1), 0);
  EXPECT_EQ(SpriteVisible(6), 1);
}

TEST_F(Presentation, VisibleSpritesInAscendingNumber) {
  picture(1, 4, 4);
  // The numbers are made out of order, so a list kept in order of creation would fail.
  for (int n : {336, 6, 5000, 12}) Sprite(n, 0, 0, 1);
  Sync();
  std::vector<int> order;
  for (const auto& s : frames[0].sprites) order.push_back(s.sprite);
  EXPECT_EQ(order, (std::vector<int>{6, 12, 336, 5000}));
}

TEST_F(Presentation, StretchAndAlphaReachVisibleAndPastedSprites) {
  picture(101, 200, 20);
  Sprite(3, 10, 10, 101);
  // The picture is 200 x 20, so 50 % by 100 % gives the 100 x 20 expected of the paste.
  StretchSprite(3, 50, 100);
  SetSpriteAlpha(3, 150);
  PasteSprite(3, 0, 0);
  StretchSprite(3, 0, 100);  // after the paste: the paste keeps what it had
  Sync();
  const rt::SpriteItem* pasted = frames[0].findPasted(3);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->width, 100);
  EXPECT_EQ(pasted->height, 20);
  EXPECT_EQ(pasted->alpha, 150);
  const rt::SpriteItem* shown = frames[0].findSprite(3);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 0) << "0 % is allowed";
  // 102 % of 200 is 204. The stretch is set before the sprite moves, so the next frame shows
  // whether the move kept it.
  StretchSprite(3, 102, 100);
  Sprite(3, 40, 50, 101);  // moving keeps stretch and alpha
  Sync();
  EXPECT_EQ(frames[1].findSprite(3)->width, 204);
  EXPECT_EQ(frames[1].findSprite(3)->alpha, 150);
  EXPECT_EQ(SpriteX(3), 40);
  HideSprite(3);
  Sprite(3, 41, 50, 101);
  EXPECT_EQ(SpriteVisible(3), 0) << "moving keeps a hidden sprite hidden";
  // A stretch the game computed far too large is drawn as large as can be, not wrapped round.
  ShowSprite(3);
  // 200 * 2000000000 / 100 is 4000000000, more than an int can hold, so the width must stop at the
  // largest int.
  StretchSprite(3, 2000000000, 100);
  PasteSprite(3, 0, 0);
  Sync();
  EXPECT_EQ(frames[2].findSprite(3)->width, std::numeric_limits<int>::max());
  EXPECT_EQ(frames[2].findPasted(3)->width, std::numeric_limits<int>::max());
}

TEST_F(Presentation, AnImageLoadReplacesAndAFailedOneEmpties) {
  picture(8, 4, 4);
  // The handler ignores the error, yet the message must still arrive in the next frame's errors.
  rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
  LoadImage("no such file.bmp", 8);
  EXPECT_FALSE(rt::engine().images.contains(8));
  Sync();
  ASSERT_EQ(frames[0].errors.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the message begins with this prefix.
  EXPECT_EQ(frames[0].errors[0].rfind("Runtime Error: ", 0), 0u);
}

}  // namespace
