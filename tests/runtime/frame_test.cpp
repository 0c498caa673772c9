// Frame loop, clock, frame limit and the engine's maths.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/backend/headless/headless.h"
#include "runtime/core/engine_state.h"

namespace {

// A float is widened to double and printed to 12 significant digits without trailing zeros, so
// 176.7f shows its stored binary value, 176.699996948, while 2.0f prints as plain 2.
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
  // Red sits in bits 16 to 23, so 255 is pure blue and its red part is 0.
  EXPECT_EQ(RgbR(255), 0);
  EXPECT_EQ(RgbR(Rgb(254, 225, 24)), 254);
  EXPECT_EQ(Rgb(1, 2, 3), 0x010203);
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0, 0}, Case{360, 0}, Case{-3, 357}, Case{723, 3}, Case{-720, 0}, Case{-360, 0},
                 Case{359.5f, 359.5f}}) {
    EXPECT_FLOAT_EQ(WrapValue(c.in), c.out) << c.in;
    EXPECT_FALSE(std::signbit(WrapValue(c.in))) << c.in << ": a -0 would print as \"-0\"";
  }
  // In float, -1e-6f + 360 rounds to exactly 360, so adding a turn is not enough: the result must
  // still come out below 360.
  EXPECT_GE(WrapValue(-1e-6f), 0.0f);
  EXPECT_LT(WrapValue(-1e-6f), 360.0f);
  // X moves by the sine of the angle in degrees and Z by the cosine: 10 + 2 * sin 90 = 12, while Z
  // stays at 10. An angle of -450 is the same as -90, so the step of -0.3 gives 10 + 0.3.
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
  // Each startEngine restarts the random sequence, so the same two calls must give a and b again.
  rt::startEngine();
  const int a = Rnd(1000), b = Rnd(1000);
  rt::startEngine();
  EXPECT_EQ(Rnd(1000), a);
  EXPECT_EQ(Rnd(1000), b);
  // Queued results are handed out in order, one per Rnd call, and cut to the range asked for: 5000
  // becomes 100 and -1 becomes 0.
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
  // The period is not simply 1000 / rate cut to a whole number: 60 gives 15, not 16, though 30
  // gives 33.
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
  // The release time is the later of now and lastRelease plus the period: 100 + 15 = 115 holds
  // back a frame ready at 104 but not one ready at 140. A negative lastRelease means no frame came
  // before.
  for (const Case& c : cases) EXPECT_EQ(limiter.releaseTime(c.lastRelease, c.now), c.release) << c.now;
  // Rate 0 turns the limit off, so a frame is released at once.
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
  // The first frame never waits, so it is run before t0 is taken; the ten after it are then 10 *
  // 15 = 150 ms.
  Sync();
  const int t0 = Timer();
  for (int i = 0; i < 10; ++i) Sync();
  EXPECT_EQ(Timer() - t0, 150);
  // The value matches the eleven Syncs made so far, not the rate of about 66 that 15 ms frames
  // would give.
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
    // Input for frame 4 comes after three passes, so the fourth LoopRunning is the one that ends
    // the loop.
    EXPECT_EQ(frames, 3);
  }
}

// Loop passes of a headless run: the game's own loop shape, a pass per Sync.
int passes = 0;
void countPasses() {
  // The count outlives a run, so it is reset here for each case.
  passes = 0;
  while (LoopRunning()) {
    ++passes;
    Sync();
  }
}

TEST(Loop, AScriptedCloseOrEscapeEndsTheLoopAtTheHeadAfterItsFrame) {
  struct Case {
    bool viaEscape;
    int frame;
    int passes;  // input for frame k is read after k - 1 frames were presented
  };
  for (const Case c : {Case{false, 1, 0}, Case{true, 1, 0}, Case{false, 4, 3}, Case{true, 4, 3}}) {
    rt::HeadlessRun run;
    if (c.viaEscape)
      run.script.keyDown(c.frame, rt::kScanEscape);
    else
      run.script.close(c.frame);
    const rt::HeadlessResult r = rt::runHeadless(&countPasses, run);
    EXPECT_EQ(passes, c.passes) << (c.viaEscape ? "Escape" : "close") << " at frame " << c.frame;
    EXPECT_EQ(r.frames, c.passes);
  }
}

TEST(Scripts, LinesAreReadInFrameOrderAndFramesNearTheLimitAreRefused) {
  rt::InputScript script;
  std::string error;
  ASSERT_TRUE(rt::InputScript::parse("5 down W\n3 mouse 1 2\n3 click left\n5 press left\n", script, error)) << error;
  rt::InputState in;
  // Both apply calls work on the same InputState, so the button pressed at frame 3 is still down
  // when frame 5 is applied.
  script.apply(3, in);
  EXPECT_EQ(in.mouseX, 1);
  EXPECT_EQ(in.buttons, 1);
  script.apply(5, in);
  EXPECT_EQ(in.buttons, 1) << "the click's release at frame 5 comes before the later line's press";
  EXPECT_TRUE(in.keys[17]);
  // A release or key-up that would fall past the last frame number is refused, not wrapped round.
  for (const char* text : {"2147483647 click left\n", "2147483646 tap E\n", "5 tap E 2147483647\n"}) {
    error.clear();
    EXPECT_FALSE(rt::InputScript::parse(text, script, error)) << text;
    EXPECT_NE(error.find("script line 1"), std::string::npos) << text << " gave: " << error;
  }
  // This is the last start frame a plain tap can have; one frame later is refused above.
  EXPECT_TRUE(rt::InputScript::parse("2147483645 tap E\n", script, error)) << error;
}

}  // namespace
