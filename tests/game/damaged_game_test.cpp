// The whole game started on copies of the asset folder with files truncated,
// garbled or missing: every model, picture and sound, and the height map. A
// run plays from the title through the first running frame until the village
// stands (the church goes up about nine seconds in), with the set pieces of
// Thorin's escort and the boss scene called up on the way, so that every file
// the game reads is read. Each damaged file that is cut or missing is named by
// a Runtime Error, nothing else is reported, and the run goes on; where the
// game then sets the missing object up for collision, a Collision Error ends
// it after that message. No run crashes, hangs or reports to a sanitizer.
//
// The runs are spread over shards that ctest runs side by side. The normal
// build damages every file in all three ways; the sanitizer build, slower,
// damages each file once, the kinds taken in turn, and more files to a run.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/game_main.h"
#include "harness.h"
#include "runtime/core/engine_state.h"
#include "tests/support/damaged_assets.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::Damage;

const fs::path kAssets = fs::path(VALDREN_BUILD_DIR) / "Assets";

// The files whose objects the game sets up for collision: without them the
// game ends with a Collision Error, as the engine's contract says. Each has
// runs of its own.
const std::set<std::string> kCollisionFiles = {
    "map.bmp",   "tree elf MELEE.X", "meleecone.X",  "creature.X",      "minotaur 1 MELEE.X",
    "bandit1.x", "wall.x",           "wallCorner.x", "L-Knight-Idle.x", "dwarf1.x",
    "trans.X",   "flame.X",          "campfire.X",   "dungeonx.X",      "Old_church2 (1).x",
    "hut.X",
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEveryKind = false;
#else
constexpr bool kEveryKind = true;
#endif

// The other files share runs, this many to a run.
constexpr std::size_t kFilesPerRun = kEveryKind ? 8 : 16;
constexpr int kShards = 12;

struct Damaged {
  std::string file;
  Damage how;
};
using RunPlan = std::vector<Damaged>;

// Every run of the plan, in a fixed order.
std::vector<RunPlan> plan() {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(kAssets))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), kAssets).generic_string());
  std::sort(files.begin(), files.end());
  const Damage kinds[] = {Damage::Truncated, Damage::Garbled, Damage::Missing};
  std::vector<RunPlan> runs;
  std::vector<RunPlan> shared(3);
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      if (!kEveryKind && static_cast<std::size_t>(k) != i % 3) continue;
      if (kCollisionFiles.count(files[i])) {
        runs.push_back({{files[i], kinds[k]}});
        continue;
      }
      shared[k].push_back({files[i], kinds[k]});
      if (shared[k].size() == kFilesPerRun) runs.push_back(std::move(shared[k])), shared[k].clear();
    }
  }
  for (RunPlan& rest : shared)
    if (!rest.empty()) runs.push_back(std::move(rest));
  return runs;
}

// How the game names a file: "Assets//sounds//step.wav".
std::string asTheGameNamesIt(const std::string& file) {
  std::string s = "Assets//";
  for (char c : file) s += c == '/' ? std::string("//") : std::string(1, c);
  return s;
}

bool names(const std::string& message, const std::string& file) {
  return message.find("\"" + asTheGameNamesIt(file) + "\"") != std::string::npos;
}

std::string describe(const RunPlan& run) {
  std::string s;
  for (const Damaged& d : run) s += (s.empty() ? "" : ", ") + d.file + " " + test_support::damageName(d.how);
  return s;
}

// Plays one run on its damaged copy and checks what it reported.
void play(const RunPlan& run, int index) {
  SCOPED_TRACE("run " + std::to_string(index) + ": " + describe(run));
  const fs::path work = test_support::tempFile("damaged-game-" + std::to_string(index));
  test_support::DamagedAssets copy(kAssets, work / "Assets");
  std::uint32_t seed = 1000u * static_cast<std::uint32_t>(index);
  for (const Damaged& d : run) copy.damage(d.file, d.how, ++seed);
  const bool alone = run.size() == 1 && kCollisionFiles.count(run[0].file);
  const bool mustEnd = alone && run[0].how != Damage::Garbled;

  scenario::Scenario s;
  s.workDir = work.string();
  s.maxFrames = 1500;
  s.input.mouse(1, 500, 295).click(3, 1);
  if (mustEnd)
    s.expectAbort();
  else if (alone)
    s.allowAbort();
  // A run that hangs is killed; the harness reports the signal.
  s.before([] { alarm(kEveryKind ? 60 : 180); });
  s.every([](const rt::PresentedFrame&) {
    using scenario::gameValue;
    if (gameValue<int>("GameStage") < 4) return;
    // The set pieces, called up as the story would: Thorin's greeting opens
    // (the portal at the cave), he waits at waypoint 4 (the hut), and Sir
    // Rothwell gives the second journal entry (the boss scene).
    if (gameValue<std::uint8_t>("ThorinMet") == 0) {
      gameValue<std::uint8_t>("ThorinMet") = 1;
      gameValue<std::uint8_t>("InDialogue") = 1;
      gameValue<std::uint8_t>("DialogueSpeaker") = 'a';
    } else if (gameValue<int>("SetPieceStep") == 1 && gameValue<int>("ThorinTalkState") != 4) {
      gameValue<int>("ThorinTalkState") = 4;
    } else if (gameValue<int>("SetPieceStep") == 2) {
      gameValue<int>("JournalEntryTwoState") = 1;
    }
    // The church is up: the village stands.
    if (gameValue<int>("GameStage") >= 9) rt::engine().input.closeRequested = true;
  });
  s.after([&](const rt::HeadlessResult& result) {
    const std::vector<std::string>& reported = rt::engine().reported;
    std::string all;
    for (const std::string& m : reported) all += "\n  " + m;
    SCOPED_TRACE("reported:" + all);
    for (const std::string& m : reported) {
      const bool collision = m.rfind("Collision Error", 0) == 0;
      EXPECT_TRUE(collision || m.rfind("Runtime Error", 0) == 0) << m;
      if (collision) continue;
      EXPECT_TRUE(std::any_of(run.begin(), run.end(), [&](const Damaged& d) { return names(m, d.file); }))
          << "a Runtime Error names no damaged file: " << m;
    }
    for (const Damaged& d : run) {
      if (d.how == Damage::Garbled) continue;
      EXPECT_TRUE(
          std::any_of(reported.begin(), reported.end(),
                      [&](const std::string& m) { return m.rfind("Runtime Error", 0) == 0 && names(m, d.file); }))
          << d.file << " was " << test_support::damageName(d.how) << " and no Runtime Error named it";
    }
    if (result.aborted) {
      // The Collision Error comes after the Runtime Error of the file that was not there.
      ASSERT_FALSE(reported.empty());
      EXPECT_EQ(reported.back().rfind("Collision Error", 0), 0u) << reported.back();
      EXPECT_TRUE(
          std::any_of(reported.begin(), reported.end() - 1,
                      [&](const std::string& m) { return m.rfind("Runtime Error", 0) == 0 && names(m, run[0].file); }))
          << "the Collision Error came without the Runtime Error of " << run[0].file;
    } else {
      EXPECT_GE(scenario::gameValue<int>("GameStage"), 9) << "the village never stood";
    }
  });
  s.run(&GameMain);
}

class DamagedGame : public ::testing::TestWithParam<int> {};

TEST_P(DamagedGame, EachRunReachesTheVillageOrEndsWithTheMessagesOfItsFile) {
  if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no stand-in assets in " << kAssets << " (build the assets target)";
  const std::vector<RunPlan> runs = plan();
  for (std::size_t i = GetParam(); i < runs.size(); i += kShards) play(runs[i], static_cast<int>(i));
}

INSTANTIATE_TEST_SUITE_P(Shard, DamagedGame, ::testing::Range(0, kShards));

// The plan damages every model, picture and sound and the height map, each
// in every way (or at least once under the sanitizers), one file to a run
// where a missing file ends the game.
TEST(DamagedGamePlan, CoversEveryFile) {
  if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no stand-in assets in " << kAssets;
  std::set<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(kAssets))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), kAssets).generic_string());
  ASSERT_EQ(files.size(), 125u);
  std::map<std::string, std::set<Damage>> damaged;
  for (const RunPlan& run : plan()) {
    for (const Damaged& d : run) {
      damaged[d.file].insert(d.how);
      if (kCollisionFiles.count(d.file)) {
        EXPECT_EQ(run.size(), 1u) << d.file << " shares a run";
      }
    }
  }
  for (const std::string& f : files) EXPECT_EQ(damaged[f].size(), kEveryKind ? 3u : 1u) << f;
  for (const std::string& f : kCollisionFiles) EXPECT_TRUE(files.count(f)) << f;
}

}  // namespace
