// Frame loop, clock, frame limit and the engine's maths.
#include <set>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"

namespace {

TEST(Maths, StrFormatsIntsAndTheFloatsBinaryValue) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {Str(0), "0"},
      {Str(-42), "-42"},
      {Str(176.7f), "176.699996948"},
      {Str(2.0f), "2"},
      {Str(20.8f), "20.7999992371"},
      {Str(0.5f), "0.5"},
      {Str(1e-7f), "1.00000001169e-07"},
      {Str(3.0), "3"},
      {Str(12.0f), "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Maths, ColoursAndAngles) {
  EXPECT_EQ(RgbR(255), 0);
  EXPECT_EQ(RgbR(Rgb(254, 225, 24)), 254);
  EXPECT_EQ(Rgb(1, 2, 3), 0x010203);
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0, 0}, Case{360, 0}, Case{-3, 357}, Case{723, 3}, Case{-720, 0}, Case{359.5f, 359.5f}})
    EXPECT_FLOAT_EQ(WrapValue(c.in), c.out) << c.in;
  EXPECT_GE(WrapValue(-1e-6f), 0.0f);
  EXPECT_LT(WrapValue(-1e-6f), 360.0f);
  EXPECT_NEAR(NewXValue(10, 90, 2), 12, 1e-5);
  EXPECT_NEAR(NewZValue(10, 90, 2), 10, 1e-5);
  EXPECT_NEAR(NewXValue(10, -450, -0.3f), 10.3f, 1e-5);
}

TEST(Maths, RndIncludesBothEndsAndIsSeeded) {
  rt::startEngine();
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int r = Rnd(10);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 10);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 11u) << "0 and 10 both come up";
  EXPECT_EQ(Rnd(0), 0);
  EXPECT_EQ(Rnd(-5), 0);
  rt::startEngine();
  const int a = Rnd(1000), b = Rnd(1000);
  rt::startEngine();
  EXPECT_EQ(Rnd(1000), a);
  EXPECT_EQ(Rnd(1000), b);
  rt::engine().rndQueue = {360, 5000, -1};  // tests may hand out results
  EXPECT_EQ(Rnd(360), 360);
  EXPECT_EQ(Rnd(100), 100) << "clamped into 0..n";
  EXPECT_EQ(Rnd(100), 0);
}

TEST(Clock, TimerStartsSmallAndMovesOneStepPerSync) {
  rt::startEngine();
  EXPECT_EQ(Timer(), rt::kTimerOrigin);
  Sync();
  Sync();
  EXPECT_EQ(Timer(), rt::kTimerOrigin + 30);
}

TEST(Clock, FrameLimitHoldsAMinimumPeriod) {
  rt::FrameLimiter limiter;
  limiter.setRate(60);
  EXPECT_EQ(limiter.periodMs(), 15);
  struct Case {
    double lastRelease, now, release;
  };
  const Case cases[] = {
      {100, 104, 115},  // a quick frame waits for the period
      {100, 115, 115},  // exactly on time
      {100, 140, 140},  // a slow frame goes on at once
      {-1, 5, 5},       // the first frame never waits
  };
  for (const Case& c : cases) EXPECT_EQ(limiter.releaseTime(c.lastRelease, c.now), c.release) << c.now;
  limiter.setRate(0);
  EXPECT_EQ(limiter.releaseTime(100, 101), 101);
  EXPECT_EQ(rt::FrameLimiter::periodForRate(30), 33);
}

TEST(Clock, SyncHoldsTheLimitOnItsClock) {
  // A virtual clock whose frames take 4 ms: with SyncRate(60) frames are 15 ms apart.
  rt::EngineOptions o;
  o.clock = std::make_unique<rt::VirtualClock>(4);
  rt::startEngine(std::move(o));
  SyncRate(60);
  Sync();
  const int t0 = Timer();
  for (int i = 0; i < 10; ++i) Sync();
  EXPECT_EQ(Timer() - t0, 150);
  EXPECT_EQ(ScreenFps(), 11);
}

TEST(Loop, EscapeOrCloseEndsTheLoopAtTheNextSync) {
  for (bool viaEscape : {true, false}) {
    rt::startEngine();
    int frames = 0;
    rt::engine().inputScript = [&](int next, rt::InputState& in) {
      if (next == 4) {
        if (viaEscape)
          in.keys[rt::kScanEscape] = true;
        else
          in.closeRequested = true;
      }
    };
    while (LoopRunning()) {
      ++frames;
      Sync();
    }
    EXPECT_EQ(frames, 3);
  }
}

}  // namespace
