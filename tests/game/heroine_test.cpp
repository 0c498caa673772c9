// The heroine as a player meets her: spawned by Play, walked, turned, jumped,
// hit and rooted, animated, followed by the camera, with far scenery culled,
// and a wake-up at the camp.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_files.h"
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/debug_overlay.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/flow/world_object.h"
#include "game/flow/world_script.h"
#include "game/interface/character_sheet.h"
#include "game/interface/targeting.h"
#include "game/player/animation.h"
#include "game/player/camera.h"
#include "game/player/effects.h"
#include "game/player/levels.h"
#include "game/player/melee.h"
#include "game/player/movement.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"
#include "harness.h"
#include "runtime/collision/collision_system.h"
#include "runtime/core/engine_state.h"

namespace {

using scenario::gameValue;
using scenario::Scenario;

constexpr int kButtonX = 462, kButtonY = 284;  // the Play button on 1024 x 768
constexpr int kClickFrame = 2;
constexpr int kW = 17, kS = 31, kA = 30, kD = 32, kSpace = 57, kTab = 15, kLeftShift = 42;
constexpr float kMeadowX = 176.7f, kMeadowZ = 83.4f;  // the start meadow, flat at 16.8
constexpr float kMeadowHeight = 16.8f;
// A flat stretch of the outpost basin at 3, away from the village: jumps and
// falls there stay clear of the terrain mesh, which is felt from 18 up.
constexpr float kBasinX = 505, kBasinZ = 455, kBasinHeight = 3;

bool isLoadingScreen(const rt::PresentedFrame& f) {
  for (const auto& t : f.texts)
    if (t.text.rfind("Loading: ", 0) == 0) return true;
  return false;
}

void clickPlay(Scenario& s) { s.input.mouse(1, kButtonX + 40, kButtonY + 10).click(kClickFrame, 1); }

// The presented frame of the first running frame: before it the Play pass and
// the world's first loading present their screens. Measured once.
int firstRunningFrame() {
  static const int frame = [] {
    // One file per process: ctest runs these tests side by side.
    const std::string file = test_support::tempFile("heroine_first_running_frame");
    Scenario s;
    clickPlay(s);
    s.input.close(80);
    auto found = std::make_shared<int>(0);
    s.every([found](const rt::PresentedFrame& f) {
      if (*found == 0 && GameStarted == 1 && !isLoadingScreen(f)) *found = f.index;
    });
    s.after([found, file](const rt::HeadlessResult&) { std::ofstream(file) << *found; });
    s.run(&GameMain);
    int n = 0;
    std::ifstream(file) >> n;
    EXPECT_GT(n, kClickFrame) << "no running frame after Play";
    return n;
  }();
  return frame;
}

// A run of the game with Play clicked, its frames counted from the first
// running frame (frame 1). No creature is selected (the targeting pass would
// turn the starting 0 into 1000).
class Play : public Scenario {
 public:
  Play() : base_(firstRunningFrame() - 1) {
    clickPlay(*this);
    before([] { SelectedTarget = 1000; });
  }
  Play& mouse(int frame, int x, int y) { return input.mouse(base_ + frame, x, y), *this; }
  Play& press(int frame, int button) { return input.press(base_ + frame, button), *this; }
  Play& release(int frame, int button) { return input.release(base_ + frame, button), *this; }
  Play& keyDown(int frame, int key) { return input.keyDown(base_ + frame, key), *this; }
  Play& keyUp(int frame, int key) { return input.keyUp(base_ + frame, key), *this; }
  Play& tap(int frame, int key, int frames = 2) { return input.tap(base_ + frame, key, frames), *this; }
  Play& close(int frame) { return input.close(base_ + frame), *this; }
  Play& at(int frame, scenario::FrameCheck check) { return Scenario::at(base_ + frame, std::move(check)), *this; }
  // Every running frame, with its index counted from the first.
  Play& every(scenario::FrameCheck check) {
    Scenario::every([base = base_, check](const rt::PresentedFrame& f) {
      if (f.index <= base) return;
      rt::PresentedFrame counted = f;
      counted.index -= base;
      check(counted);
    });
    return *this;
  }
  void run() const { Scenario::run(&GameMain); }

 private:
  int base_;
};

struct Pose {
  float x, y, z, angle;
};

Pose pose() {
  return {gameValue<float>("Player.PosX"), gameValue<float>("Player.PosY"), gameValue<float>("Player.PosZ"),
          gameValue<float>("Player.AngleY")};
}

// Stands her on the terrain at (x, z), facing `heading`, the model with her:
// between two frames, as a placement would.
void standAt(float x, float z, float heading) {
  const float y = GetTerrainGroundHeight(1, x, z);
  gameValue<float>("Player.PosX") = x;
  gameValue<float>("Player.PosY") = y;
  gameValue<float>("Player.PosZ") = z;
  gameValue<float>("Player.AngleY") = heading;
  PositionObject(1000, x, y, z);
  PlayerFalling = 0;
  JumpUntil = 0;
}

// The difference of two headings in degrees, in (-180, 180].
float turnBetween(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

const rt::Object& object(int n) {
  static const rt::Object missing;
  const rt::Object* o = rt::engine().objects.find(n);
  EXPECT_TRUE(o) << "object " << n;
  return o ? *o : missing;
}

glm::vec3 modelPosition() { return {ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000)}; }

// --- spawning ---------------------------------------------------------------------------

TEST(HeroineSpawn, PlaySpawnsHerWithHerObjectsAndStartingStatistics) {
  Play s;
  s.close(3);
  // The Play pass: the woodland screen (3), then her own three.
  s.Scenario::at(3, [](const rt::PresentedFrame&) { EXPECT_EQ(PlayerHealth, 0) << "no life before the spawn"; });
  const char* captions[] = {"Loading: playerObj", "Loading: playerWeapons", "Loading: spells"};
  for (int i = 0; i < 3; ++i)
    s.Scenario::at(4 + i, [caption = captions[i]](const rt::PresentedFrame& f) {
      EXPECT_TRUE(f.findText(caption)) << caption;
    });
  s.Scenario::at(5, [](const rt::PresentedFrame&) {
    EXPECT_FLOAT_EQ(gameValue<float>("Player.PosY"), 20.8f);
    EXPECT_EQ(modelPosition(), glm::vec3(176.7f, 21.3f, 83.4f)) << "the model half a unit higher";
  });
  s.at(1, [](const rt::PresentedFrame&) {
    EXPECT_EQ(gameValue<std::uint8_t>("Player.Spawned"), 1);
    EXPECT_FLOAT_EQ(gameValue<float>("Player.PosX"), 176.7f);
    EXPECT_FLOAT_EQ(gameValue<float>("Player.PosZ"), 83.4f);
    EXPECT_FLOAT_EQ(gameValue<float>("Player.AngleY"), 270);
    EXPECT_LT(gameValue<float>("Player.PosY"), 20.8f) << "falling from the spawn height";

    const rt::Object& model = object(1000);
    EXPECT_EQ(model.scale, glm::vec3(6));
    EXPECT_EQ(model.texture, 8);
    EXPECT_FLOAT_EQ(model.angles.y, 270);
    ASSERT_GT(model.limbRemoved.size(), 3u);
    EXPECT_TRUE(model.limbRemoved[3]);
    for (int image : {1098, 1099}) {
      const rt::Object& copy = object(image);
      EXPECT_EQ(copy.ghostMode, 0) << image;
      ASSERT_GT(copy.limbRemoved.size(), 3u);
      EXPECT_TRUE(copy.limbRemoved[3]) << image << " is copied after the limb is gone";
    }
    // Every companion is there. The sword and dagger show; the melee cone, the
    // shields (daggers are carried), the vines, the hit-text anchor and the
    // target ring (nothing selected) do not.
    for (int n : {1014, 1092, 1093, 1094, 1095, 1096, 1097, 1012, 1077, 1018}) object(n);
    for (int n : {1010, 1011}) EXPECT_TRUE(object(n).visible) << n;
    for (int n : {1001, 1025, 2025, 2026, 1032, 1333, 1083}) EXPECT_FALSE(object(n).visible) << n;
    EXPECT_EQ(object(1010).scale, glm::vec3(60));
    EXPECT_EQ(object(1011).scale, glm::vec3(55, 15, 55));
    EXPECT_EQ(object(1014).texture, 34);
    EXPECT_EQ(object(1025).texture, 633);
    EXPECT_EQ(object(1083).ghostMode, 0);
    EXPECT_EQ(object(1032).position, glm::vec3(-1000)) << "the vines wait far below the world";
    EXPECT_EQ(object(1010).glueTarget, 1000);
    EXPECT_EQ(object(1010).glueLimb, 2);
    EXPECT_EQ(object(1011).glueLimb, 35);
    EXPECT_EQ(object(1092).glueTarget, 1098);
    EXPECT_EQ(object(2026).glueTarget, 0) << "shields ride only while equipped";
    for (int image : {8, 23, 33, 34, 633, 647, 1032, 643, 645, 100, 101, 102, 103, 104, 105, 106})
      EXPECT_TRUE(rt::engine().images.contains(image)) << "image " << image;

    auto& cs = rt::collisionSystem(rt::engine());
    rt::CollisionEntryView entry;
    ASSERT_TRUE(rt::viewCollisionEntry(cs, 1000, entry));
    EXPECT_EQ(entry.shape, rt::CollisionShape::Sphere);
    EXPECT_EQ(entry.group, 1);
    EXPECT_TRUE(entry.scaling);
    EXPECT_FLOAT_EQ(model.radius, 4.5f);
    ASSERT_TRUE(rt::viewCollisionEntry(cs, 1001, entry));
    EXPECT_EQ(entry.shape, rt::CollisionShape::Polygons);
    EXPECT_EQ(entry.group, 0);

    struct Stat {
      const char* name;
      int value;
    };
    // DamageBase and DamageRange are 20 and 5 bare-handed, with the starting kit's bonuses on.
    for (Stat st : {Stat{"PlayerHealth", 1000}, {"PlayerMaxHealth", 1000}, {"PlayerMinHealth", 0},
                    {"PlayerMana", 1000}, {"PlayerMaxMana", 1000}, {"PlayerMinMana", 0}, {"PlayerLevel", 1},
                    {"PlayerXp", 0}, {"XpForNextLevel", 100}, {"DamageBase", 90}, {"DamageRange", 85},
                    {"CriticalMultiplier", 3}, {"PlayerArmour", 0}, {"DamageReduction", 0}, {"DodgeBonus", 0},
                    {"Gold", 10}, {"HealthRegenInterval", 1000}, {"ManaRegenInterval", 100}})
      EXPECT_EQ(gameValue<int>(st.name), st.value) << st.name;
    EXPECT_FLOAT_EQ(HpPotions, 2.0f);
    EXPECT_FLOAT_EQ(MpPotions, 12.0f);
    EXPECT_FLOAT_EQ(CameraHeight, 10.0f);
  });
  s.run();
}

TEST(HeroineSpawn, CompanionsFollowTheModelOneFrameBehind) {
  Play s;
  s.keyDown(6, kW).close(24);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  auto previous = std::make_shared<glm::vec3>();
  s.every([previous](const rt::PresentedFrame& f) {
    if (f.index >= 8) {
      const glm::vec3 m = *previous;
      EXPECT_EQ(object(1333).position, m + glm::vec3(0, 5, 0)) << "frame " << f.index;
      EXPECT_EQ(object(1012).position, m) << "frame " << f.index;
      EXPECT_EQ(object(1077).position, m + glm::vec3(0, 2, 0)) << "frame " << f.index;
      EXPECT_FLOAT_EQ(object(1077).anim.speed, 12000);
      EXPECT_EQ(object(1098).position, m + glm::vec3(2, 0, 2)) << "frame " << f.index;
      EXPECT_EQ(object(1099).position, m - glm::vec3(2, 0, 2)) << "frame " << f.index;
      EXPECT_FLOAT_EQ(object(1099).angles.y, gameValue<float>("Player.AngleY"));
      EXPECT_NE(modelPosition(), m) << "she walked on, frame " << f.index;
    }
    *previous = modelPosition();
  });
  // The images take her pose as it was when the step ran; the frame then advances alike.
  s.at(14, [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(ObjectFrame(1098), ObjectFrame(1000)); });
  s.run();
}

TEST(HeroineSpawn, TheShieldRidesInPlaceOfTheDaggersAndShowsOnlyAfterTheCooldown) {
  // Shield equipped from frame 15 under a running cooldown; daggers again from 45.
  constexpr int kShieldFrom = 15, kDaggersFrom = 45;
  Play s;
  s.close(50);
  auto cooldownEnd = std::make_shared<float>();
  s.at(kShieldFrom - 1, [cooldownEnd](const rt::PresentedFrame& f) {
    ShieldEquipped = 1;
    GlobalCooldownUntil = *cooldownEnd = static_cast<float>(f.timer + 300);
  });
  s.at(kDaggersFrom - 1, [](const rt::PresentedFrame&) { ShieldEquipped = 0; });
  s.every([cooldownEnd](const rt::PresentedFrame& f) {
    if (f.index < kShieldFrom) return;
    SCOPED_TRACE("frame " + std::to_string(f.index));
    const bool shield = f.index < kDaggersFrom;
    for (auto [n, carrier] : {std::pair{1025, 1000}, {2025, 1098}, {2026, 1099}}) {
      if (shield) {
        EXPECT_EQ(object(n).glueTarget, carrier) << n;
        EXPECT_EQ(object(n).glueLimb, 37) << n;
      }
      if (n != 1025 || !shield) {
        EXPECT_FALSE(object(n).visible) << n;
      }
    }
    if (shield) {
      EXPECT_EQ(object(1025).visible, *cooldownEnd < static_cast<float>(f.timer)) << "not while casting";
    }
    for (auto [n, carrier] : {std::pair{1011, 1000}, {1014, 1000}, {1093, 1098}, {1094, 1098}, {1096, 1099},
                              {1097, 1099}}) {
      if (shield) {
        EXPECT_FALSE(object(n).visible) << n;
      }
      EXPECT_EQ(object(n).glueTarget, carrier) << n;
      EXPECT_EQ(object(n).glueLimb, 35) << n;
    }
  });
  s.run();
}

// --- movement -------------------------------------------------------------------------------

struct MoveRow {
  const char* name;
  std::function<void(Play&)> input;  // from frame 6 on
  float dx, dz, turn;                            // per frame, heading 270 at the start
  char anim;
};

TEST(HeroineMovement, KeysAndMouseMoveAndTurnHerByFixedStepsPerFrame) {
  // Heading 270: W walks toward +x (against the look vector), S toward -x; a
  // strafe to the left (A) walks at heading + 90, here toward +z.
  const std::vector<MoveRow> rows = {
      {"W", [](Play& in) { in.keyDown(6, kW); }, 0.3f, 0, 0, 'a'},
      {"S", [](Play& in) { in.keyDown(6, kS); }, -0.1f, 0, 0, 'a'},
      {"W and S", [](Play& in) { in.keyDown(6, kW).keyDown(6, kS); }, 0.2f, 0, 0, 'a'},
      {"A", [](Play& in) { in.keyDown(6, kA); }, 0, 0, -3, 'a'},
      {"D", [](Play& in) { in.keyDown(6, kD); }, 0, 0, 3, 'a'},
      {"right button, mouse right",
       [](Play& in) {
         // Farther every frame: the turn stays 3 degrees.
         in.press(6, 2);
         for (int f = 6; f < 34; ++f) in.mouse(f, 100 + f * f / 2, 400);
       },
       0, 0, 3, 'z'},
      {"right button, mouse left",
       [](Play& in) {
         in.press(6, 2);
         for (int f = 6; f < 34; ++f) in.mouse(f, 900 - 5 * f, 400);
       },
       0, 0, -3, 'z'},
      {"right button and A", [](Play& in) { in.press(6, 2).keyDown(6, kA); }, 0, 0.1f, 0, 'c'},
      {"right button and D", [](Play& in) { in.press(6, 2).keyDown(6, kD); }, 0, -0.1f, 0, 'd'},
  };
  for (const MoveRow& row : rows) {
    SCOPED_TRACE(row.name);
    Play s;
    // A mouse-look frame at 10 leaves the pointer's last position at (600, 400).
    s.mouse(3, 600, 400).press(4, 2).release(5, 2);
    row.input(s);
    s.close(34);
    s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
    auto last = std::make_shared<Pose>();
    s.every([row, last](const rt::PresentedFrame& f) {
      const Pose now = pose();
      if (f.index >= 7) {
        EXPECT_NEAR(now.x - last->x, row.dx, 1e-4) << "frame " << f.index;
        EXPECT_NEAR(now.z - last->z, row.dz, 1e-4) << "frame " << f.index;
        EXPECT_NEAR(turnBetween(last->angle, now.angle), row.turn, 1e-3) << "frame " << f.index;
        EXPECT_EQ(AnimState, row.anim) << "frame " << f.index;
        EXPECT_NEAR(now.y, kMeadowHeight, 1e-4) << "on the ground, frame " << f.index;
      }
      *last = now;
    });
    s.run();
  }
}

TEST(HeroineMovement, FootstepsLoopFromTheSecondFrameOfWalkingUntilSheStops) {
  Play s;
  s.keyDown(6, kW).keyUp(16, kW).close(20);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  s.every([](const rt::PresentedFrame& f) {
    if (f.index < 5) return;
    auto has = [](const std::vector<int>& v) { return std::find(v.begin(), v.end(), 21) != v.end(); };
    EXPECT_EQ(has(f.soundsStarted), f.index == 7) << "frame " << f.index;
    EXPECT_EQ(SoundPlaying(21) == 1, f.index >= 7 && f.index < 16) << "frame " << f.index;
    if (f.index == 16) {
      EXPECT_TRUE(has(f.soundsStopped));
    }
  });
  s.run();
}

TEST(HeroineMovement, BothButtonsStrafeAndTurnTogether) {
  Play s;
  s.mouse(5, 600, 400).press(6, 1).press(6, 2).keyDown(6, kA).close(24);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  auto last = std::make_shared<Pose>();
  s.every([last](const rt::PresentedFrame& f) {
    const Pose now = pose();
    if (f.index >= 7) {
      // The strafe at the frame's heading, then the key turn.
      EXPECT_NEAR(now.x, NewXValue(last->x, last->angle + 90, 0.1f), 1e-4) << "frame " << f.index;
      EXPECT_NEAR(now.z, NewZValue(last->z, last->angle + 90, 0.1f), 1e-4) << "frame " << f.index;
      EXPECT_NEAR(now.angle, WrapValue(last->angle - 3), 1e-3) << "frame " << f.index;
    }
    *last = now;
  });
  s.run();
}

TEST(HeroineMovement, MouseDragsTheCameraHeightWithinItsBounds) {
  Play s;
  s.mouse(5, 500, 400).press(6, 2);
  // Down for 5 frames (up from 10: capped at once), then up for 40 frames.
  for (int f = 6; f < 11; ++f) s.mouse(f, 500, 400 + f);
  for (int f = 11; f < 51; ++f) s.mouse(f, 500, 400 - f);
  s.close(52);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  s.at(6, [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(CameraHeight, 9.99f); });
  s.at(10, [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(CameraHeight, 9.99f); });
  s.at(11, [](const rt::PresentedFrame&) { EXPECT_NEAR(CameraHeight, 9.69f, 1e-4); });
  s.at(14, [](const rt::PresentedFrame&) { EXPECT_NEAR(CameraHeight, 8.79f, 1e-4); });
  s.at(50, [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(CameraHeight, 0.01f); });
  s.run();
}

TEST(HeroineMovement, TabTogglesLockOnOnlyWithATargetAndLockOnFacesAndStrafes) {
  Play s;
  // Tab without a target, then a creature moved north of her is selected at
  // frame 20; Tab at 30 (off) and 40 (on); A held from 45; deselected at 60.
  s.tap(8, kTab).tap(24, kTab).tap(34, kTab).keyDown(39, kA).keyUp(49, kA).close(64);
  s.at(4, [](const rt::PresentedFrame&) { standAt(200, 90, 270); });
  s.at(10, [](const rt::PresentedFrame&) { EXPECT_EQ(gameValue<std::uint8_t>("Player.LockOnEnabled"), 1); });
  // The Minotaur Bodyguard stands still before the ambush, and targeting keeps its position.
  s.at(14, [](const rt::PresentedFrame&) {
    Creature().SpawnCreature(FourCharCode("MinB"), 200, kMeadowHeight, 110);
    SelectedTarget = LastCreatureObject;
    TargetX = 200;
    TargetY = kMeadowHeight;
    TargetZ = 110;
  });
  s.at(19, [](const rt::PresentedFrame&) {
    // Her front (the way W walks) is toward the creature.
    EXPECT_NEAR(WrapValue(gameValue<float>("Player.AngleY")), 180, 1e-3);
    EXPECT_EQ(WasFacingTarget, 1);
  });
  s.at(26, [](const rt::PresentedFrame&) { EXPECT_EQ(gameValue<std::uint8_t>("Player.LockOnEnabled"), 0); });
  s.at(36, [](const rt::PresentedFrame&) { EXPECT_EQ(gameValue<std::uint8_t>("Player.LockOnEnabled"), 1); });
  auto startX = std::make_shared<float>();
  s.at(39, [startX](const rt::PresentedFrame&) { *startX = gameValue<float>("Player.PosX"); });
  s.at(44, [startX](const rt::PresentedFrame&) {
    // Facing about heading 180, A strafes toward -x, 0.1 a frame, and she
    // keeps facing the creature as she goes.
    EXPECT_NEAR(gameValue<float>("Player.PosX") - *startX, -0.5f, 1e-3);
    EXPECT_EQ(AnimState, 'c');
    const glm::vec3 m = modelPosition();
    const float toTarget = std::atan2(TargetX - m.x, TargetZ - m.z) * 180 / 3.14159265f;
    EXPECT_NEAR(turnBetween(toTarget + 180, gameValue<float>("Player.AngleY")), 0, 1e-3);
  });
  s.at(54, [](const rt::PresentedFrame&) { SelectedTarget = 1000; });
  s.at(59, [](const rt::PresentedFrame&) {
    EXPECT_NEAR(WrapValue(gameValue<float>("Player.AngleY")), WrapValue(ObjectAngleY(1000)), 1e-3);
    EXPECT_EQ(WasFacingTarget, 0);
  });
  s.run();
}

struct FreezeRow {
  const char* name;
  std::function<void()> freeze;
  bool walkToggleRuns;
};

TEST(HeroineMovement, CooldownAndConversationStopHerWhileGravityGoesOn) {
  const std::vector<FreezeRow> rows = {
      {"global cooldown", [] { GlobalCooldownUntil = static_cast<float>(Timer() + 1200); }, true},
      {"conversation",
       [] {
         InDialogue = 1;
         DialogueSpeaker = 'b';  // Sir Rothwell's, left unanswered
       },
       false},
  };
  for (const FreezeRow& row : rows) {
    SCOPED_TRACE(row.name);
    Play s;
    // Mid-air at frame 20, frozen; every input held from 21.
    s.mouse(14, 600, 400).keyDown(15, kW).keyDown(15, kA).keyDown(15, kSpace).press(15, 2);
    for (int f = 15; f < 54; ++f) s.mouse(f, 600 + f, 400 + f);
    s.tap(24, kLeftShift).close(54);
    s.at(4, [](const rt::PresentedFrame&) { standAt(kBasinX, kBasinZ, 270); });
    s.at(14, [row](const rt::PresentedFrame&) {
      gameValue<float>("Player.PosY") = kBasinHeight + 5;
      row.freeze();
    });
    s.every([row](const rt::PresentedFrame& f) {
      if (f.index <= 14) return;
      const Pose p = pose();
      EXPECT_FLOAT_EQ(p.x, kBasinX) << "frame " << f.index;
      EXPECT_FLOAT_EQ(p.z, kBasinZ) << "frame " << f.index;
      EXPECT_FLOAT_EQ(p.angle, 270) << "frame " << f.index;
      EXPECT_FLOAT_EQ(CameraHeight, 10) << "frame " << f.index;
      EXPECT_EQ(JumpUntil, 0) << "frame " << f.index;
      if (f.index == 24) {
        EXPECT_EQ(MoveAnimFirst, row.walkToggleRuns ? 235 : 300);
      }
    });
    s.at(17, [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(gameValue<float>("Player.PosY"), kBasinHeight + 2); });
    s.at(20, [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(gameValue<float>("Player.PosY"), kBasinHeight); });
    s.run();
  }
}

// --- jumping and falling --------------------------------------------------------------------

TEST(HeroineJump, AFlatJumpRisesTwentyFourFramesAndLandsWithoutHarm) {
  Play s;
  // Space held for 100 frames: one jump.
  s.keyDown(14, kSpace).keyUp(114, kSpace).close(119);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kBasinX, kBasinZ, 270); });
  auto heights = std::make_shared<std::vector<float>>();
  s.every([heights](const rt::PresentedFrame& f) {
    if (f.index >= 13) heights->push_back(gameValue<float>("Player.PosY"));
    if (f.index == 14) {
      EXPECT_EQ(object(1000).anim.first, 190) << "the jump range from its first frame";
    }
  });
  s.after([heights](const rt::HeadlessResult&) {
    const std::vector<float>& h = *heights;  // h[0] is frame 13, h[k] the jump's k-th frame
    ASSERT_GT(h.size(), 100u);
    for (int k = 1; k <= 24; ++k) EXPECT_GT(h[k], h[k - 1]) << "rising in its frame " << k;
    EXPECT_NEAR(h[25], h[24], 1e-4) << "the top";
    EXPECT_LT(h[26], h[25]);
    EXPECT_NEAR(h[24] - h[0], 6, 1e-3);
    // Down again in its 49th frame, give or take the rounding of 49 float steps.
    EXPECT_GT(h[48], kBasinHeight + 0.4f);
    EXPECT_NEAR(h[49], kBasinHeight, 1e-3);
    for (std::size_t k = 50; k < h.size(); ++k) EXPECT_FLOAT_EQ(h[k], kBasinHeight) << "frame " << 13 + k;
    EXPECT_EQ(PlayerHealth, 1000);
  });
  s.run();
}

TEST(HeroineJump, AFlatJumpIsHarmlessAtALowerFrameRateToo) {
  // At 30 ms a frame the jump's 1050 ms end in the air and she falls the rest;
  // counted in milliseconds the landing would come more than 850 ms after the
  // jump began.
  Play s;
  s.stepMs = 30;
  s.tap(14, kSpace).close(94);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kBasinX, kBasinZ, 270); });
  auto landedAt = std::make_shared<int>(0);
  s.every([landedAt](const rt::PresentedFrame& f) {
    if (f.index > 19 && *landedAt == 0 && gameValue<float>("Player.PosY") == kBasinHeight) *landedAt = f.index;
  });
  s.after([landedAt](const rt::HeadlessResult&) {
    ASSERT_GT(*landedAt, 0);
    EXPECT_GT((*landedAt - 14) * 30, 850) << "long enough in milliseconds to have hurt";
    EXPECT_EQ(PlayerHealth, 1000);
  });
  s.run();
}

struct FallRow {
  float height;  // above the outpost ground when the jump starts
  bool jump;
  int damage;
};

TEST(HeroineJump, FallDamageDependsOnFramesInTheAirAndOnlyTheLargestApplies) {
  // The outpost basin lies at 3, well below the terrain mesh's height.
  // The count begins in the jump's 2nd frame; a landing more than 57, 80 or
  // 113 frames later costs 55, 333 or 666. The pairs of heights land in the
  // jump's frames 58 and 59, 81 and 82, 114 and 115: either side of each bound.
  const FallRow rows[] = {{2, true, 0},      {10, true, 55},    {30, true, 333},   {60, true, 666},
                          {60, false, 0},    {4.89f, true, 0},  {5.56f, true, 55}, {25.2f, true, 55},
                          {26.2f, true, 333}, {58.2f, true, 333}, {59.2f, true, 666}};
  for (const FallRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.height) + (row.jump ? " with a jump" : " without"));
    Play s;
    s.before([] { NextHealthTick = 1e9f; });  // no regeneration: the health shows the fall alone
    if (row.jump) s.tap(15, kSpace);
    s.close(194);
    s.at(4, [](const rt::PresentedFrame&) { standAt(kBasinX, kBasinZ, 270); });
    s.at(14, [row](const rt::PresentedFrame&) { gameValue<float>("Player.PosY") += row.height; });
    s.at(193, [row](const rt::PresentedFrame&) {
      EXPECT_FLOAT_EQ(gameValue<float>("Player.PosY"), kBasinHeight) << "landed";
      EXPECT_EQ(PlayerHealth, 1000 - row.damage);
    });
    s.run();
  }
}

TEST(HeroineJump, SpaceInTheAirJumpsAgainOnlyAfterTheJumpsTimeAndRearmsTheFallCount) {
  // A jump from 60 above the basin at frame 15 lasts 1050 ms: through frame 84.
  // There is no ground test, so a fresh press from frame 86 on jumps again in
  // mid-air; and every fresh press, jump or not, starts the fall count anew.
  struct Row {
    int press;     // the second press
    bool jumps;    // she rises in that frame
    int landedAt;  // the first frame back on the ground
    int damage;
  };
  // Alone the jump would cost 666 (landing in frame 130, 114 frames after its
  // count began in frame 16).
  for (Row row : {Row{30, false, 130, 333}, {85, false, 130, 0}, {86, true, 185, 333}}) {
    SCOPED_TRACE("second press at " + std::to_string(row.press));
    Play s;
    s.before([] { NextHealthTick = 1e9f; });  // no regeneration: the health shows the fall alone
    s.tap(15, kSpace).tap(row.press, kSpace).close(234);
    s.at(4, [](const rt::PresentedFrame&) { standAt(kBasinX, kBasinZ, 270); });
    s.at(14, [](const rt::PresentedFrame&) { gameValue<float>("Player.PosY") += 60; });
    auto y = std::make_shared<std::vector<float>>();
    s.every([y](const rt::PresentedFrame&) { y->push_back(gameValue<float>("Player.PosY")); });
    s.after([row, y](const rt::HeadlessResult&) {
      auto at = [&](int frame) { return (*y)[frame - 1]; };
      if (row.jumps)
        EXPECT_GT(at(row.press), at(row.press - 1));
      else
        EXPECT_LT(at(row.press) - at(row.press - 1), at(row.press - 1) - at(row.press - 2) + 1e-4f) << "no new lift";
      int landed = 0;
      for (int f = 16; f < 234 && landed == 0; ++f)
        if (at(f) == kBasinHeight) landed = f;
      EXPECT_EQ(landed, row.landedAt);
      EXPECT_EQ(PlayerHealth, 1000 - row.damage);
    });
    s.run();
  }
}

// --- ground -----------------------------------------------------------------------------------

TEST(HeroineGround, SheStandsOnTheTerrainBelowEighteenAndOnItsMeshAbove) {
  struct Row {
    const char* name;
    float x, z, drop;
    std::uint8_t dungeon;
    int flag;          // GroundHitFlag once she stands
    float drawnLower;  // the model below PosY
  };
  const Row rows[] = {
      {"meadow", kMeadowX, kMeadowZ, 0, 0, 10, 0},
      {"meadow, in the dungeon's lighting", kMeadowX, kMeadowZ, 0, 1, 10, 2.5f},
      {"plateau at 40", 710, 720, 4, 0, 1, 2.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Play s;
    s.close(54);
    s.at(4, [row](const rt::PresentedFrame&) {
      standAt(row.x, row.z, 270);
      gameValue<float>("Player.PosY") += row.drop;
      InDungeon = row.dungeon;
    });
    if (row.drop > 0)
      s.at(5, [](const rt::PresentedFrame&) {
        // Falling above 18 she is drawn 2.5 lower as well.
        EXPECT_EQ(PlayerFalling, 1);
        EXPECT_FLOAT_EQ(ObjectPositionY(1000), PlayerY);
        EXPECT_FLOAT_EQ(PlayerY + 2.5f, gameValue<float>("Player.PosY") + 1);
      });
    s.every([row](const rt::PresentedFrame& f) {
      if (f.index < 14) return;
      const float ground = GetTerrainGroundHeight(1, row.x, row.z);
      const float y = gameValue<float>("Player.PosY");
      EXPECT_EQ(PlayerFalling, 0) << "frame " << f.index;
      EXPECT_EQ(GroundHitFlag, row.flag) << "frame " << f.index;
      EXPECT_GE(y, ground) << "frame " << f.index;
      // On the mesh her probe rests a collision skin above the surface.
      EXPECT_LE(y, ground + 2.5f + 0.02f) << "frame " << f.index;
      if (row.flag == 10) {
        EXPECT_FLOAT_EQ(y, ground) << "frame " << f.index;
      }
      EXPECT_FLOAT_EQ(ObjectPositionY(1000), y - row.drawnLower) << "frame " << f.index;
    });
    s.run();
  }
}

TEST(HeroineGround, SheStandsOnSceneryAndSlidesAlongAWall) {
  Play s;
  // A low platform under her, and a wall 6 units east of the meadow point
  // running north-south; she walks north-east (heading 225: W goes +x, +z).
  s.before([] {
    MakeObjectBox(350, 10, 2, 10);
    PositionObject(350, 150, kMeadowHeight + 1, 120);
    SC_SetupObject(350, 9, 0);
    MakeObjectBox(351, 1, 12, 60);
    PositionObject(351, kMeadowX + 6, kMeadowHeight + 6, kMeadowZ + 20);
    SC_SetupObject(351, 9, 0);
  });
  s.keyDown(15, kW).keyUp(95, kW).close(124);
  s.at(4, [](const rt::PresentedFrame&) {
    standAt(150, 120, 270);
    gameValue<float>("Player.PosY") = kMeadowHeight + 6;
  });
  s.at(13, [](const rt::PresentedFrame&) {
    EXPECT_EQ(GroundHitFlag, 0) << "the platform, not the terrain";
    EXPECT_FLOAT_EQ(GroundHeight, PlayerY);
    EXPECT_GT(gameValue<float>("Player.PosY"), kMeadowHeight + 2) << "on top of it";
    EXPECT_EQ(PlayerFalling, 0);
  });
  s.at(14, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 225); });
  auto xs = std::make_shared<std::vector<Pose>>();
  s.every([xs](const rt::PresentedFrame& f) {
    if (f.index >= 14 && f.index <= 95) xs->push_back(pose());
  });
  s.after([xs](const rt::HeadlessResult&) {
    const std::vector<Pose>& p = *xs;
    ASSERT_EQ(p.size(), 82u);
    // The wall's west face is at x + 5.5; her sphere (2.5) keeps her off it.
    float most = 0;
    for (const Pose& q : p) most = std::max(most, q.x);
    EXPECT_LE(most, kMeadowX + 5.5f - 2.4f) << "never through the wall";
    EXPECT_GT(most, kMeadowX + 2.5f) << "she reached it";
    // Along it she keeps going north.
    EXPECT_GT(p.back().z - p[40].z, 0.4f * 0.2f * 40);
  });
  s.run();
}

TEST(HeroineGround, SheWalksOnFromWhereTheSpawnLandsHer) {
  Play s;
  s.keyDown(24, kW).close(55);
  auto start = std::make_shared<float>();
  s.at(24, [start](const rt::PresentedFrame&) { *start = gameValue<float>("Player.PosX"); });
  s.at(54, [start](const rt::PresentedFrame&) {
    EXPECT_GT(gameValue<float>("Player.PosX") - *start, 0.25f * 30) << "W walks her across the meadow";
  });
  s.run();
}

struct WallRow {
  const char* name;
  float x, z, heading;
  bool blocked;
};

TEST(HeroineGround, OuterWallStripsRollHerBackOnBothAxes) {
  const WallRow rows[] = {
      {"west", 16.2f, 300, 90, true},
      {"west, diagonally", 16.2f, 300, 45, true},
      {"west, standing on its bound", 16, 300, 0, true},
      {"west, just off its bound", 16.5f, 300, 0, false},
      {"east", 743.8f, 300, 270, true},
      {"south", 300, 43.2f, 0, true},
      {"north", 300, 751.8f, 180, true},
      {"dungeon", -2600, 347, 270, false},
  };
  for (const WallRow& row : rows) {
    SCOPED_TRACE(row.name);
    Play s;
    s.keyDown(6, kW).close(14);
    s.at(4, [row](const rt::PresentedFrame&) { standAt(row.x, row.z, row.heading); });
    s.at(13, [row](const rt::PresentedFrame&) {
      const Pose p = pose();
      if (row.blocked) {
        EXPECT_FLOAT_EQ(p.x, row.x);
        EXPECT_FLOAT_EQ(p.z, row.z);
      } else {
        EXPECT_NEAR(std::hypot(p.x - row.x, p.z - row.z), 8 * 0.3f, 1e-3);
      }
    });
    s.run();
  }
}

// --- damage and effects ---------------------------------------------------------------------------

struct HitRow {
  const char* name;
  int raw, armour;
  bool mirror;
  int roll;
  bool stoneskin, artifact;
  int loss;
};

TEST(HeroineDamage, HitsGoThroughArmourDodgeAndStoneskinIntoTheHitTexts) {
  const HitRow rows[] = {
      {"plain", 30, 0, false, 0, false, false, 30},
      {"armour", 30, 10, false, 0, false, false, 20},
      {"armour above the hit", 30, 40, false, 0, false, false, -10},
      {"armour to nothing", 10, 10, false, 0, false, false, 0},
      {"mirror image, roll -40", 30, 0, true, -40, false, false, 0},
      {"mirror image, roll 5", 30, 0, true, 5, false, false, 0},
      {"mirror image, roll -41", 30, 0, true, -41, false, false, 30},
      {"mirror image, roll 6", 30, 0, true, 6, false, false, 30},
      {"stoneskin", 30, 0, false, 0, true, false, 7},
      {"stoneskin, a small hit", 3, 0, false, 0, true, false, 0},
      {"stoneskin, artifact taken", 30, 0, false, 0, true, true, 30},
  };
  Play s;
  s.close(34);
  s.at(14, [&rows](const rt::PresentedFrame&) {
    for (const HitRow& row : rows) {
      SCOPED_TRACE(row.name);
      PlayerHealth = 1000;
      PlayerArmour = row.armour;
      MirrorImageUntil = row.mirror ? Timer() + 1 : Timer();
      CombatRoll = row.roll;
      StoneskinUntil = row.stoneskin ? Timer() + 1 : 0;
      ArtifactTaken = row.artifact ? 1 : 0;
      DamageReduction = 75;
      HitText1Active = 0;
      EXPECT_EQ(DamagePlayer(row.raw), 1000 - row.loss);
      EXPECT_EQ(PlayerHealth, 1000 - row.loss);
      EXPECT_EQ(HitText1Active, 1);
      EXPECT_EQ(HitText1Value, row.loss) << "0 is shown as a miss";
      EXPECT_FLOAT_EQ(HitText1Until, static_cast<float>(Timer() + 2000));
      EXPECT_EQ(DamageReduction, row.stoneskin && !row.artifact ? 75 : 0);
    }
    // Four hits at once: three texts, and the fourth still counts.
    PlayerArmour = 0;
    MirrorImageUntil = StoneskinUntil = 0;
    ArtifactTaken = 0;
    PlayerHealth = 1000;
    HitText1Active = HitText2Active = HitText3Active = 0;
    for (int raw : {31, 32, 33, 34}) DamagePlayer(raw);
    EXPECT_EQ(PlayerHealth, 1000 - 31 - 32 - 33 - 34);
    EXPECT_EQ(HitText1Value, 31);
    EXPECT_EQ(HitText2Value, 32);
    EXPECT_EQ(HitText3Value, 33);
    DebugOverlayOn = 1;
  });
  // Her debug lines show the first two channels.
  s.at(15, [](const rt::PresentedFrame& f) {
    ASSERT_TRUE(f.findText("pcDamage : "));
    ASSERT_TRUE(f.findText("pcDamage2 : "));
    const rt::TextItem* first = f.findText("31");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x, 110);
    EXPECT_EQ(first->y, 235);
    ASSERT_TRUE(f.findText("32"));
    EXPECT_EQ(f.findText("32")->y, 295);
    ASSERT_TRUE(f.findText("fHeight : "));
  });
  s.run();
}

TEST(HeroineEffects, ARootHoldsHerForItsTimeWithTheVinesShown) {
  Play s;
  constexpr int kRootFrame = 14;
  s.keyDown(9, kW).keyDown(24, kD).keyUp(34, kD).close(94);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  s.at(kRootFrame, [](const rt::PresentedFrame& f) {
    ApplyPlayerEffect(FourCharCode("rooz"), 9);
    ApplyPlayerEffect(0, 9);
    EXPECT_EQ(RootedUntil, 0) << "only 'root' does anything";
    ApplyPlayerEffect(FourCharCode("root"), 0.0015f);
    EXPECT_EQ(RootedUntil, f.timer + 1) << "the end time is truncated";
    ApplyPlayerEffect(FourCharCode("root"), 1.0f);
    EXPECT_EQ(RootedUntil, f.timer + 1000);
  });
  // The root takes hold after the next update and lasts through frame 86, the
  // last whose timer lies below its end: no step from frame 22 to 87.
  auto last = std::make_shared<Pose>();
  s.every([last](const rt::PresentedFrame& f) {
    const Pose now = pose();
    if (f.index > 9) {
      const bool held = f.index >= kRootFrame + 2 && f.index <= kRootFrame + 67;
      EXPECT_NEAR(std::hypot(now.x - last->x, now.z - last->z), held ? 0 : 0.3f, 1e-4) << "frame " << f.index;
      const bool vines = f.index >= kRootFrame + 1 && f.index <= kRootFrame + 66;
      EXPECT_EQ(object(1032).visible, vines) << "frame " << f.index;
      if (vines && f.index > kRootFrame + 1) {
        EXPECT_EQ(object(1032).position, modelPosition() - glm::vec3(0, 0.2f, 0)) << "at her feet, frame " << f.index;
      }
      if (!vines) {
        EXPECT_EQ(object(1032).position, glm::vec3(-1000)) << "frame " << f.index;
      }
    }
    // She still turns while rooted.
    if (f.index >= 25 && f.index < 34) {
      EXPECT_NEAR(now.angle - last->angle, 3, 1e-3) << "frame " << f.index;
    }
    *last = now;
  });
  s.run();
}

// --- animation ----------------------------------------------------------------------------------

struct AnimRow {
  const char* name;
  std::function<void(Play&)> input;  // from frame 14 on
  int speed, first, last;
};

TEST(HeroineAnimation, EachStateLoopsItsRangeAtItsSpeed) {
  const std::vector<AnimRow> rows = {
      {"idle", [](Play&) {}, 20, 209, 232},
      {"running", [](Play& in) { in.keyDown(14, kW); }, 40, 300, 318},
      {"turning", [](Play& in) { in.keyDown(14, kA); }, 40, 300, 318},
      {"strafing left", [](Play& in) { in.mouse(13, 500, 400).press(14, 2).keyDown(14, kA); }, 40, 260, 279},
      {"strafing right", [](Play& in) { in.mouse(13, 500, 400).press(14, 2).keyDown(14, kD); }, 40, 280, 299},
      {"jumping", [](Play& in) { in.tap(14, kSpace); }, 15, 190, 210},
  };
  // Jumps in the basin, clear of the terrain mesh; the rest on the meadow.
  for (const AnimRow& row : rows) {
    SCOPED_TRACE(row.name);
    Play s;
    row.input(s);
    s.close(26);
    const bool jump = row.first == 190;
    s.at(4, [jump](const rt::PresentedFrame&) {
      if (jump)
        standAt(kBasinX, kBasinZ, 270);
      else
        standAt(kMeadowX, kMeadowZ, 270);
    });
    auto frame = std::make_shared<float>();
    s.every([row, frame](const rt::PresentedFrame& f) {
      if (f.index < 14) return;
      // At the Sync the model shows the update's frame; it then advances by speed / 100.
      const rt::Animation& a = object(1000).anim;
      if (f.index >= 15) {
        EXPECT_EQ(a.mode, rt::Animation::Mode::Loop) << "frame " << f.index;
        EXPECT_FLOAT_EQ(a.speed, row.speed) << "frame " << f.index;
        EXPECT_EQ(a.first, row.first) << "frame " << f.index;
        EXPECT_EQ(a.last, row.last) << "frame " << f.index;
        EXPECT_GE(a.frame, row.first) << "frame " << f.index;
        EXPECT_LE(a.frame, row.last) << "frame " << f.index;
        if (f.index >= 16 && *frame + row.speed / 100.0f <= row.last) {
          EXPECT_NEAR(a.frame, *frame + row.speed / 100.0f, 1e-3) << "frame " << f.index;
        }
      }
      *frame = a.frame;
    });
    s.run();
  }
}

TEST(HeroineAnimation, SwingAndCastingStatesShowTheirRanges) {
  struct Row {
    char state;
    int speed, first, last;
  };
  Play s;
  s.close(16);
  s.at(14, [](const rt::PresentedFrame&) {
    Player heroine;
    for (Row row : {Row{'e', 71, 319, 355}, {'g', 81, 2580, 2607}, {'f', 75, 2523, 2552}, {'h', 40, 2608, 2640}}) {
      AttackAnimSpeed = row.state == 'h' ? 99 : row.speed;
      AnimState = row.state;
      heroine.UpdatePlayerAnimation();
      const rt::Animation& a = object(1000).anim;
      EXPECT_FLOAT_EQ(a.speed, row.speed) << row.state;
      EXPECT_EQ(a.first, row.first) << row.state;
      EXPECT_EQ(a.last, row.last) << row.state;
      EXPECT_FLOAT_EQ(a.frame, row.first) << row.state;
    }
  });
  s.run();
}

TEST(HeroineAnimation, IdleGoesOnFromAJumpFrameItShares) {
  struct Row {
    float frame;   // of the jump range when she lands
    float idleAt;  // where idle takes over
  };
  for (Row row : {Row{209.5f, 209.5f}, Row{200, 209}}) {
    SCOPED_TRACE(row.frame);
    Play s;
    s.tap(14, kSpace).close(74);
    s.at(4, [](const rt::PresentedFrame&) { standAt(kBasinX, kBasinZ, 270); });
    // Three Syncs advance it by 0.15 each; she lands in frame 69, still in the
    // jump pose, and idle follows in 70.
    s.at(61, [row](const rt::PresentedFrame&) { SetObjectFrame(1000, row.frame - 0.45f); });
    s.at(63, [row](const rt::PresentedFrame&) {
      EXPECT_EQ(object(1000).anim.first, 190);
      EXPECT_FLOAT_EQ(gameValue<float>("Player.PosY"), kBasinHeight);
    });
    s.at(64, [row](const rt::PresentedFrame&) {
      EXPECT_EQ(object(1000).anim.first, 209);
      EXPECT_NEAR(ObjectFrame(1000), row.idleAt, 1e-3);
    });
    s.at(65, [row](const rt::PresentedFrame&) { EXPECT_NEAR(ObjectFrame(1000), row.idleAt + 0.2f, 1e-3); });
    s.run();
  }
}

TEST(HeroineAnimation, LeftShiftShowsTheWalkRangeForItsOwnFrameOnly) {
  Play s;
  s.keyDown(14, kW).tap(19, kLeftShift, 5).close(29);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  auto last = std::make_shared<float>();
  s.every([last](const rt::PresentedFrame& f) {
    const float x = gameValue<float>("Player.PosX");
    if (f.index >= 16) {
      EXPECT_NEAR(x - *last, 0.3f, 1e-4) << "always at run speed, frame " << f.index;
      EXPECT_EQ(object(1000).anim.first, f.index == 19 ? 235 : 300) << "frame " << f.index;
      EXPECT_EQ(object(1000).anim.last, f.index == 19 ? 259 : 318) << "frame " << f.index;
    }
    *last = x;
  });
  s.run();
}

// --- camera and culling ---------------------------------------------------------------------------

TEST(HeroineCamera, TheFollowCameraEasesBehindHerAndStaysAboveTheGround) {
  Play s;
  // Standing still, heading 270: the follow point lies 12 toward -x, at her
  // height plus the camera height; later the height is dragged to its floor.
  s.mouse(63, 500, 400).press(64, 2);
  for (int f = 64; f < 114; ++f) s.mouse(f, 500, 400 - f);
  s.close(124);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  auto camera = std::make_shared<glm::vec3>();
  s.every([camera](const rt::PresentedFrame& f) {
    const glm::vec3 now = f.camera.position;
    const Pose p = pose();
    if (f.index >= 9 && f.index < 64) {
      const glm::vec3 target(p.x - 12, p.y + CameraHeight, p.z);
      const glm::vec3 eased = *camera + (target - *camera) / 6.0f;
      EXPECT_NEAR(glm::distance(now, eased), 0, 1e-3) << "a sixth of the way, frame " << f.index;
      // Looking at a point 5 above the drawn model.
      const glm::vec3 look(p.x, PlayerY + 5, p.z);
      const glm::vec3 d = look - now;
      EXPECT_NEAR(turnBetween(f.camera.angles.y, std::atan2(d.x, d.z) * 180 / 3.14159265f), 0, 0.05)
          << "frame " << f.index;
    }
    if (f.index == 63) {
      EXPECT_NEAR(glm::distance(now, glm::vec3(p.x - 12, p.y + 10, p.z)), 0, 0.01);
    }
    if (f.index >= 9) {
      EXPECT_GE(now.y, CameraGroundHeight + 2 - 1e-4) << "frame " << f.index;
      EXPECT_FLOAT_EQ(CameraGroundHeight, GetTerrainGroundHeight(1, camera->x, camera->z)) << "frame " << f.index;
    }
    if (f.index >= 104) {
      EXPECT_FLOAT_EQ(now.y, kMeadowHeight + 2) << "held 2 above the ground, frame " << f.index;
    }
    *camera = now;
  });
  s.run();
}

// The cut-scene camera of the ambush's opening conversation, and the bounds
// of when it runs: ambush phases 1 to 4, the story's conversation open, story
// step up to 7. Another conversation opened meanwhile keeps the follow camera.
TEST(HeroineCamera, TheAmbushConversationCirclesTheClearingAndClosesInOnlyAtFirst) {
  struct Window {
    int from;  // first frame of these settings (until the next window)
    int phase;
    std::uint8_t dialogue;
    int step;
    char speaker;
    bool cut;
  };
  static const Window windows[] = {
      {15, 3, 1, 7, 'd', true},  // 250 frames: 200 closing in, then circling only
      {265, 3, 1, 8, 'd', false}, {275, 5, 1, 0, 'd', false}, {285, 0, 1, 0, 'd', false},
      {295, 4, 1, 0, 'd', true},  // a second cut-scene only circles
      {305, 4, 0, 0, 'd', false}, {315, 1, 1, 0, 'd', true},
      {320, 2, 1, 7, 'a', false}, {325, 2, 1, 7, 'b', false}, {330, 2, 1, 7, 'd', true},
      {335, 0, 0, 0, 'z', false},
  };
  auto at = [](int frame) {
    const Window* w = nullptr;
    for (const Window& c : windows)
      if (frame >= c.from) w = &c;
    return w;
  };
  Play s;
  s.close(344);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  struct Seen {
    glm::vec3 camera{0};
    bool cut = false;
    int cutFrames = 0;
  };
  auto seen = std::make_shared<Seen>();
  s.every([at, seen](const rt::PresentedFrame& f) {
    const glm::vec3 now = f.camera.position;
    const Window* w = at(f.index);
    if (w) {
      SCOPED_TRACE("frame " + std::to_string(f.index));
      auto yawTo = [&](float x, float z) { return std::atan2(x - now.x, z - now.z) * 180 / 3.14159265f; };
      if (w->cut) {
        ++seen->cutFrames;
        EXPECT_NEAR(turnBetween(f.camera.angles.y, yawTo(128, 660)), 0, 0.01) << "looking at the clearing";
        if (seen->cut) {
          auto flat = [](glm::vec3 v) { return std::hypot(v.x - 128, v.z - 660); };
          const float closer = flat(seen->camera) - flat(now);
          const float moved = std::hypot(now.x - seen->camera.x, now.z - seen->camera.z);
          if (seen->cutFrames <= 200) {
            EXPECT_NEAR(closer, 0.2f, 0.01) << "closing in";
          } else {
            EXPECT_NEAR(closer, 0, 0.01) << "no longer closing in";
            EXPECT_NEAR(moved, 0.1f, 0.01) << "circling";
          }
        }
      } else {
        const Pose p = pose();
        const glm::vec3 eased = seen->camera + (glm::vec3(p.x - 12, p.y + CameraHeight, p.z) - seen->camera) / 6.0f;
        EXPECT_NEAR(glm::distance(now, eased), 0, 1e-3) << "the follow camera";
        EXPECT_NEAR(turnBetween(f.camera.angles.y, yawTo(p.x, p.z)), 0, 0.05) << "looking at her";
      }
      EXPECT_EQ(AmbushCameraFrames, std::min(seen->cutFrames, 200));
      seen->cut = w->cut;
    }
    seen->camera = now;
    // The settings for the next frame's camera.
    if (const Window* next = at(f.index + 1)) {
      AmbushPhase = next->phase;
      InDialogue = next->dialogue;
      StoryStep = next->step;
      DialogueSpeaker = next->speaker;
    }
  });
  s.run();
}

TEST(HeroineCamera, ScenerySquareShowsAndHidesByDistance) {
  struct Cube {
    int number;
    float dx, dz;
    bool shown;
  };
  static const Cube cubes[] = {{200, 300, 0, true},      {201, 300.5f, 0, false}, {202, 0, -300, true},
                               {203, 0, -300.5f, false}, {204, 299, 299, true},   {205, -301, 10, false},
                               {399, 0, 0, true},        {4, 10, 10, true}};
  Play s;
  s.keyDown(25, kW).keyUp(27, kW).keyDown(34, kS).keyUp(36, kS).close(44);
  s.at(4, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  s.at(14, [](const rt::PresentedFrame&) {
    const glm::vec3 m = modelPosition();
    for (const Cube& c : cubes) {
      MakeObjectCube(c.number, 1);
      PositionObject(c.number, m.x + c.dx, m.y, m.z + c.dz);
      HideObject(c.number);
    }
    MakeObjectCube(450, 1);
    HideObject(450);
    for (int marker : {1050, 1052, 301, 302, 700, 701, 702}) MakeObjectCube(marker, 1);
  });
  s.at(15, [](const rt::PresentedFrame&) {
    for (const Cube& c : cubes) EXPECT_EQ(object(c.number).visible, c.shown) << c.number;
    EXPECT_FALSE(object(450).visible) << "beyond 399 nothing is culled";
    for (int marker : {1050, 1052, 301, 302, 700, 701, 702, 1333, 1083}) EXPECT_FALSE(object(marker).visible) << marker;
    // A second walk in the same frame finds the cursor at its end, and one left beyond it stops at once.
    Player heroine;
    HideObject(200);
    heroine.CullObjects();
    EXPECT_FALSE(object(200).visible);
    CullCursor = 450;
    alarm(5);  // a walk that never ends kills the scenario instead of hanging it
    heroine.CullObjects();
    alarm(0);
    EXPECT_EQ(CullCursor, 450);
    CullCursor = 398;
    HideObject(399);
    heroine.CullObjects();
    EXPECT_TRUE(object(399).visible);
    EXPECT_FALSE(object(200).visible);
    ShowObject(200);
  });
  // Two steps toward +x bring 201 within 300; two back hide it again.
  s.at(27, [](const rt::PresentedFrame&) {
    EXPECT_TRUE(object(201).visible);
    EXPECT_FALSE(object(205).visible);
  });
  s.at(36, [](const rt::PresentedFrame&) { EXPECT_FALSE(object(201).visible); });
  // With a creature selected the target ring is left to targeting.
  s.at(38, [](const rt::PresentedFrame&) {
    SelectedTarget = 501;
    ShowObject(1083);
  });
  s.at(40, [](const rt::PresentedFrame&) {
    EXPECT_TRUE(object(1083).visible);
    // In the dungeon its model shows however far away it lies.
    EnemiesLoadingShown = 1;
    InDungeon = 1;
    DungeonObject = 205;
  });
  s.at(41, [](const rt::PresentedFrame&) { EXPECT_TRUE(object(205).visible); });
  s.run();
}

// --- the wake-up -------------------------------------------------------------------------------

TEST(HeroineWakeUp, SheWakesAtTheCampOnItsGroundWithTheWakeUpHeading) {
  Play s;
  s.close(64);
  constexpr int kKnockOut = 24, kWakeUp = 44;
  s.at(4, [](const rt::PresentedFrame&) {
    standAt(150, 660, 0);  // Rothgar's clearing, at 16.8
    // To her north, standing still before the ambush.
    Creature().SpawnCreature(FourCharCode("MinB"), 150, 16.8f, 670);
    SelectedTarget = LastCreatureObject;
    TargetX = 150;
    TargetY = 16.8f;
    TargetZ = 670;
  });
  s.at(kKnockOut, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(WasFacingTarget, 1);
    EXPECT_NEAR(WrapValue(gameValue<float>("Player.AngleY")), 180, 1e-3) << "facing the creature";
    DeathState = 2;
    Rescued = 1;
    WakeUpTime = f.timer + 15 * (kWakeUp - kKnockOut) - 1;
  });
  s.at(kWakeUp, [](const rt::PresentedFrame&) {
    EXPECT_EQ(DeathState, 0);
    EXPECT_EQ(modelPosition(), glm::vec3(483, 3, 509)) << "the model moves with her";
    EXPECT_FLOAT_EQ(ObjectAngleY(1000), 270) << "and turns with her";
  });
  s.every([](const rt::PresentedFrame& f) {
    if (f.index <= kWakeUp) return;
    EXPECT_FLOAT_EQ(gameValue<float>("Player.AngleY"), 270) << "frame " << f.index;
    EXPECT_FLOAT_EQ(GroundHeight, 3) << "the camp's ground, frame " << f.index;
    EXPECT_FLOAT_EQ(gameValue<float>("Player.PosY"), 3) << "frame " << f.index;
    EXPECT_EQ(modelPosition(), glm::vec3(483, 3, 509)) << "frame " << f.index;
  });
  s.run();
}

}  // namespace
