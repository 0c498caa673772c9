// The game's frame: the set-up, the title menu, the Play pass, the running
// frame's own duties and the shutdown, as a player (and the engine) sees them.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/interface/targeting.h"
#include "game/player/movement.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/story/story_state.h"
#include "harness.h"
#include "runtime/collision/collision_system.h"
#include "runtime/core/engine_state.h"
#include "runtime/terrain/terrain_system.h"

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
  bool ambience = false;  // the forest sound looping
  glm::vec3 model{0};     // the heroine's model (0 while there is none)
  glm::vec3 lights[3];
};

glm::vec3 lightPosition(int n) {
  const rt::LightState* l = rt::engine().lights.find(n);
  return l ? l->position : glm::vec3(-1);
}

// Records every frame into `seen` (shared with the after-hook, all in the child).
void record(scenario::Scenario& s, std::shared_ptr<std::vector<Seen>> seen) {
  s.every([seen](const rt::PresentedFrame& f) {
    const rt::SoundState* forest = rt::engine().sounds.find(1);
    seen->push_back({f,
                     GameStage,
                     GameStarted,
                     NextStageAt,
                     forest && forest->playing && forest->looping,
                     {ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000)},
                     {lightPosition(0), lightPosition(1), lightPosition(2)}});
  });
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
  constexpr int kClick = 9;
  s.input.mouse(1, 10, 10)
      .mouse(2, kButtonX - 1, kButtonY)        // one pixel left of the button
      .mouse(3, kButtonX, kButtonY - 1)        // one pixel above it
      .mouse(4, kButtonX, kButtonY)            // its top-left corner
      .mouse(5, kButtonX + 90, kButtonY + 6)   // one pixel past its right edge
      .mouse(6, kButtonX + 89, kButtonY + 23)  // its bottom-right corner
      .press(6, 2)                             // right alone
      .press(7, 1)                             // both
      .mouse(8, kButtonX + 89, kButtonY + 24)  // one pixel below it...
      .release(8, 2)                           // ...with the left alone held
      .mouse(kClick, kButtonX + 38, kButtonY + 6)  // dragged on, still held: Play
      .close(60);
  // Running frames: the HUD flag up, and targeting blocked exactly while the
  // pointer is over the interface (steered here, flipping every frame).
  s.every([](const rt::PresentedFrame& f) {
    if (GameStarted != 1 || isLoadingScreen(f)) return;
    std::uint8_t& pointer = scenario::gameValue<std::uint8_t>("Player.PointerOverInterface");
    EXPECT_EQ(HudShown, 1) << "frame " << f.index;
    EXPECT_EQ(TargetingBlocked, pointer) << "frame " << f.index;
    pointer = f.index % 2;
  });
  s.after([seen](const rt::HeadlessResult&) {
    const auto& v = *seen;
    ASSERT_GE(v.size(), 12u);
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
    for (Hover h : {Hover{1, false}, Hover{2, false}, Hover{3, false}, Hover{4, true}, Hover{5, false},
                    Hover{6, true}, Hover{7, true}, Hover{8, false}}) {
      const rt::PresentedFrame& f = v[h.frame - 1].frame;
      EXPECT_EQ(visible(f, 5002), h.lit) << "frame " << h.frame;
      EXPECT_EQ(visible(f, 5001), !h.lit) << "frame " << h.frame;
      EXPECT_EQ(v[h.frame - 1].gameStage, 1)
          << "right alone, both buttons or the left off the button must not start, frame " << h.frame;
    }
    for (int i = 0; i < kClick - 1; ++i) {
      EXPECT_FALSE(v[i].frame.findText("X - Debug")) << "never on the title menu";
      EXPECT_FALSE(v[i].frame.findSprite(336)) << "no fade sprite before play";
    }

    // The click pass's title frame, the background pasted and the loading picture up.
    const Seen& click = v[kClick - 1];
    EXPECT_EQ(click.gameStage, 2);
    EXPECT_FALSE(visible(click.frame, 5000));
    ASSERT_TRUE(click.frame.findPasted(5000));
    EXPECT_TRUE(visible(click.frame, 5003));
    EXPECT_FALSE(visible(click.frame, 5001));
    EXPECT_FALSE(visible(click.frame, 5002));
    // Then "Loading: woodlandSound" over the background and the loading picture,
    // before the forest starts.
    const Seen& woodland = v[kClick];
    const rt::TextItem* caption = woodland.frame.findText("Loading: woodlandSound");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->x, 425);
    EXPECT_EQ(caption->y, 738);
    EXPECT_TRUE(woodland.frame.findPasted(5000));
    EXPECT_TRUE(visible(woodland.frame, 5003));
    for (int i = 0; i <= kClick; ++i) EXPECT_FALSE(v[i].ambience) << "frame " << i + 1;
    for (std::size_t i = kClick + 1; i < v.size(); ++i) EXPECT_TRUE(v[i].ambience) << "frame " << i + 1;

    // The same pass runs on, behind its loading screens, into the first running frame.
    const int first = firstRunningFrame(v);
    ASSERT_GT(first, kClick + 1);
    for (int i = kClick + 1; i < first - 1; ++i) {
      EXPECT_TRUE(isLoadingScreen(v[i].frame)) << "frame " << i + 1;
      EXPECT_TRUE(v[i].frame.findPasted(5000)) << "frame " << i + 1;
      EXPECT_TRUE(visible(v[i].frame, 5003)) << "frame " << i + 1;
      EXPECT_FALSE(v[i].frame.findSprite(336)) << "frame " << i + 1;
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
    // Every running frame: the fade sprite over the whole screen at the fade's
    // alpha, the camp fire's light in place and the two dungeon lights beside
    // the heroine where she stood when the frame began.
    for (std::size_t i = first - 1; i < v.size(); ++i) {
      const rt::SpriteItem* fade = v[i].frame.findSprite(336);
      ASSERT_TRUE(fade) << "frame " << i + 1;
      EXPECT_EQ(fade->x, 0);
      EXPECT_EQ(fade->y, 0);
      EXPECT_EQ(fade->alpha, 0) << "frame " << i + 1;
      const glm::vec3 model = v[i - 1].model;
      EXPECT_EQ(v[i].lights[0], glm::vec3(508, 6, 516)) << "frame " << i + 1;
      EXPECT_EQ(v[i].lights[1], model + glm::vec3(2, 0, -2)) << "frame " << i + 1;
      EXPECT_EQ(v[i].lights[2], model + glm::vec3(-2, 4, 2)) << "frame " << i + 1;
    }
  });
  s.run(&GameMain);
}

TEST(TitleMenu, CaptionsStandAboveTheBottomOfTheDisplayAsItIsNowTheButtonWhereSetUpPutIt) {
  scenario::Scenario s;
  auto seen = std::make_shared<std::vector<Seen>>();
  s.at(1, [](const rt::PresentedFrame&) { SetDisplayMode(800, 600, 32); });
  record(s, seen);
  clickPlay(s, 3);
  s.input.close(40);
  s.after([seen](const rt::HeadlessResult&) {
    const auto& v = *seen;
    ASSERT_GE(v.size(), 20u);
    const rt::SpriteItem* lit = v[1].frame.findSprite(5002);  // the pointer is over it
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->x, kButtonX) << "from the size stored at set-up";
    EXPECT_EQ(lit->y, kButtonY);
    EXPECT_EQ(v[2].gameStage, 2) << "the click at the stored place starts the game";
    int captions = 0;
    for (const Seen& f : v)
      for (const rt::TextItem& t : f.frame.texts)
        if (t.text.rfind("Loading: ", 0) == 0) {
          ++captions;
          EXPECT_EQ(t.x, 425) << t.text;
          EXPECT_EQ(t.y, 570) << t.text;
        }
    EXPECT_GT(captions, 5);
    const rt::TextItem* debug = v.back().frame.findText("X - Debug");
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->y, 500);
  });
  s.run(&GameMain);
}

// What the set-up leaves for the first title frame: the display, the text,
// the lights, fog, terrain and sky, every sound at its volume and the
// templates where they were loaded.
TEST(SetUp, TheFirstTitleFrameFindsTheDisplayWorldSoundsAndTemplatesSetUp) {
  scenario::Scenario s;
  s.input.close(2);
  s.at(1, [](const rt::PresentedFrame&) {
    const rt::Engine& e = rt::engine();
    EXPECT_EQ(e.display.width, 1024);
    EXPECT_EQ(e.display.height, 768);
    EXPECT_EQ(e.display.depth, 32);
    EXPECT_EQ(scenario::gameValue<int>("ScreenWidth"), 1024);
    EXPECT_EQ(scenario::gameValue<int>("ScreenHeight"), 768);
    EXPECT_EQ(scenario::gameValue<int>("CullCursor"), 3);
    EXPECT_EQ(e.display.title, "Valdrenmoor");
    EXPECT_EQ(e.display.windowX, 0);
    EXPECT_EQ(e.display.windowY, 0);
    EXPECT_DOUBLE_EQ(e.limiter.periodMs(), 15);
    EXPECT_TRUE(e.colorKeyOn);
    EXPECT_EQ(std::vector<int>(e.colorKey, e.colorKey + 3), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ(e.scene.backdrop, 1);
    EXPECT_EQ(e.text.font, "Elephant");
    EXPECT_EQ(e.text.size, 16);
    EXPECT_EQ(e.text.ink, 0xFFFFFF);

    struct Light {
      int number;
      float range;
      glm::vec3 colour;
      int shown;  // -1: not switched here
    };
    for (Light want : {Light{0, 50, {250, 128, 0}, 1}, Light{1, 250, {250, 128, 0}, 0},
                       Light{2, 250, {250, 128, 0}, 0}, Light{3, 50, {250, 64, 0}, -1}}) {
      const rt::LightState* l = e.lights.find(want.number);
      ASSERT_TRUE(l) << "light " << want.number;
      EXPECT_TRUE(l->spot) << "light " << want.number;
      EXPECT_EQ(l->inner, 360) << "light " << want.number;
      EXPECT_EQ(l->outer, 360) << "light " << want.number;
      EXPECT_EQ(l->range, want.range) << "light " << want.number;
      EXPECT_NEAR(glm::length(l->colour - want.colour / 255.0f), 0, 1e-3) << "light " << want.number;
      if (want.shown >= 0) {
        EXPECT_EQ(l->shown, want.shown == 1) << "light " << want.number;
      }
    }
    EXPECT_EQ(e.scene.ambientPercent, 50);
    EXPECT_FALSE(e.scene.fog);
    EXPECT_EQ(e.scene.fogDistance, 300);
    EXPECT_EQ(e.scene.fogColour, glm::vec3(0));

    const rt::Object* sky = e.objects.find(2);
    ASSERT_TRUE(sky);
    EXPECT_FALSE(sky->lit);
    EXPECT_EQ(sky->angles.y, 90);
    EXPECT_EQ(sky->scale, glm::vec3(30000));
    EXPECT_EQ(sky->addressMode, 3);
    EXPECT_EQ(sky->mipMode, 1);
    ASSERT_TRUE(e.objects.find(1));
    EXPECT_EQ(e.objects.find(1)->kind, rt::ObjectKind::Terrain);
    const rt::TerrainState& map = rt::terrainSystem(rt::engine()).terrains.at(1);
    EXPECT_EQ(map.heightmapFile, "Assets//map.bmp");
    EXPECT_EQ(map.scale, glm::vec3(3, 0.6f, 3));
    EXPECT_EQ(map.lightDirection, glm::vec3(1, -0.25f, 0));
    EXPECT_EQ(map.lightColour, glm::vec3(1, 0.5f, 0.78f));
    EXPECT_EQ(map.lightFactor, 0.5f);
    EXPECT_EQ(map.baseImage, 1);
    EXPECT_EQ(map.detailImage, 2);
    EXPECT_TRUE(map.built);
    rt::CollisionEntryView terrain;
    ASSERT_TRUE(rt::viewCollisionEntry(rt::collisionSystem(rt::engine()), 1, terrain));
    EXPECT_EQ(terrain.group, 10);
    EXPECT_EQ(terrain.shape, rt::CollisionShape::Polygons);

    // Sounds: every number loaded, these at their own volume, all others at full.
    const std::map<int, int> volumes = {{1, 80},  {55, 95}, {13, 95}, {14, 95}, {15, 80}, {16, 85},
                                        {17, 85}, {18, 85}, {20, 85}, {21, 85}, {22, 95}};
    for (int n = 1; n <= 60; ++n) {
      const rt::SoundState* sound = e.sounds.find(n);
      const bool used = (n >= 1 && n <= 28) || (n >= 30 && n <= 34) || n == 55;
      ASSERT_EQ(sound != nullptr, used) << "sound " << n;
      if (!used) continue;
      const auto v = volumes.find(n);
      EXPECT_EQ(sound->volume, v == volumes.end() ? 100 : v->second) << "sound " << n << ", " << sound->file;
    }
    EXPECT_NE(e.sounds.find(15)->file.find("heal.wav"), std::string::npos);

    // Templates at the origin, shown, with their textures and sizes.
    struct Template {
      int number, texture;
      float scale;
    };
    for (Template t : {Template{4015, 134, 8}, Template{4094, 0, 80}, Template{4010, 14, 100},
                       Template{4000, 64, 20}, Template{4011, 9, 100}, Template{4020, 77, 100},
                       Template{4021, 77, 100}}) {
      const rt::Object* o = e.objects.find(t.number);
      ASSERT_TRUE(o) << t.number;
      EXPECT_EQ(o->texture, t.texture) << t.number;
      EXPECT_EQ(o->scale, glm::vec3(t.scale)) << t.number;
      EXPECT_EQ(o->position, glm::vec3(0)) << t.number;
      EXPECT_TRUE(o->visible) << t.number;
    }
    EXPECT_FLOAT_EQ(e.objects.find(4094)->radius, 0.2f);
    for (int image : {1, 2, 5000, 5001, 5002, 5003}) EXPECT_TRUE(e.images.contains(image)) << image;
  });
  s.run(&GameMain);
}

TEST(MainLoop, DrawTurnShowsBackwardKindsTurnedWhileTheLogicKeepsTheirHeading) {
  // Every creature slot taken over by a stand-in of one kind, absent from the
  // creature loop (so nothing else turns it) but walked by the draw turn by
  // kind; 508's object is gone, as a removed creature's is.
  struct Creature {
    int number, kind;
    float heading;
    bool turned;
    bool exists = true;
  };
  static const Creature creatures[] = {
      {501, 1, 10, true},  {502, 0, 20, false}, {503, 3, 30, true},  {504, 4, 40, false},
      {505, 10, 50, true}, {506, 12, 60, false}, {507, 11, 70, true}, {508, 10, 0, true, false},
      {509, 4, 90, false}, {510, 11, 100, true}};
  constexpr int kCaption = 20;  // running frame after which a loading screen shows the logic's view
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(80);
  auto caption = std::make_shared<int>(0);
  onRunningFrames(s, [](const rt::PresentedFrame& f, int running) {
    if (running == 1) {
      ASSERT_LT(LastCreatureObject, 508) << "the stand-ins' numbers are taken";
      for (const Creature& c : creatures) {
        CreaturePresent[c.number - 501] = 0;
        CreatureKind[c.number - 501] = c.kind;
        if (!c.exists) continue;
        MakeObjectCube(c.number, 1);  // does nothing where a starting creature stands
        // Set inside the Sync, between the turn and the turn back.
        YRotateObject(c.number, c.heading + (c.turned ? 180.0f : 0.0f));
      }
      LastCreatureObject = 510;
      return;
    }
    for (const Creature& c : creatures) {
      if (!c.exists) continue;
      EXPECT_NEAR(ObjectAngleY(c.number), c.heading + (c.turned ? 180.0f : 0.0f), 1e-3)
          << "creature " << c.number << " of kind " << c.kind << " in frame " << f.index;
    }
    EXPECT_EQ(ObjectExist(508), 0) << "nothing is made for a removed creature";
    // The dungeon's first frame presents a loading screen from inside the world
    // script, before the turn: it shows the heading the logic works with.
    if (running == kCaption) InDungeon = 1;
  });
  s.every([caption](const rt::PresentedFrame& f) {
    if (!f.findText("Loading: enemies")) return;
    ++*caption;
    InDungeon = 0;
    for (const Creature& c : creatures) {
      if (c.exists) {
        EXPECT_NEAR(ObjectAngleY(c.number), c.heading, 1e-3) << "creature " << c.number << " of kind " << c.kind;
      }
    }
  });
  s.after([caption](const rt::HeadlessResult&) { EXPECT_EQ(*caption, 1); });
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
  auto before = std::make_shared<glm::vec3>();         // the follow camera's last place
  onRunningFrames(s, [last, before](const rt::PresentedFrame& f, int running) {
    if (running < deathFrame) return;
    if (running == deathFrame) {
      ASSERT_EQ(ObjectExist(1000), 1);
      DeathState = 1;
      // A fade under way keeps rising to full black, whatever else happens.
      FadeOut = 1;
      FadeAlpha = 250;
      *before = f.camera.position;
      return;
    }
    const int since = running - deathFrame;  // 1 in the first dead frame
    EXPECT_NEAR(ObjectFrame(1000), fallFrame(since), 1e-3) << "frame " << f.index;
    EXPECT_EQ(FadeAlpha, std::min(250 + since, 255)) << "frame " << f.index;
    EXPECT_EQ(f.findSprite(336)->alpha, std::min(250 + since, 255)) << "frame " << f.index;
    if (since == 1) {
      // 10 back from the follow camera, 15 above the ground under her, then the first 0.1 step.
      EXPECT_NEAR(f.camera.position.y, GroundHeight + 15, 0.11f);
      const float moved = std::hypot(f.camera.position.x - before->x, f.camera.position.z - before->z);
      EXPECT_GT(moved, 7.0f);
      EXPECT_LT(moved, 10.11f);
    }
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

TEST(MainLoop, KnockedOutHeroineFallsOnceTheCameraStaysAndTheFadeStopsAtTheRescue) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(150);
  constexpr int knockoutFrame = 10;
  auto camera = std::make_shared<glm::vec3>();
  onRunningFrames(s, [camera](const rt::PresentedFrame& f, int running) {
    if (running < knockoutFrame) return;
    if (running == knockoutFrame) {
      DeathState = 2;
      FadeOut = 1;
      FadeAlpha = 245;
      *camera = f.camera.position;
      return;
    }
    const int since = running - knockoutFrame;
    EXPECT_NEAR(ObjectFrame(1000), fallFrame(since), 1e-3) << "frame " << f.index;
    EXPECT_EQ(f.camera.position, *camera) << "frame " << f.index;
    // One step a frame until the world records the rescue past 252.
    EXPECT_EQ(FadeAlpha, std::min(245 + since, 253)) << "frame " << f.index;
    EXPECT_EQ(f.findSprite(336)->alpha, FadeAlpha) << "frame " << f.index;
  });
  s.run(&GameMain);
}

TEST(MainLoop, TheWakeUpWaitsForItsTimeThenAddsTheHealingOnce) {
  scenario::Scenario s;
  clickPlay(s, 2);
  s.input.close(60);
  constexpr int kSet = 10, kDue = 20;  // running frames; WakeUpTime is frame kDue's timer
  struct Seen {
    int running, health, selected, deathState, revive;
    glm::vec3 model;
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  onRunningFrames(s, [seen](const rt::PresentedFrame& f, int running) {
    if (running == kSet) {
      // Due in the frame whose timer is past WakeUpTime; the healing is added to what she has.
      Rescued = 1;
      WakeUpTime = f.timer + 15 * (kDue - kSet);
      PlayerHealth = 200;
      SelectedTarget = 503;
    }
    if (running == kDue + 3) PlayerHealth = 300;  // a second wake-up would add to this too
    if (running >= kSet)
      seen->push_back({running, PlayerHealth, SelectedTarget, DeathState, ReviveDone,
                       {ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000)}});
  });
  s.after([seen](const rt::HeadlessResult&) {
    ASSERT_GT(seen->size(), static_cast<std::size_t>(kDue - kSet + 6));
    for (const Seen& v : *seen) {
      if (v.running > kDue) break;
      EXPECT_EQ(v.revive, 0) << "not before the time has passed; running frame " << v.running;
      EXPECT_LT(v.health, 1000) << "running frame " << v.running;
      EXPECT_NE(v.model, glm::vec3(483, 3, 509)) << "running frame " << v.running;
    }
    const Seen& before = (*seen)[kDue - kSet];
    const Seen& wake = (*seen)[kDue - kSet + 1];
    EXPECT_EQ(wake.revive, 1);
    EXPECT_EQ(wake.deathState, 0);
    EXPECT_EQ(wake.selected, 1000);
    EXPECT_EQ(wake.model, glm::vec3(483, 3, 509));
    EXPECT_GE(wake.health, before.health + 1300) << "added, not set";
    EXPECT_LE(wake.health, before.health + 1301);
    for (std::size_t i = kDue - kSet + 4; i < seen->size(); ++i)
      EXPECT_LT((*seen)[i].health, 1000) << "once only; running frame " << (*seen)[i].running;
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
