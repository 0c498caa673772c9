// The animation counter: speed / 100 frames per Sync, loops, plays and holds.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/model.h"

namespace {

class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::startEngine();
    MakeObjectCube(1, 1);
  }
  void syncs(int n) {
    for (int i = 0; i < n; ++i) Sync();
  }
};

TEST_F(Animation, LoopRunsOnWhenCalledEveryFrameAndWrapsWithItsOvershoot) {
  SetObjectSpeed(1, 40);
  LoopObject(1, 300, 318);
  float expected = 300;
  for (int i = 0; i < 200; ++i) {
    LoopObject(1, 300, 318);  // the game calls it every frame
    ASSERT_NEAR(ObjectFrame(1), expected, 1e-3) << "frame " << i;
    Sync();
    expected += 0.4f;
    if (expected > 318) expected -= 18;
  }
}

TEST_F(Animation, LoopMovesToTheFirstFrameOnlyFromOutsideTheRange) {
  struct Case {
    float current;
    int first, last;
    float after;
  };
  const Case cases[] = {
      {205, 190, 210, 205},  // inside: the jump range runs on
      {209.5f, 209, 232, 209.5f},  // jump-to-idle hand-over at a shared frame
      {100, 209, 232, 209},  // below
      {250, 209, 232, 209},  // above
      {232, 209, 232, 232},  // on the last frame is inside
  };
  for (const Case& c : cases) {
    SetObjectFrame(1, c.current);
    LoopObject(1, c.first, c.last);
    EXPECT_FLOAT_EQ(ObjectFrame(1), c.after) << c.current << " in " << c.first << ".." << c.last;
  }
}

TEST_F(Animation, OneFrameRangeHoldsAPose) {
  SetObjectSpeed(1, 80);
  LoopObject(1, 200, 200);
  syncs(7);
  EXPECT_EQ(ObjectFrame(1), 200);
}

TEST_F(Animation, PlayRestartsEvenInsideItsRangeAndStopsOnTheLast) {
  SetObjectSpeed(1, 12000);
  PlayObject(1, 0, 3500);
  syncs(10);
  EXPECT_EQ(ObjectFrame(1), 1200);
  syncs(30);
  EXPECT_EQ(ObjectFrame(1), 3500) << "stops on its last frame";
  PlayObject(1, 0, 3500);  // the next cast: the frame lies inside the range
  EXPECT_EQ(ObjectFrame(1), 0);
  Sync();
  EXPECT_EQ(ObjectFrame(1), 120);
}

TEST_F(Animation, SetObjectFrameKeepsTheRangeAndMode) {
  SetObjectSpeed(1, 100);
  LoopObject(1, 0, 10);
  syncs(3);
  SetObjectFrame(1, 9.5f);
  Sync();
  EXPECT_FLOAT_EQ(ObjectFrame(1), 0.5f) << "still looping 0..10";
  PlayObject(1, 0, 5);
  syncs(9);
  SetObjectFrame(1, 2);
  Sync();
  EXPECT_EQ(ObjectFrame(1), 3) << "still playing";
}

TEST_F(Animation, EveryWholeFrameIsVisitedAtSlowSpeeds) {
  // Hold tests truncate the frame: at 0.32 per Sync no whole frame is skipped.
  SetObjectSpeed(1, 32);
  LoopObject(1, 496, 564);
  std::vector<bool> seen(565, false);
  for (int i = 0; i < 300; ++i) {
    seen[static_cast<int>(ObjectFrame(1))] = true;
    Sync();
  }
  // The last frame itself is only a point: the loop passes it into the start again.
  for (int f = 496; f < 564; ++f) EXPECT_TRUE(seen[f]) << f;
}

TEST_F(Animation, AFrameWindowLastsAsLongAsItsSpeedSays) {
  // 2537..2539 inclusive at 0.4 per frame: five or six frames.
  SetObjectSpeed(1, 40);
  for (float start : {2523.0f, 2523.1f, 2523.2f, 2523.3f}) {
    LoopObject(1, 2523, 2552);
    SetObjectFrame(1, start);
    int inside = 0;
    for (int i = 0; i < 60; ++i) {
      const float f = ObjectFrame(1);
      if (f >= 2537 && f <= 2539) ++inside;
      Sync();
    }
    EXPECT_GE(inside, 5) << start;
    EXPECT_LE(inside, 6) << start;
  }
}

TEST_F(Animation, ObjectsWithoutARangeStayStill) {
  SetObjectSpeed(1, 500);
  syncs(5);
  EXPECT_EQ(ObjectFrame(1), 0);
}

TEST_F(Animation, ANonFiniteFrameIsRefusedAndPosesStayReadable) {
  // A model with one keyed limb, and an object riding on it: every Sync poses it.
  auto model = std::make_shared<rt::Model>();
  rt::Limb limb;
  limb.keys.resize(2);
  limb.keys[1].frame = 10;
  limb.keys[1].position = {0, 5, 0};
  model->limbs.push_back(limb);
  rt::engine().objects.find(1)->model = model;
  rt::engine().objects.find(1)->limbRemoved.assign(1, false);
  MakeObjectCube(2, 1);
  GlueObjectToLimb(2, 1, 0);
  LoopObject(1, 0, 10);
  SetObjectFrame(1, 4);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    SetObjectFrame(1, bad);
    EXPECT_EQ(ObjectFrame(1), 4) << bad;
    EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::BadArgument) << bad;
  }
  Sync();
  EXPECT_FLOAT_EQ(ObjectFrame(1), 5);
  // Poses themselves take any frame.
  std::vector<glm::mat4> pose;
  for (float f : {NAN, INFINITY, -INFINITY, 5.0f}) {
    model->pose(f, pose);
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_TRUE(std::isfinite(pose[0][3].y)) << f;
  }
}

}  // namespace
