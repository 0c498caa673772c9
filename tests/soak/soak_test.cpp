// The soak's parts: its checks on hand-made frames, its script as the driver
// reads it, and a soak replayed by vdriver, frame for frame, to the same end.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "engine/trace.h"
#include "recorder.h"
#include "runtime/backend/headless/steering.h"
#include "runtime/core/engine_state.h"
#include "tests/support/damaged_assets.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_files.h"

namespace {

using test_support::runCommand;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SoakScript, KeyNamesAreTheDriversNames) {
  for (int code : {2, 9, 15, 17, 18, 20, 30, 31, 32, 36, 42, 45, 46, 48, 57, 59, 100})
    EXPECT_EQ(rt::keyCodeForScript(soak::keyName(code)), code) << soak::keyName(code);
}

// The recorded text parses to the events the soak applied, in their order.
TEST(SoakScript, TheTextIsTheScriptThatWasApplied) {
  soak::ScriptRecorder recorder("a test\nof two lines");
  recorder.record(1, {{}, 0, 500, 295});
  recorder.record(3, {{}, 1, 500, 295});
  recorder.record(5, {{17, 30}, 0, 500, 295});
  recorder.record(6, {{2, 17}, 2, 510, 295});
  recorder.record(9, {{}, 0, 510, 295});
  recorder.close(10);
  rt::InputScript parsed;
  std::string error;
  ASSERT_TRUE(rt::InputScript::parse(recorder.text(), parsed, error)) << error << "\n" << recorder.text();
  const auto& a = recorder.script().events();
  const auto& b = parsed.events();
  ASSERT_EQ(a.size(), b.size()) << recorder.text();
  ASSERT_EQ(a.size(), 13u) << recorder.text();
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].frame, b[i].frame);
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].a, b[i].a);
    EXPECT_EQ(a[i].b, b[i].b);
  }
  EXPECT_EQ(parsed.closeFrame(), 10);
}

// The registered values of a running game, as the checks see them after a
// frame; each case changes some, then presents frames.
struct FakeGame {
  FakeGame() {
    rt::startEngine();
    TraceValue("Player.Spawned", &spawned);
    for (auto [name, v] : {std::pair{"Player.PosX", &x}, {"Player.PosY", &y}, {"Player.PosZ", &z}}) TraceValue(name, v);
    for (auto [name, v] : {std::pair{"PlayerHealth", &hp},
                           {"PlayerMaxHealth", &maxHp},
                           {"PlayerMana", &mana},
                           {"PlayerMaxMana", &maxMana},
                           {"GodMode", &godMode},
                           {"DeathState", &deathState},
                           {"LastCreatureObject", &lastCreature}})
      TraceValue(name, v);
    TraceArray("CreaturePresent", present, 10);
    TraceArray("CreatureHp", creatureHp, 10);
    TraceArray("CreatureMaxHp", creatureMaxHp, 10);
    TraceArray("CreatureKind", kind, 10);
  }
  ~FakeGame() { rt::stopEngine(); }
  FakeGame(const FakeGame&) = delete;
  FakeGame& operator=(const FakeGame&) = delete;

  // The faults of the next presented frame.
  std::vector<std::string> present_(std::vector<std::string> errors = {}) {
    rt::PresentedFrame f;
    f.index = ++frame;
    f.errors = std::move(errors);
    return checks.afterFrame(rt::engine(), f, artifactTaken);
  }

  soak::FrameChecks checks;
  int frame = 0;
  bool artifactTaken = false;
  std::uint8_t spawned = 1;
  float x = 300, y = 17, z = 300;
  int hp = 900, maxHp = 1000, mana = 500, maxMana = 1000, godMode = 1, deathState = 0, lastCreature = 502;
  int present[10] = {1, 1}, creatureHp[10] = {300, 5000}, creatureMaxHp[10] = {300, 5000}, kind[10] = {12, 10};
};

TEST(SoakChecks, EachBoundAndItsExceptions) {
  struct Case {
    const char* name;
    std::function<void(FakeGame&)> change;
    const char* fault;  // a part of the one fault expected, or nullptr for none
  };
  const Case cases[] = {
      {"all in bounds", [](FakeGame&) {}, nullptr},
      {"health above its maximum", [](FakeGame& g) { g.hp = 1001; }, "PlayerHealth 1001 lies outside 1 to"},
      {"health 0 in god mode", [](FakeGame& g) { g.hp = 0; }, "PlayerHealth 0 lies below 1 in god mode"},
      {"health 0 without god mode", [](FakeGame& g) { g.hp = 0, g.godMode = 0; }, nullptr},
      {"health 0 with the Artifact", [](FakeGame& g) { g.hp = 0, g.artifactTaken = true; }, nullptr},
      {"health below 0", [](FakeGame& g) { g.hp = -5, g.godMode = 0; }, "PlayerHealth -5 lies outside 0"},
      {"mana below 0", [](FakeGame& g) { g.mana = -1; }, "PlayerMana -1 lies outside 0 to PlayerMaxMana 1000"},
      {"mana above its maximum", [](FakeGame& g) { g.mana = 1075; }, "PlayerMana 1075"},
      {"the heroine beyond the west wall", [](FakeGame& g) { g.x = 13.9f; }, "outside the outer walls"},
      {"the heroine beyond the north wall", [](FakeGame& g) { g.z = 754.5f; }, "outside the outer walls"},
      {"the heroine in the dungeon", [](FakeGame& g) { g.x = -2600, g.z = 347; }, nullptr},
      {"the heroine lost", [](FakeGame& g) { g.y = std::numeric_limits<float>::quiet_NaN(); }, "the heroine stands at"},
      {"a creature overfull", [](FakeGame& g) { g.creatureHp[0] = 301; }, "creature 501 has health 301 above"},
      {"the Assailant's heal overfills", [](FakeGame& g) { g.creatureHp[1] = 5200; }, nullptr},
      {"an absent creature's last health", [](FakeGame& g) { g.creatureHp[0] = 900, g.present[0] = 0; }, nullptr},
      {"an object nowhere", [](FakeGame&) { rt::engine().objects.create(7)->position.x = INFINITY; }, "object 7 is at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGame g;
    c.change(g);
    const auto faults = g.present_();
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << faults[0];
    } else {
      ASSERT_EQ(faults.size(), 1u) << faults[0];
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
}

TEST(SoakChecks, AnErrorShownIsAFault) {
  FakeGame g;
  const auto faults = g.present_({"Runtime Error: cannot load image \"Assets//x.bmp\" (cannot open the file)"});
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "the frame reported: Runtime Error: cannot load image \"Assets//x.bmp\" (cannot open the file)");
}

// The wake-up at the camp adds 1300 health after the player update, whose
// clamp takes the excess only in the next frame.
TEST(SoakChecks, HealthIsBoundOnlyInFramesThePlayerUpdateRan) {
  FakeGame g;
  // Knocked out with the Artifact, where god mode holds nothing.
  g.artifactTaken = true, g.deathState = 2, g.hp = 0;
  EXPECT_TRUE(g.present_().empty());
  EXPECT_TRUE(g.present_().empty());
  g.artifactTaken = false, g.deathState = 0, g.hp = 1300;
  EXPECT_TRUE(g.present_().empty()) << "the frame of the wake-up";
  const auto faults = g.present_();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("PlayerHealth 1300"), std::string::npos) << faults[0];
}

// The creature loop clamps a creature's health to 0 in the frame after the
// hit that took it below; a loading caption may present a frame between.
TEST(SoakChecks, ACreatureBelowZeroIsClampedWithinTheNextFrames) {
  FakeGame g;
  g.creatureHp[0] = -40;
  EXPECT_TRUE(g.present_().empty());
  EXPECT_TRUE(g.present_().empty());
  const auto faults = g.present_();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("creature 501 has stayed at health -40 for 3 frames"), std::string::npos) << faults[0];

  FakeGame h;
  for (int hp : {-40, 0, -600, 0}) {
    h.creatureHp[0] = hp;
    EXPECT_TRUE(h.present_().empty()) << hp;
  }
}

// A soak, and the same script replayed by vdriver: the same trace, byte for
// byte. Run twice, the soak writes the same script.
TEST(SoakReplay, TheDriverReplaysTheScriptToTheSameTrace) {
  const std::string script = test_support::tempFile("soak.txt"), again = test_support::tempFile("soak-again.txt");
  const std::string soakTrace = test_support::tempFile("soak.jsonl"),
                    driverTrace = test_support::tempFile("driver.jsonl");
  const std::string assets = std::string(" --assets ") + quoted(VALDREN_BUILD_DIR);
  const test_support::CommandRun soak = runCommand(std::string(SOAK_PATH) + " 1500 5 --script " + quoted(script) +
                                                   " --trace " + quoted(soakTrace) + assets);
  ASSERT_EQ(soak.status, 0) << soak.output;
  EXPECT_NE(soak.output.find("soak: seed 5: 1500 frames, no fault."), std::string::npos) << soak.output;
  ASSERT_EQ(runCommand(std::string(SOAK_PATH) + " 1500 5 --script " + quoted(again) + assets).status, 0);
  EXPECT_EQ(slurp(script), slurp(again));

  const test_support::CommandRun driver = runCommand(std::string(VDRIVER_PATH) + " " + quoted(script) +
                                                     " --seed 5 --trace " + quoted(driverTrace) + assets);
  ASSERT_EQ(driver.status, 0) << driver.output;
  const auto a = lines(soakTrace), b = lines(driverTrace);
  ASSERT_EQ(a.size(), 1500u);
  EXPECT_EQ(a, b);
  // She played: walked off from the spawn, clicked, and found Thorin, who greeted her.
  const std::string text = slurp(script);
  for (const char* played : {" down W\n", " press left\n", " mouse "})
    EXPECT_NE(text.find(played), std::string::npos) << played;
  EXPECT_EQ(a.back().find("\"Player.PosX\": 176.699997"), std::string::npos);
  EXPECT_NE(a.back().find("\"ThorinMet\": 1"), std::string::npos);
  for (const std::string& f : {script, again, soakTrace, driverTrace}) std::remove(f.c_str());
}

// The church goes up about nine seconds into play, a collision object: from
// an asset folder without it the game ends with a Collision Error in that
// frame. The soak says so with its seed and frame, and vdriver, given the
// script, ends the same way after the same frames.
TEST(SoakReplay, AFaultNamesItsSeedAndFrameAndTheDriverEndsTheSameWay) {
  const std::string work = test_support::tempFile("soak-no-church");
  test_support::DamagedAssets copy(std::string(VALDREN_BUILD_DIR) + "/Assets", work + "/Assets");
  copy.damage("Old_church2 (1).x", test_support::Damage::Missing);
  const std::string script = work + "/soak.txt", trace = work + "/driver.jsonl";
  const test_support::CommandRun soak =
      runCommand(std::string(SOAK_PATH) + " 3000 9 --script " + quoted(script) + " --assets " + quoted(work));
  ASSERT_EQ(soak.status, 1) << soak.output;
  const std::size_t at = soak.output.find("soak: seed 9, frame ");
  ASSERT_NE(at, std::string::npos) << soak.output;
  const int frame = std::atoi(soak.output.c_str() + at + 20);
  EXPECT_GT(frame, 500) << soak.output;
  EXPECT_NE(soak.output.find("the game ended: Collision Error"), std::string::npos) << soak.output;

  const test_support::CommandRun driver =
      runCommand(std::string(VDRIVER_PATH) + " " + quoted(script) + " --seed 9 --trace " + quoted(trace) +
                 " --assets " + quoted(work));
  EXPECT_EQ(driver.status, 1) << driver.output;
  EXPECT_NE(driver.output.find("Runtime Error: cannot load object \"Assets//Old_church2 (1).x\""), std::string::npos)
      << driver.output;
  EXPECT_NE(driver.output.find("Collision Error"), std::string::npos) << driver.output;
  // The frame the soak names is the one the game was making when it ended.
  EXPECT_EQ(static_cast<int>(lines(trace).size()), frame - 1);
}

}  // namespace
