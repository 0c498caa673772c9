// The scenario harness and the headless engine, proven on a tiny entry shaped
// like the game's: loop while LoopRunning, read input, draw, Sync.
#include <gtest/gtest.h>

#include "tests/support/temp_files.h"
#include "engine/engine.h"
#include "harness.h"
#include "runtime/core/engine_state.h"

namespace {

int gSteps = 0;  // a game global: fresh in every scenario's process

void TinyEntry() {
  SetDisplayMode(1024, 768, 32);
  SyncRate(60);
  MakeObjectCube(5, 1);
  while (LoopRunning()) {
    if (KeyState(17)) ++gSteps;
    PositionObject(5, static_cast<float>(gSteps), 0, static_cast<float>(Rnd(10)));
    Text(0, 0, "steps " + Str(gSteps));
    if (MouseClick() == 1) Text(MouseX(), MouseY(), "click");
    Sync();
  }
}

TEST(Harness, ScriptedKeysReachTheGameFromTheirFrame) {
  scenario::Scenario s;
  s.input.keyDown(3, 17).keyUp(6, 17).close(10);
  s.at(2, [](const rt::PresentedFrame& f) { EXPECT_TRUE(f.findText("steps 0")); });
  s.at(3, [](const rt::PresentedFrame& f) { EXPECT_TRUE(f.findText("steps 1")); });
  s.at(6, [](const rt::PresentedFrame& f) { EXPECT_TRUE(f.findText("steps 3")); });
  s.after([](const rt::HeadlessResult& r) {
    EXPECT_EQ(r.frames, 9);  // the close given for frame 10 ends the loop before it
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(gSteps, 3);
  });
  s.run(&TinyEntry);
}

TEST(Harness, MouseAndClickAsHeldState) {
  scenario::Scenario s;
  s.input.mouse(4, 500, 295).click(5, 1).close(12);
  s.at(4, [](const rt::PresentedFrame& f) { EXPECT_FALSE(f.findText("click")); });
  for (int frame : {5, 6})
    s.at(frame, [](const rt::PresentedFrame& f) {
      const rt::TextItem* t = f.findText("click");
      ASSERT_TRUE(t);
      EXPECT_EQ(t->x, 500);
      EXPECT_EQ(t->y, 295);
    });
  s.at(7, [](const rt::PresentedFrame& f) { EXPECT_FALSE(f.findText("click")); });
  s.run(&TinyEntry);
}

TEST(Harness, VirtualClockAdvancesOneStepPerFrame) {
  scenario::Scenario s;
  s.stepMs = 20;
  s.input.close(5);
  s.at(1, [](const rt::PresentedFrame& f) { EXPECT_EQ(f.timer, rt::kTimerOrigin); });
  s.at(4, [](const rt::PresentedFrame& f) { EXPECT_EQ(f.timer, rt::kTimerOrigin + 60); });
  s.run(&TinyEntry);
}

TEST(Harness, SameScriptGivesTheSameTraceTwice) {
  
  auto runOnce = [&](const std::string& file) {
    scenario::Scenario s;
    s.traceFile = test_support::tempFile(file);
    s.input.watch(1, {5}).keyDown(2, 17).mouse(3, 10, 20).click(4, 1).keyUp(30, 17).close(60);
    s.run(&TinyEntry);
    return scenario::readLines(s.traceFile);
  };
  const auto first = runOnce("tiny-a.jsonl");
  const auto second = runOnce("tiny-b.jsonl");
  ASSERT_EQ(first.size(), 59u);
  EXPECT_EQ(first, second);
  // The watched cube is in the trace: 28 frames with W held.
  EXPECT_NE(first[40].find("\"5\": {\"x\": 28"), std::string::npos) << first[40];
}

TEST(Harness, FailingCheckFailsTheScenario) {
  // The harness must not swallow a child's failure (the child prints it above).
  scenario::Scenario s;
  s.input.close(3);
  s.at(1, [](const rt::PresentedFrame& f) { EXPECT_TRUE(f.findText("no such text")) << "(expected)"; });
  EXPECT_EQ(s.runInChild(&TinyEntry), 1);
  scenario::Scenario never;
  never.input.close(3);
  never.at(50, [](const rt::PresentedFrame&) {});
  EXPECT_EQ(never.runInChild(&TinyEntry), 1) << "a check on a frame that never came must fail";
}

}  // namespace
