// The real game in the window backend, drawn offscreen from the stand-in
// assets in the build folder: what the player sees of the title menu, and the
// first running frames after a click on Play.
#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "runtime/backend/sdl/gl_renderer.h"
#include "tests/render/render_rig.h"

using namespace render_test;

namespace {

// The share of the sprite's rectangle that shows its picture's own pixels.
double pictureShown(const rt::FrameCapture& c, const rt::SpriteItem& s, const rt::media::Picture& p) {
  int same = 0, all = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int sx = s.x + x, sy = s.y + y;
      if (sx < 0 || sy < 0 || sx >= c.width || sy >= c.height) continue;
      const std::uint8_t* want = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
      ++all;
      same += pixelNear(c, sx, sy, {want[0], want[1], want[2]}, 2) ? 1 : 0;
    }
  return all ? static_cast<double>(same) / all : 0;
}

}  // namespace

TEST(GameWindow, TitleMenuThenTheFirstRunningFrames) {
  if (!std::filesystem::exists(std::filesystem::path(VALDREN_BUILD_DIR) / "Assets")) GTEST_SKIP() << "no stand-in assets";
  ASSERT_EQ(chdir(VALDREN_BUILD_DIR), 0);
  RenderRig rig;
  rt::Engine& e = rig.engine();

  // Away from the button for a few frames, then onto it and a click.
  e.inputScript = [&e](int frame, rt::InputState& in) {
    in.mouseX = in.mouseY = 0;
    in.buttons = 0;
    if (frame >= 5) {
      if (const rt::SpriteState* play = e.sprites.find(5001)) {
        in.mouseX = play->x + 45;
        in.mouseY = play->y + 12;
      }
    }
    if (frame >= 8 && frame < 11) in.buttons = 1;
    if (frame > 1500) in.closeRequested = true;
  };
  int titleChecked = 0, firstRunningFrame = 0, runningChecked = 0;
  // The running frames are those no menu or loading picture covers.
  e.frameObservers.push_back([&](const rt::PresentedFrame& f) {
    const bool covered = f.findPasted(5000) || f.findSprite(5000) || f.findSprite(5003) || f.findPasted(5003);
    if (!covered && !firstRunningFrame && f.index > 3) firstRunningFrame = f.index;
  });
  rig.backend().onCapture = [&](const rt::FrameCapture& c) {
    const int frame = e.presentedFrames;
    if (frame == 3) {
      savePicture(c, "game_title");
      for (int n : {5000, 5001}) {
        const rt::SpriteState* s = e.sprites.find(n);
        ASSERT_NE(s, nullptr) << n;
        const rt::media::Picture& p = e.images.find(s->image)->picture;
        rt::SpriteItem item{n, s->x, s->y, s->image, 100, 100, 255, p.width, p.height};
        // The background lies under the button and the title's texts.
        EXPECT_GT(pictureShown(c, item, p), n == 5000 ? 0.8 : 0.98) << "sprite " << n;
      }
      ++titleChecked;
    }
    // A hundred frames in (past the fade from black): the forest with its terrain.
    if (firstRunningFrame && frame == firstRunningFrame + 100) {
      savePicture(c, "game_running");
      // The terrain's chunks in view, not all its 130,050 triangles.
      const int triangles = rig.backend().renderer()->trianglesLastFrame();
      EXPECT_GT(triangles, 10000);
      EXPECT_LT(triangles, 100000);
      int unlikeCorner = 0;
      for (int y = 0; y < c.height; y += 8)
        for (int x = 0; x < c.width; x += 8) unlikeCorner += !pixelNear(c, x, y, at(c, 0, c.height - 1), 8);
      EXPECT_GT(unlikeCorner, 1000) << "a scene, not one colour";
      ++runningChecked;
      e.input.closeRequested = true;
    }
  };
  GameMain();
  EXPECT_EQ(titleChecked, 1);
  EXPECT_GT(firstRunningFrame, 8) << "the click on Play starts the game";
  EXPECT_EQ(runningChecked, 1);
  for (const std::string& err : rig.errors()) ADD_FAILURE() << err;
}
