// The whole story played by the driver from its two scripts, as a player plays
// it: each run twice to the same trace, and the playthrough once more through
// the real window, to the same trace again, with its pictures kept. What the
// game must show on the way, the scripts' own expect lines check: a failed one
// ends the run with exit status 3 and names the line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver_run.h"
#include "shot_pictures.h"
#include "tests/support/driver_script.h"
#include "tests/support/temp_files.h"

namespace {

using driver_run::runDriver;
using driver_run::writeScript;

#if defined(__SANITIZE_ADDRESS__)
#define VALDREN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALDREN_SANITIZED 1
#endif
#endif

std::string scriptText(const std::string& name) {
  std::ifstream in(std::string(VALDREN_GAME_TESTS_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using test_support::withoutShots;

// A run's trace, kept as one hash a line: a playthrough's trace runs to
// hundreds of megabytes, and a differing line is found by its hash.
struct Trace {
  int status = -1;
  std::string output;
  std::vector<std::uint64_t> lines;
  std::string last;
};

std::uint64_t hashOf(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

Trace play(const std::string& script, const std::string& args = "", const std::string& environment = "") {
  Trace t;
  const std::string file = test_support::tempFile("playthrough-trace.jsonl");
  const DriverRun r = runDriver(script + args + " --trace " + file, environment);
  t.status = r.status;
  t.output = r.output;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    t.lines.push_back(hashOf(line));
    t.last = std::move(line);
  }
  in.close();
  std::remove(file.c_str());
  return t;
}

// Two traces the same line for line; the first line that differs is named.
void expectSameTrace(const Trace& a, const Trace& b) {
  ASSERT_GT(a.lines.size(), 10000u) << "a whole playthrough, not an empty run";
  if (a.lines == b.lines) return;
  std::size_t i = 0;
  while (i < a.lines.size() && i < b.lines.size() && a.lines[i] == b.lines[i]) ++i;
  ADD_FAILURE() << "the traces part at line " << i + 1 << " (frame " << i + 1 << "): " << a.lines.size() << " and "
                << b.lines.size() << " lines";
}

// Plays the script twice to the end its expect lines describe, to the same trace.
void playTwice(const std::string& name) {
  const std::string script = writeScript(name, withoutShots(scriptText(name)));
  const Trace first = play(script);
  ASSERT_EQ(first.status, 0) << first.output;
  const Trace second = play(script);
  ASSERT_EQ(second.status, 0) << second.output;
  expectSameTrace(first, second);
  EXPECT_NE(first.last.find("\"StoryStep\": 21,"), std::string::npos) << "the story told to its last step";
  EXPECT_NE(first.last.find("\"InDungeon\": 0,"), std::string::npos) << "out of the dungeon again";
}

TEST(Playthrough, TheStoryPlaysToItsEndTwiceToTheSameTrace) { playTwice("playthrough.txt"); }

TEST(Playthrough, KnockedOutAtStepEightTheStoryGoesOnToTheSameEndTwice) { playTwice("playthrough_knockout.txt"); }

// The window run, six minutes of software rendering, is the normal build's;
// the sanitizer build plays the two scripts headless.
#if defined(VALDREN_DRIVER_WINDOW) && !defined(VALDREN_SANITIZED)

// Mesa and fontconfig keep allocations until exit, which LeakSanitizer would report.
const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

double meanBrightness(const rt::media::Picture& p) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < p.height; y += 4)
    for (int x = 0; x < p.width; x += 4) {
      const std::uint8_t* c = shots::px(p, x, y);
      sum += (c[0] + c[1] + c[2]) / 3.0;
      ++count;
    }
  return sum / count;
}

// Through the window: the same trace as headless, and the five pictures of the
// story's moments kept for a person to look at.
TEST(PlaythroughWindow, TheWindowRunTracesTheSameAndKeepsTheStorysPictures) {
  const std::filesystem::path dir = shots::kArtifacts / "playthrough";
  const char* const names[] = {"ambush", "missile", "fade", "lantern", "dungeon"};
  for (const char* n : names) std::filesystem::remove(dir / (std::string(n) + ".png"));
  const std::string text = scriptText("playthrough.txt");
  const Trace headless = play(writeScript("playthrough-headless.txt", withoutShots(text)));
  ASSERT_EQ(headless.status, 0) << headless.output;
  const Trace window =
      play(writeScript("playthrough.txt", text), " --window --shots " + dir.string(), kOffscreen);
  ASSERT_EQ(window.status, 0) << window.output;
  expectSameTrace(headless, window);

  std::map<std::string, rt::media::Picture> shot;
  for (const char* n : names) {
    auto p = shots::readPicture(dir / (std::string(n) + ".png"));
    ASSERT_TRUE(p) << n;
    EXPECT_EQ(p->width, 1024) << n;
    EXPECT_EQ(p->height, 768) << n;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < p->height; y += 8)
      for (int x = 0; x < p->width; x += 8) {
        const std::uint8_t* c = shots::px(*p, x, y);
        colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
      }
    EXPECT_GE(colours.size(), 20u) << n << ": a scene, not one colour";
    shot.emplace(n, std::move(*p));
  }
  // The ambush's first line and the lantern's hand-over stand in the dialogue box.
  const auto box = shots::readPicture(std::filesystem::path(VALDREN_BUILD_DIR) / "Assets/dialogueBox.bmp");
  ASSERT_TRUE(box);
  EXPECT_GT(shots::shown(shot.at("ambush"), *box, 152, 54), 0.5);
  EXPECT_GT(shots::shown(shot.at("lantern"), *box, 152, 54), 0.5);
  for (const char* n : {"missile", "fade", "dungeon"})
    EXPECT_LT(shots::shown(shot.at(n), *box, 152, 54), 0.1) << n << ": no conversation open";
  // Nearly black at the fade.
  EXPECT_LT(meanBrightness(shot.at("fade")), 0.2 * meanBrightness(shot.at("ambush")));
}

#endif

}  // namespace
