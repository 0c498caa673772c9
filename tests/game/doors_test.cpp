// The dungeon doors as a player meets them: the dark-cavern notice at the cave
// without the lantern, the way in with it under the dungeon's lighting and the
// way back out, both as often as she likes; a conversation opened while she
// stands at the cave.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat_scenario.h"
#include "engine/engine.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/player/levels.h"
#include "game/player/player.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"
#include "game/story/thorin.h"
#include "runtime/core/engine_state.h"
#include "world_scenario.h"

namespace {

using combat::standAt;
using scenario::gameValue;
using world::object;

constexpr int kKey1 = 2, kKeyW = 17;
const char* const kNotice[] = {
    "Peeking into the cavern you realize it's far to dark and would result in you getting lost. You must ",
    "find some kind of light source before you enter"};

bool noticeShown(const rt::PresentedFrame& f) {
  const rt::SpriteItem* box = f.findPasted(3000);
  return box && box->x == 152 && box->y == 54 && combat::textAt(f, kNotice[0], 212, 104) &&
         combat::textAt(f, kNotice[1], 212, 124);
}

glm::vec2 heroine() { return {gameValue<float>("Player.PosX"), gameValue<float>("Player.PosZ")}; }

// --- without the lantern --------------------------------------------------------------------

// Where she stands, and whether that is at the cave: every bound counts as inside.
struct Spot {
  float x, z;
  bool inside;
};

TEST(DungeonDoors, WithoutTheLanternTheZonesBoundsRaiseTheNoticeAndNothingElse) {
  // Clear of the two invisible walls beside the cave, which would push her.
  static const Spot spots[] = {{664, 624, true},      {677, 624, true},      {668, 615, true},
                               {675, 633, true},      {664, 615, true},      {677, 633, true},
                               {663.99f, 624, false}, {677.01f, 624, false}, {668, 614.99f, false},
                               {675, 633.01f, false}};
  scenario::Scenario s;
  world::Play play(s);
  for (int i = 0; i < 10; ++i) {
    const Spot& p = spots[i];
    play.at(3 + 3 * i, [&p](const rt::PresentedFrame&) {
      AtCaveEntrance = 0;
      DialogueSpeaker = 'z';
      standAt(p.x, p.z, 90);
    });
    play.at(4 + 3 * i, [&p](const rt::PresentedFrame&) {
      SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.z));
      EXPECT_EQ(AtCaveEntrance, p.inside ? 1 : 0);
      EXPECT_EQ(DialogueSpeaker, p.inside ? 'c' : 'z');
      EXPECT_EQ(InDialogue, 0);
      EXPECT_EQ(InDungeon, 0);
      EXPECT_EQ(heroine(), glm::vec2(p.x, p.z)) << "no door";
      EXPECT_EQ(rt::engine().scene.ambientPercent, 50);
      EXPECT_FALSE(rt::engine().scene.fog);
    });
  }
  world::runUntil(s, play, 33);
}

// Walking east through the cave's zone: the notice from the frame after the
// first in it, W walking her on, gone the frame after she leaves.
TEST(DungeonDoors, WithoutTheLanternSheWalksThroughTheNotice) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    standAt(655, 624, 270);  // W walks her east
    world::key(kKeyW, true);
  });
  struct Seen {
    glm::vec2 at;
    std::uint8_t atCave, inDialogue;
    bool notice;
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  play.each([seen](int n, const rt::PresentedFrame& f) {
    if (n >= 3) seen->push_back({heroine(), AtCaveEntrance, InDialogue, noticeShown(f)});
  });
  s.after([seen](const rt::HeadlessResult&) {
    const std::vector<Seen>& v = *seen;
    int in = -1, out = -1;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const bool inside = v[i].at.x >= 664 && v[i].at.x <= 677;
      if (inside && in < 0) in = static_cast<int>(i);
      if (!inside && in >= 0 && out < 0) out = static_cast<int>(i);
    }
    ASSERT_GT(in, 0);
    ASSERT_GT(out, in + 20) << "she walked through";
    for (int i = 1; i < static_cast<int>(v.size()); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      EXPECT_EQ(v[i].atCave, i >= in && i < out ? 1 : 0);
      EXPECT_EQ(v[i].notice, i > in && i <= out) << "from the next frame, until the frame after she left";
      EXPECT_EQ(v[i].inDialogue, 0);
      EXPECT_GT(v[i].at.x - v[i - 1].at.x, 0.1f) << "walking on";
    }
  });
  world::runUntil(s, play, 120);
}

// --- with the lantern ------------------------------------------------------------------------

struct Lighting {
  int ambient;
  bool normalization, fog, light1, light2;
};
Lighting lighting() {
  const rt::Engine& e = rt::engine();
  return {e.scene.ambientPercent, e.scene.normalization, e.scene.fog, e.lights.find(1)->shown,
          e.lights.find(2)->shown};
}

// Into the dungeon at two corners of the entrance zone and out at two of the
// exit's: each door in the first frame in its zone, under its lighting, the
// maxima the levels raised kept, and "Loading: enemies" once in the run.
TEST(DungeonDoors, WithTheLanternSheGoesInAndOutAsOftenAsSheLikes) {
  struct Trip {
    float x, z;  // where she steps into the zone
    bool in;     // the entrance, or the exit
  };
  static const Trip trips[] = {{664, 615, true}, {-2582, 330, false}, {677, 633, true}, {-2508, 355, false}};
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    HasLantern = 1;
    // As the second level leaves her, hurt: its bonus already given.
    PlayerLevel = 2;
    Level2Applied = 1;
    PlayerMaxHealth = PlayerMaxMana = 1200;
    PlayerHealth = 700;
    PlayerMana = 300;
    DamageBase = 43;
    Gold = 77;
    SetObjectRadius(1098, 7.5f);  // marks the first mirror image
  });
  for (int i = 0; i < 4; ++i) {
    const Trip& t = trips[i];
    const int at = 5 + 10 * i;
    play.at(at, [&t](const rt::PresentedFrame&) {
      EXPECT_EQ(InDungeon, t.in ? 0 : 1) << "where the last trip left her";
      standAt(t.x, t.z, 0);
      PlayerHealth = 700;
    });
    play.at(at + 1, [&t, i](const rt::PresentedFrame&) {
      SCOPED_TRACE("trip " + std::to_string(i + 1));
      EXPECT_EQ(InDungeon, t.in ? 1 : 0) << "the other zone did not send her back";
      const glm::vec3 arrival = t.in ? glm::vec3(-2600, 10.5f, 347) : glm::vec3(660, 16.5f, 617);
      EXPECT_EQ(object(1000)->position, arrival) << "a new model at the arrival point";
      EXPECT_EQ(heroine(), glm::vec2(arrival.x, arrival.z));
      EXPECT_FLOAT_EQ(gameValue<float>("Player.AngleY"), 90);
      EXPECT_FLOAT_EQ(object(1000)->angles.y, 90);
      EXPECT_EQ(gameValue<std::uint8_t>("Player.Spawned"), 1);
      const Lighting l = lighting();
      EXPECT_EQ(l.ambient, t.in ? 20 : 50);
      EXPECT_EQ(l.normalization, t.in);
      EXPECT_EQ(l.fog, t.in);
      EXPECT_EQ(l.light1, t.in);
      EXPECT_EQ(l.light2, t.in);
      EXPECT_EQ(PlayerMaxHealth, 1200) << "kept through the door";
      EXPECT_EQ(PlayerMaxMana, 1200);
      EXPECT_EQ(PlayerHealth, 1200) << "and refilled";
      EXPECT_EQ(PlayerMana, 1200);
      EXPECT_EQ(PlayerLevel, 2);
      EXPECT_EQ(DamageBase, 43);
      EXPECT_EQ(Gold, 77);
      EXPECT_FLOAT_EQ(object(1098)->radius, 7.5f) << "the mirror images are not made again";
      EXPECT_TRUE(world::hasEntry(1000)) << "the new model's collision entry";
      EXPECT_EQ(AtCaveEntrance, 0);
    });
    // A few frames on she is where she arrived, and the lights stand beside her.
    play.at(at + 5, [&t](const rt::PresentedFrame&) {
      EXPECT_EQ(InDungeon, t.in ? 1 : 0);
      const glm::vec3 light = rt::engine().lights.find(1)->position;
      EXPECT_NEAR(light.x, ObjectPositionX(1000) + 2, 1e-3);
      EXPECT_NEAR(light.z, ObjectPositionZ(1000) - 2, 1e-3);
    });
  }
  // The title background shows for the frame of each door: the door comes
  // after the frame has hidden it, and the new model's loading screens show it.
  auto background = std::make_shared<std::vector<int>>();
  play.each([background](int n, const rt::PresentedFrame& f) {
    if (f.findSprite(5000)) background->push_back(n);
  });
  s.after([background](const rt::HeadlessResult&) {
    EXPECT_EQ(*background, (std::vector<int>{6, 16, 26, 36}));
  });
  auto enemies = std::make_shared<int>(0);
  s.every([enemies](const rt::PresentedFrame& f) {
    if (f.findText("Loading: enemies")) ++*enemies;
  });
  s.after([enemies](const rt::HeadlessResult&) { EXPECT_EQ(*enemies, 1) << "the first time inside only"; });
  world::runUntil(s, play, 50);
}

// --- a conversation at the cave ---------------------------------------------------------------

// Thorin's conversation opened while she stands at the cave without the
// lantern: it shows and closes on its reply; then the notice returns and she
// walks out of the zone.
TEST(DungeonDoors, AConversationOpenedAtTheCaveShowsAndClosesAndTheNoticeReturns) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) { standAt(666, 624, 90); });  // W walks her west, out
  play.at(4, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(noticeShown(f));
    ThorinTalkState = 1;
    DialogueSpeaker = 'a';
    InDialogue = 1;
    world::key(kKeyW, true);
  });
  for (int frame = 5; frame <= 12; ++frame)
    play.at(frame, [frame](const rt::PresentedFrame& f) {
      SCOPED_TRACE("running frame " + std::to_string(frame));
      EXPECT_EQ(DialogueSpeaker, 'a');
      EXPECT_TRUE(combat::textAt(f, "Let's go!", 212, 104));
      EXPECT_FALSE(noticeShown(f));
      EXPECT_EQ(AtCaveEntrance, 1);
      EXPECT_EQ(heroine(), glm::vec2(666, 624)) << "held while it is open";
    });
  play.at(12, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
  play.at(13, [](const rt::PresentedFrame&) {
    world::key(kKey1, false);
    EXPECT_EQ(DialogueSpeaker, 'z');
  });
  play.at(14, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(InDialogue, 0);
    EXPECT_EQ(DialogueSpeaker, 'c') << "back once it has closed";
    EXPECT_FALSE(noticeShown(f));
  });
  play.at(15, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(noticeShown(f));
    EXPECT_LT(heroine().x, 666) << "she walks again";
  });
  // Out of the zone within a few steps, and the notice gone a frame after.
  auto left = std::make_shared<int>(0);
  play.each([left](int n, const rt::PresentedFrame& f) {
    if (n < 15) return;
    if (*left == 0 && heroine().x < 664) *left = n;
    if (*left != 0 && n > *left) {
      EXPECT_FALSE(noticeShown(f)) << "running frame " << n;
      EXPECT_EQ(AtCaveEntrance, 0);
    }
  });
  s.after([left](const rt::HeadlessResult&) { EXPECT_GT(*left, 15) << "she never left the zone"; });
  world::runUntil(s, play, 40);
}

}  // namespace
