// The game's frame: title menu, the Play pass, the running frame's own duties
// and the shutdown, as a player (and the engine) sees them.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/game_main.h"
#include "game/shared/flow_state.h"
#include "harness.h"
#include "runtime/core/engine_state.h"

namespace {

constexpr int kButtonX = 462, kButtonY = 284;  // the Play button on 1024 x 768

bool visible(const rt::PresentedFrame& f, int sprite) { return f.findSprite(sprite) != nullptr; }

bool isLoadingScreen(const rt::PresentedFrame& f) {
  for (const auto& t : f.texts)
    if (t.text.rfind("Loading: ", 0) == 0) return true;
  return false;
}

// Every presented frame with what the game's flow state was at its Sync.
struct Seen {
  rt::PresentedFrame frame;
  int gameStage = 0;
  int gameStarted = 0;
  float nextStageAt = 0;
};

// Records every frame into `seen` (shared with the after-hook, all in the child).
void record(scenario::Scenario& s, std::shared_ptr<std::vector<Seen>> seen) {
  s.every([seen](const rt::PresentedFrame& f) { seen->push_back({f, GameStage, GameStarted, NextStageAt}); });
}

// The first running frame: after the click, the first frame that is not a loading screen.
int firstRunningFrame(const std::vector<Seen>& seen) {
  for (const Seen& s : seen)
    if (s.gameStarted == 1 && !isLoadingScreen(s.frame)) return s.frame.index;
  return 0;
}

// Click Play at `frame` and mark the heroine spawned as soon as the click is seen.
void clickPlay(scenario::Scenario& s, int frame) {
  s.input.mouse(1, kButtonX + 40, kButtonY + 10).click(frame, 1);
  s.at(frame, [](const rt::PresentedFrame&) { scenario::gameValue<std::uint8_t>("Player.Spawned") = 1; });
}

TEST(TitleMenu, ButtonLightsUnderThePointerAndOnlyALeftClickStartsTheGame) {
  scenario::Scenario s;
  auto seen = std::make_shared<std::vector<Seen>>();
  record(s, seen);
  s.input.mouse(1, 10, 10)
      .mouse(3, kButtonX + 38, kButtonY + 6)  // over the button
      .mouse(4, kButtonX + 90, kButtonY + 6)  // one pixel past its right edge
      .mouse(5, kButtonX + 89, kButtonY + 23) // its bottom-right corner
      .press(5, 2)                            // right alone
      .press(6, 1)                            // both
      .release(8, 2)                          // left alone: Play
      .close(40);
  s.at(8, [](const rt::PresentedFrame&) { scenario::gameValue<std::uint8_t>("Player.Spawned") = 1; });
  s.after([seen](const rt::HeadlessResult&) {
    const auto& v = *seen;
    ASSERT_GE(v.size(), 10u);
    // The first presented frame is the title menu: nothing came before the loop.
    EXPECT_TRUE(visible(v[0].frame, 5000));
    EXPECT_TRUE(visible(v[0].frame, 5001));
    EXPECT_FALSE(visible(v[0].frame, 5002));
    EXPECT_FALSE(visible(v[0].frame, 5003));
    EXPECT_EQ(v[0].frame.findSprite(5001)->x, kButtonX);
    EXPECT_EQ(v[0].frame.findSprite(5001)->y, kButtonY);
    struct Hover {
      int frame;
      bool lit;
    };
    for (Hover h : {Hover{2, false}, Hover{3, true}, Hover{4, false}, Hover{5, true}, Hover{6, true}, Hover{7, true}}) {
      const rt::PresentedFrame& f = v[h.frame - 1].frame;
      EXPECT_EQ(visible(f, 5002), h.lit) << "frame " << h.frame;
      EXPECT_EQ(visible(f, 5001), !h.lit) << "frame " << h.frame;
      EXPECT_EQ(v[h.frame - 1].gameStage, 1) << "right alone or both buttons must not start, frame " << h.frame;
    }
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(v[i].frame.findText("X - Debug")) << "never on the title menu";

    // Frame 8: the click pass's title frame, the background pasted and the loading picture up.
    const Seen& click = v[7];
    EXPECT_EQ(click.gameStage, 2);
    EXPECT_FALSE(visible(click.frame, 5000));
    ASSERT_TRUE(click.frame.findPasted(5000));
    EXPECT_TRUE(visible(click.frame, 5003));
    EXPECT_FALSE(visible(click.frame, 5001));
    EXPECT_FALSE(visible(click.frame, 5002));
    // Then "Loading: woodlandSound" over the background and the loading picture.
    const rt::PresentedFrame& woodland = v[8].frame;
    const rt::TextItem* caption = woodland.findText("Loading: woodlandSound");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->x, 425);
    EXPECT_EQ(caption->y, 738);
    EXPECT_TRUE(woodland.findPasted(5000));
    EXPECT_TRUE(visible(woodland, 5003));

    // The same pass runs on, behind its loading screens, into the first running frame.
    const int first = firstRunningFrame(v);
    ASSERT_GT(first, 9);
    for (int i = 9; i < first - 1; ++i) {
      EXPECT_TRUE(isLoadingScreen(v[i].frame)) << "frame " << i + 1;
      EXPECT_TRUE(v[i].frame.findPasted(5000)) << "frame " << i + 1;
      EXPECT_TRUE(visible(v[i].frame, 5003)) << "frame " << i + 1;
    }
    const Seen& running = v[first - 1];
    EXPECT_FALSE(visible(running.frame, 5000));
    EXPECT_FALSE(visible(running.frame, 5003));
    EXPECT_EQ(running.gameStage, 4) << "3 becomes 4 at the end of the first running frame";
    EXPECT_EQ(running.nextStageAt, static_cast<float>(running.frame.timer + 5000));
    EXPECT_FALSE(running.frame.findText("X - Debug"));
    for (std::size_t i = first; i < v.size(); ++i) {
      const rt::TextItem* debug = v[i].frame.findText("X - Debug");
      ASSERT_TRUE(debug) << "frame " << i + 1;
      EXPECT_EQ(debug->x, 0);
      EXPECT_EQ(debug->y, 668);
    }
  });
  s.run(&GameMain);
}

TEST(MainLoop, DrawTurnShowsBackwardKindsTurnedWhileTheLogicKeepsTheirHeading) {
  struct Creature {
    int kind;
    float heading;
    bool turned;
  };
  static const Creature creatures[] = {{1, 10, true},  {3, 20, true},  {10, 30, true}, {11, 40, true},
                                       {0, 50, false}, {4, 60, false}, {12, 70, false}};
  constexpr int count = sizeof creatures / sizeof creatures[0];
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(30);
  s.before([] {
    for (int i = 0; i < count; ++i) {
      MakeObjectCube(501 + i, 1);
      YRotateObject(501 + i, creatures[i].heading);
      CreatureKind[i] = creatures[i].kind;
    }
    LastCreatureObject = 501 + count - 1;
  });
  auto runningFrames = std::make_shared<int>(0);
  s.every([runningFrames](const rt::PresentedFrame& f) {
    const bool running = GameStarted == 1 && !isLoadingScreen(f);
    if (running) ++*runningFrames;
    for (int i = 0; i < count; ++i) {
      const float expected = creatures[i].heading + (running && creatures[i].turned ? 180.0f : 0.0f);
      EXPECT_NEAR(ObjectAngleY(501 + i), expected, 1e-3) << "creature " << 501 + i << " in frame " << f.index;
    }
  });
  s.after([runningFrames](const rt::HeadlessResult&) { EXPECT_GT(*runningFrames, 20); });
  s.run(&GameMain);
}

TEST(MainLoop, DeadHeroineFallsOnceAndTheCameraCirclesHer) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(120);
  constexpr int deathFrame = 20;
  s.at(deathFrame, [](const rt::PresentedFrame&) {
    MakeObjectCube(1000, 1);
    PositionObject(1000, 100, 5, 100);
    DeathState = 1;
  });
  auto last = std::make_shared<std::vector<float>>();  // frame, camera distance, camera x, camera z
  s.every([last](const rt::PresentedFrame& f) {
    if (f.index <= deathFrame) return;
    const int since = f.index - deathFrame;  // 1 in the first dead frame
    // The fall: frames 1 to 19 once, then it rests on 19.
    EXPECT_FLOAT_EQ(ObjectFrame(1000), std::min(since, 19)) << "frame " << f.index;
    const float dx = CameraPositionX() - 100, dz = CameraPositionZ() - 100;
    const float distance = std::hypot(dx, dz);
    if (!last->empty()) {
      EXPECT_GE(distance, (*last)[0] - 1e-3f) << "drifting outward, never inward; frame " << f.index;
      EXPECT_GT(std::hypot(CameraPositionX() - (*last)[1], CameraPositionZ() - (*last)[2]), 0.05f)
          << "the camera moves every frame; frame " << f.index;
    }
    *last = {distance, CameraPositionX(), CameraPositionZ()};
    // It looks at the body.
    const float heading = std::atan2(-dx, -dz) * 180 / 3.14159265f;
    const float ay = std::fmod(std::fmod(f.camera.angles.y - heading, 360.0f) + 360.0f, 360.0f);
    EXPECT_TRUE(ay < 0.5f || ay > 359.5f) << "frame " << f.index << " heading off by " << ay;
  });
  s.after([](const rt::HeadlessResult&) { EXPECT_EQ(DeathState, 1) << "no way back from game over"; });
  s.run(&GameMain);
}

TEST(MainLoop, KnockedOutHeroineFallsOnceAndTheCameraStays) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(80);
  constexpr int knockoutFrame = 20;
  s.at(knockoutFrame, [](const rt::PresentedFrame&) {
    MakeObjectCube(1000, 1);
    PositionCamera(50, 20, 50);
    DeathState = 2;
  });
  s.every([](const rt::PresentedFrame& f) {
    if (f.index <= knockoutFrame) return;
    EXPECT_FLOAT_EQ(ObjectFrame(1000), std::min(f.index - knockoutFrame, 19)) << "frame " << f.index;
    EXPECT_EQ(f.camera.position, glm::vec3(50, 20, 50)) << "frame " << f.index;
  });
  s.run(&GameMain);
}

TEST(MainLoop, EscapeEndsTheLoopAndTheShutdownLeavesTheEnginesOwnNumbers) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.tap(15, 1);  // Escape
  s.before([] {
    for (int n : {3, 777, 5999, 6000, 7501}) MakeObjectCube(n, 1);
    Sprite(6000, 0, 0, 6000);
    Sprite(5999, 0, 0, 5999);
  });
  auto lastFrame = std::make_shared<int>(0);
  auto engineOwn = std::make_shared<std::vector<int>>();
  s.every([=](const rt::PresentedFrame& f) {
    *lastFrame = f.index;
    *engineOwn = {ObjectExist(1), ObjectExist(2)};
  });
  s.after([=](const rt::HeadlessResult& r) {
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(*lastFrame, 14) << "the Escape seen after frame 14's Sync ends the loop at the next pass";
    for (int n : {3, 777, 5999}) EXPECT_EQ(ObjectExist(n), 0) << n;
    for (int n : {6000, 7501}) EXPECT_EQ(ObjectExist(n), 1) << n;
    EXPECT_EQ(ObjectExist(1), (*engineOwn)[0]) << "the terrain stays";
    EXPECT_EQ(ObjectExist(2), (*engineOwn)[1]) << "the sky stays";
    EXPECT_EQ(SpriteVisible(5999), 0);
    EXPECT_FALSE(rt::engine().sprites.contains(5000));
    EXPECT_FALSE(rt::engine().sprites.contains(336));
    EXPECT_TRUE(rt::engine().sprites.contains(6000));
    rt::engine().sounds.forEach([](int n, const rt::SoundState&) { EXPECT_LT(n, 3) << "sound " << n; });
  });
  s.run(&GameMain);
}

TEST(MainLoop, AClosePendingDuringThePlayPassLetsThePassFinish) {
  scenario::Scenario s;
  s.input.mouse(1, kButtonX + 1, kButtonY + 1).press(2, 1).close(3);
  auto seen = std::make_shared<std::vector<Seen>>();
  record(s, seen);
  s.after([seen](const rt::HeadlessResult&) {
    ASSERT_GE(seen->size(), 3u);
    EXPECT_TRUE(seen->at(2).frame.findText("Loading: woodlandSound"));
    const Seen& lastSeen = seen->back();
    EXPECT_EQ(lastSeen.gameStarted, 1);
    EXPECT_FALSE(isLoadingScreen(lastSeen.frame)) << "the pass ran to its first running frame";
  });
  s.run(&GameMain);
}

}  // namespace
