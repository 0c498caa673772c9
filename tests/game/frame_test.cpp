// The game's frame: title menu, the Play pass, the running frame's own duties
// and the shutdown, as a player (and the engine) sees them.
#include <cmath>
#include <functional>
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

// Click Play at `frame`.
void clickPlay(scenario::Scenario& s, int frame) { s.input.mouse(1, kButtonX + 40, kButtonY + 10).click(frame, 1); }

// Counts running frames (1 for the first) and calls `f` with that count on every running frame.
void onRunningFrames(scenario::Scenario& s, std::function<void(const rt::PresentedFrame&, int)> f) {
  auto count = std::make_shared<int>(0);
  s.every([count, f](const rt::PresentedFrame& frame) {
    if (GameStarted == 1 && !isLoadingScreen(frame)) f(frame, ++*count);
  });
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
      .close(60);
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
  // Three stand-ins after the starting creatures, absent from the creature
  // loop (so nothing else turns them) but walked by the draw turn by kind.
  struct Creature {
    int number, kind;
    float heading;
    bool turned;
  };
  static const Creature creatures[] = {{508, 1, 10, true}, {509, 4, 20, false}, {510, 11, 30, true}};
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(80);
  onRunningFrames(s, [](const rt::PresentedFrame& f, int running) {
    if (running == 1) {
      ASSERT_LT(LastCreatureObject, 508) << "the stand-ins' numbers are taken";
      for (const Creature& c : creatures) {
        MakeObjectCube(c.number, 1);
        // Made inside the Sync, between the turn and the turn back.
        YRotateObject(c.number, c.heading + (c.turned ? 180.0f : 0.0f));
        CreatureKind[c.number - 501] = c.kind;
      }
      LastCreatureObject = 510;
      return;
    }
    for (const Creature& c : creatures)
      EXPECT_NEAR(ObjectAngleY(c.number), c.heading + (c.turned ? 180.0f : 0.0f), 1e-3)
          << "creature " << c.number << " in frame " << f.index;
    // The starting creatures' kinds are never turned or always turned, whatever their number.
    for (int c = 501; c < 508; ++c) {
      const int kind = CreatureKind[c - 501];
      if (kind == 0 || kind == 4 || kind == 12) continue;
      EXPECT_TRUE(kind == 1 || kind == 3 || kind == 10 || kind == 11) << "kind " << kind;
    }
  });
  s.run(&GameMain);
}

// The fall plays frames 1 to 19 once at the model's speed and rests on 19.
float fallFrame(int framesSinceStart) {
  const float speed = rt::engine().objects.find(1000)->anim.speed / 100.0f;
  return std::min(1.0f + (framesSinceStart - 1) * speed, 19.0f);
}

TEST(MainLoop, DeadHeroineFallsOnceAndTheCameraCirclesHer) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(200);
  constexpr int deathFrame = 10;  // running frames
  auto last = std::make_shared<std::vector<float>>();  // camera distance, camera x, camera z
  onRunningFrames(s, [last](const rt::PresentedFrame& f, int running) {
    if (running < deathFrame) return;
    if (running == deathFrame) {
      ASSERT_EQ(ObjectExist(1000), 1);
      DeathState = 1;
      return;
    }
    const int since = running - deathFrame;  // 1 in the first dead frame
    EXPECT_NEAR(ObjectFrame(1000), fallFrame(since), 1e-3) << "frame " << f.index;
    const float bx = ObjectPositionX(1000), bz = ObjectPositionZ(1000);
    const float dx = CameraPositionX() - bx, dz = CameraPositionZ() - bz;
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
  s.input.close(150);
  constexpr int knockoutFrame = 10;
  auto camera = std::make_shared<glm::vec3>();
  onRunningFrames(s, [camera](const rt::PresentedFrame& f, int running) {
    if (running < knockoutFrame) return;
    if (running == knockoutFrame) {
      DeathState = 2;
      *camera = f.camera.position;
      return;
    }
    EXPECT_NEAR(ObjectFrame(1000), fallFrame(running - knockoutFrame), 1e-3) << "frame " << f.index;
    EXPECT_EQ(f.camera.position, *camera) << "frame " << f.index;
  });
  s.run(&GameMain);
}

TEST(MainLoop, EscapeEndsTheLoopAndTheShutdownLeavesTheEnginesOwnNumbers) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.tap(40, 1);  // Escape, well after the loading screens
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
    EXPECT_EQ(*lastFrame, 39) << "the Escape seen after frame 39's Sync ends the loop at the next pass";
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
