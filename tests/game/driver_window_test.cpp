// The driver's --window: the same script through the real SDL2/OpenGL window,
// drawn offscreen, gives the same trace as headless, and `shot` keeps the
// pictures (under build/tests/driver/artifacts/, which CI keeps).
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "driver_run.h"
#include "harness.h"
#include "shot_pictures.h"

namespace {

using driver_run::numberAfter;
using driver_run::runDriver;
using driver_run::writeScript;
using shots::kArtifacts;
using shots::px;
using shots::readPicture;
using shots::shown;

#ifdef VALDREN_DRIVER_WINDOW

// Mesa and fontconfig keep allocations until exit, which LeakSanitizer would report.
const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
// No display and no driver named: the driver draws offscreen by itself.
const std::string kNoDisplay =
    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

TEST(DriverWindow, TheWindowRunTracesTheSameAsHeadless) {
  const std::string script = writeScript("window-steer.txt",
                                         "1 watch 1000\n1 mouse 500 295\n2 click left\n"
                                         "waituntil GameStage >= 4\n"
                                         "goto 185 92\n"
                                         "key E\n");
  const std::string headless = test_support::tempFile("window-h.jsonl"), window = test_support::tempFile("window-w.jsonl");
  const DriverRun h = runDriver(script + " --seed 11 --trace " + headless);
  ASSERT_EQ(h.status, 0) << h.output;
  const DriverRun w = runDriver(script + " --seed 11 --window --trace " + window, kOffscreen);
  ASSERT_EQ(w.status, 0) << w.output;
  const auto lines = scenario::readLines(headless);
  EXPECT_EQ(lines, scenario::readLines(window));
  // Not two empty runs: she walked there, steered.
  ASSERT_GT(lines.size(), 40u);
  EXPECT_NEAR(numberAfter(lines.back(), "\"Player.PosX\": "), 185, 2);
  EXPECT_NEAR(numberAfter(lines.back(), "\"Player.PosZ\": "), 92, 2);
}

TEST(DriverWindow, ShotsShowTheTitleMenuAndTheLitTerrain) {
  std::filesystem::remove(kArtifacts / "title.png");
  std::filesystem::remove(kArtifacts / "first-running-frame.png");
  const std::string script = writeScript("window-shots.txt",
                                         "mouse 10 10\n"
                                         "wait 2\n"
                                         "shot title\n"
                                         "mouse 500 295\n"
                                         "click left\n"
                                         "waituntil GameStage >= 4\n"
                                         "shot first-running-frame\n");
  const DriverRun r = runDriver(script + " --window --shots " + kArtifacts.string() + " --trace /dev/null", kNoDisplay);
  ASSERT_EQ(r.status, 0) << r.output;

  // The title menu: its background picture, and the Play button at (462, 284).
  const auto title = readPicture(kArtifacts / "title.png");
  ASSERT_TRUE(title);
  ASSERT_EQ(title->width, 1024);
  ASSERT_EQ(title->height, 768);
  const std::filesystem::path menu = std::filesystem::path(VALDREN_BUILD_DIR) / "Assets/Menu";
  const auto background = readPicture(menu / "background.bmp");
  const auto button = readPicture(menu / "buttonPlay.bmp");
  ASSERT_TRUE(background && button);
  EXPECT_GT(shown(*title, *background, 0, 0), 0.8) << "the button and the texts cover the rest";
  EXPECT_GT(shown(*title, *button, 462, 284), 0.98);

  // The first running frame: the sky above, the terrain below, lit and textured.
  const auto running = readPicture(kArtifacts / "first-running-frame.png");
  ASSERT_TRUE(running);
  ASSERT_EQ(running->width, 1024);
  double sum[3] = {0, 0, 0};
  int count = 0;
  std::set<std::uint32_t> colours;
  // Between the horizon and the toolbar: the heads-up display covers the bottom rows.
  for (int y = 520; y < 660; y += 4)
    for (int x = 0; x < running->width; x += 4) {
      const std::uint8_t* p = px(*running, x, y);
      for (int i = 0; i < 3; ++i) sum[i] += p[i];
      ++count;
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  const double red = sum[0] / count, green = sum[1] / count, blue = sum[2] / count;
  EXPECT_GT(green, 12) << "lit, not black";
  EXPECT_GT(green, red) << "the grass of the terrain's texture";
  EXPECT_GT(green, blue);
  EXPECT_GE(colours.size(), 10u) << "textured and shaded, not one colour";
  const std::uint8_t* sky = px(*running, 512, 100);
  EXPECT_GT(sky[2], sky[1] + 20) << "the night sky above";
  EXPECT_GT(sky[2], blue + 20);
}

#if !defined(__SANITIZE_ADDRESS__)
// An offscreen window's swap neither waits for the frame nor flushes it, so a
// long run once queued frame after frame in the software rasteriser: 1.4 GB
// more after 160 frames of the village, with one rasteriser thread to make the
// queue long. Once the first running frames are drawn, more cost no memory.
// (The address sanitizer keeps freed memory aside, so its build grows anyway.)
TEST(DriverWindow, ALongOffscreenRunHoldsItsMemory) {
  const std::string script =
      writeScript("window-memory.txt", "1 mouse 500 295\n2 click left\nwaituntil GameStage >= 4\nwalk 400\n");
  auto peakKilobytes = [&](int frames) {
    const DriverRun r = runDriver(script + " --window --trace /dev/null --frames " + std::to_string(frames),
                                  kOffscreen + " LP_NUM_THREADS=1");
    EXPECT_EQ(r.status, 0) << r.output;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);  // the most any child run so far held
    return usage.ru_maxrss;
  };
  // Running from frame 15 on; the first running frames load the world's pictures.
  const long opening = peakKilobytes(40);
  const long walked = peakKilobytes(200);
  ASSERT_GT(opening, 20'000) << "the game's world loaded in the first run";
  EXPECT_LT(walked - opening, 60'000) << "kilobytes more after walking on";
}
#endif

#else

TEST(DriverWindow, NoWindowInThisBuild) {
  const DriverRun r = runDriver(writeScript("nowindow.txt", "1 close\n") + " --window");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("this build has no window"), std::string::npos) << r.output;
}

#endif

}  // namespace
