// Creatures as a player meets them: roaming round their spawn points and
// idling, noticing the heroine and giving up, shown by line of sight with
// their labels, plates and blips, the boss scene's overrides, and the attack:
// running, striking, its sounds and the hits it lands.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat_scenario.h"
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/dungeon_doors.h"
#include "game/player/melee.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"

namespace {

using namespace combat;
using world::object;

const int kRoam = FourCharCode("roam"), kAtk = FourCharCode("atk"), kIdle = FourCharCode("idle");
const int kDie = FourCharCode("die"), kEnc = FourCharCode("enc");

struct Range {
  int first, last;
  bool operator==(const Range&) const = default;
};
Range loopOf(int c) { return {object(c)->anim.first, object(c)->anim.last}; }
// A loop no behaviour plays: what stays when a behaviour starts none.
constexpr Range kUntouched = {7, 8};
void untouch(int c) { LoopObject(c, kUntouched.first, kUntouched.last); }

// Stands her model (only) where the next frame's creature loop will see it.
void heroineModelAt(float x, float y, float z) { PositionObject(1000, x, y, z); }

std::vector<int> legFlags(int c) {
  const int i = slot(c);
  return {RoamLeg1Started[i], RoamLeg2Started[i], RoamLeg3Started[i], RoamLeg4Started[i], RoamLeg5Started[i]};
}
std::vector<int> headings(int c) { return {RoamHeadings[slot(c)], RoamHeadings[slot(c)] + 5}; }
void setLegFlags(int c, int value) {
  const int i = slot(c);
  RoamLeg1Started[i] = RoamLeg2Started[i] = RoamLeg3Started[i] = RoamLeg4Started[i] = RoamLeg5Started[i] = value;
}

// --- roaming and idling -----------------------------------------------------------------------

// A Juvenile Lizard far from the heroine: five legs on fresh headings, then home.
TEST(Roaming, AJuvenileWalksItsLegsThenHomeAndStartsAgain) {
  constexpr int c = 501;
  const float homeX = 502, homeZ = 313;
  struct Seen {
    int timer;
    glm::vec3 at;
    float angle;
    std::vector<int> legs;
    int armed;
    float pauseUntil, legUntil;
    Range loop;
    float speed;
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  Fight run(260);
  // Leg 1: a pause of 500 ms and a leg of 1500; the headings are drawn for legs 3, 1, 2, 4, 5.
  run.s.before([] { queueRnd({0, 500, 30, 360, 90, 180, 270}); });
  // Legs 2 to 4 stand their whole leg (the pause lasts as long): the clock is moved on past them.
  // Leg 5 walks east while it drifts home.
  const std::vector<std::vector<int>> batches = {{500, 0, 11, 12, 13, 14, 15},
                                                 {500, 0, 21, 22, 23, 24, 25},
                                                 {500, 0, 31, 32, 33, 34, 35},
                                                 {0, 0, 41, 42, 43, 44, 90}};
  auto legsSeen = std::make_shared<int>(1);
  run.each([seen, legsSeen, batches](int, const rt::PresentedFrame& f) {
    const int i = slot(c);
    seen->push_back({f.timer, position(c), ObjectAngleY(c), legFlags(c), RoamLegArmed[i], RoamPauseUntil[i],
                     RoamLegUntil[i], loopOf(c), object(c)->anim.speed});
    const std::vector<int> flags = legFlags(c);
    const int legs = static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    // Legs 2 to 4 armed: past their time at once.
    if (legs > *legsSeen && legs >= 2 && legs <= 4) jumpClock(1000);
    *legsSeen = legs;
    // The next roam call arms the next leg: its draws come first in that frame.
    if (RoamLegArmed[i] == 0 && legs >= 1 && legs <= 4)
      for (int v : batches[legs - 1]) rt::engine().rndQueue.push_back(v);
  });
  run.s.after([seen, homeX, homeZ](const rt::HeadlessResult&) {
    ASSERT_EQ(seen->size(), 260u);
    const std::vector<Seen>& v = *seen;
    auto frame = [&v](int n) -> const Seen& { return v[n - 1]; };
    // Leg 1, armed in the first frame where it stands: the headings as drawn, 360 kept as 0.
    const int t1 = frame(1).timer;
    EXPECT_EQ(frame(1).legs, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(frame(1).pauseUntil, static_cast<float>(t1 + 500));
    EXPECT_FLOAT_EQ(frame(1).legUntil, static_cast<float>(t1 + 1500));
    EXPECT_FLOAT_EQ(frame(1).at.x, homeX);
    EXPECT_FLOAT_EQ(frame(1).at.z, homeZ);
    EXPECT_EQ(frame(1).loop, (Range{0, 0}));
    // It stands out the pause, then walks 0.1 a frame on heading 0 until the leg's end.
    for (int n = 2; n <= 101; ++n) {
      SCOPED_TRACE("running frame " + std::to_string(n));
      const bool walks = frame(n).timer > t1 + 500 && frame(n).timer < t1 + 1500;
      EXPECT_NEAR(frame(n).at.z - frame(n - 1).at.z, walks ? 0.1f : 0, 1e-4);
      EXPECT_FLOAT_EQ(frame(n).at.x, homeX);
      if (walks) {
        EXPECT_FLOAT_EQ(frame(n).angle, 0);
        EXPECT_EQ(frame(n).loop, (Range{0, 122}));
        EXPECT_FLOAT_EQ(frame(n).speed, 40);
      }
      // Neither walked nor unarmed at exactly the leg's end.
      EXPECT_EQ(frame(n).armed, frame(n).timer <= t1 + 1500 ? 1 : 0);
    }
    // Legs 2 to 5 follow one another, each armed the frame after the last one ended.
    int legs = 1;
    int leg5 = 0;
    for (int n = 102; n <= 260 && legs < 5; ++n) {
      const int now = std::count(frame(n).legs.begin(), frame(n).legs.end(), 1);
      if (now == legs + 1) {
        EXPECT_EQ(frame(n - 1).armed, 0) << "running frame " << n;
        legs = now;
        if (legs == 5) leg5 = n;
      }
    }
    ASSERT_EQ(legs, 5);
    const int t5 = frame(leg5).timer;
    // Then home: 0.1 a frame straight there, and while leg 5's walk is on, also 0.1 along its
    // heading, 90, which it faces.
    int arrived = 0;
    for (int n = leg5 + 1; n <= 260 && arrived == 0; ++n) {
      SCOPED_TRACE("running frame " + std::to_string(n));
      const glm::vec3 from = frame(n - 1).at;
      const glm::vec3 home(homeX, 0, homeZ);
      glm::vec3 toHome = home - from;
      toHome.y = 0;
      toHome = 0.1f * glm::normalize(toHome);
      const bool leg5Walks = frame(n).timer > t5 + 500 && frame(n).timer < t5 + 1000;
      const glm::vec3 step = frame(n).at - from;
      const bool inBox = homeX - 0.5f < from.x && from.x < homeX + 0.9f && homeZ - 0.5f < from.z &&
                         from.z < homeZ + 0.9f;
      if (inBox) arrived = n;
      if (!inBox) {
        EXPECT_NEAR(step.x, toHome.x + (leg5Walks ? 0.1f : 0), 1e-3);
        EXPECT_NEAR(step.z, toHome.z, 1e-3);
        EXPECT_EQ(frame(n).legs, (std::vector<int>(5, 1)));
        if (leg5Walks) {
          EXPECT_FLOAT_EQ(frame(n).angle, 90);
        }
      }
    }
    ASSERT_GT(arrived, 0) << "home within the run";
    EXPECT_GT(frame(arrived).timer, t5 + 1000) << "leg 5 is over before it comes home";
    // Arrival: the flags clear and the arrival pose starts; the next call arms leg 1 again.
    EXPECT_EQ(frame(arrived).legs, (std::vector<int>(5, 0)));
    EXPECT_EQ(frame(arrived).loop, (Range{0, 0}));
    EXPECT_EQ(frame(arrived + 1).legs, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(frame(arrived + 1).armed, 1);
  });
  // Every arming draws all five headings anew.
  auto legs = std::make_shared<int>(0);
  auto armings = std::make_shared<int>(0);
  run.each([legs, armings](int n, const rt::PresentedFrame&) {
    const std::vector<int> flags = legFlags(c);
    const int now = static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    if (now > *legs && ++*armings <= 5) {
      static const std::vector<std::vector<int>> drawn = {{0, 90, 30, 180, 270}, {12, 13, 11, 14, 15},
                                                          {22, 23, 21, 24, 25}, {32, 33, 31, 34, 35},
                                                          {42, 43, 41, 44, 90}};
      EXPECT_EQ(headings(c), drawn[now - 1]) << "leg " << now << ", running frame " << n;
    }
    *legs = now;
  });
  run.run();
}

// Called straight on creatures of each kind: the pause and leg times drawn at arming, the loops of
// arming, walking, walking home and arriving, the strict box of home, the dispatch, and idling.
TEST(Roaming, EachKindRoamsAndIdlesWithItsOwnTimesAndLoops) {
  struct Row {
    int c;
    const char* name;
    int pause, pauseSpread, leg, legSpread;
    Range arming, legWalk, walkHome, arrival, idle;
  };
  const Row rows[] = {
      {501, "Juvenile Lizard", 500, 500, 1000, 500, {0, 0}, {0, 122}, {0, 122}, {0, 0}, {0, 0}},
      {504, "Roaming Lizard", 5000, 5000, 10000, 5000, {0, 0}, {0, 122}, {0, 122}, {0, 0}, {0, 0}},
      {507, "Minotaur", 5000, 5000, 10000, 5000, {209, 232}, {235, 259}, {235, 259}, {209, 232}, {209, 232}},
      {508, "Human Bandit", 1000, 500, 1500, 1000, {377, 500}, {19, 41}, {19, 41}, {377, 500}, {377, 500}},
      {509, "Dwarven Bandit", 1000, 500, 1500, 1000, {74, 109}, {1, 13}, {1, 13}, {74, 109}, kUntouched},
      {510, "Minotaur Bodyguard", 5000, 5000, 10000, 5000, kUntouched, {235, 259}, kUntouched, {209, 232},
       {209, 232}},
  };
  Fight run(6);
  run.at(4, [](const rt::PresentedFrame&) {
    Creature spawner;
    spawner.SpawnCreature(FourCharCode("HBan"), 300, 0, 300);
    spawner.SpawnCreature(FourCharCode("DBan"), 320, 0, 300);
    spawner.SpawnCreature(FourCharCode("MinB"), 340, 0, 300);
  });
  run.at(5, [&rows](const rt::PresentedFrame&) {
    ASSERT_EQ(LastCreatureObject, 510);
    // The codes that run as 'roam': 'roam' itself, the 0 of a creature never given one, any other.
    const int states[] = {kRoam, 0, 0x12345678};
    int k = 0;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      const int c = row.c, i = slot(c);
      CreatureCursor = c;
      Creature behaviour;
      setLegFlags(c, 0);
      RoamLegArmed[i] = 0;
      const glm::vec3 at = position(c);
      // Arming: the longest pause and leg of the kind, standing in its arming pose at its old speed.
      untouch(c);
      SetObjectSpeed(c, 55);
      queueRnd({row.pauseSpread, row.legSpread, 1, 2, 3, 4, 5});
      const int t = Timer();
      behaviour.RunCreatureState(states[k++ % 3]);
      EXPECT_FLOAT_EQ(RoamPauseUntil[i], static_cast<float>(t + row.pause + row.pauseSpread));
      EXPECT_FLOAT_EQ(RoamLegUntil[i], static_cast<float>(t + row.leg + row.legSpread));
      EXPECT_EQ(legFlags(c), (std::vector<int>{1, 0, 0, 0, 0}));
      EXPECT_EQ(headings(c), (std::vector<int>{2, 3, 1, 4, 5}));
      EXPECT_EQ(loopOf(c), row.arming);
      EXPECT_FLOAT_EQ(object(c)->anim.speed, 55);
      EXPECT_EQ(position(c), at);
      // The pause over: a step of 0.1 on leg 1's heading, walking at speed 40.
      RoamPauseUntil[i] = static_cast<float>(t - 1);
      untouch(c);
      behaviour.CreatureRoam();
      EXPECT_EQ(loopOf(c), row.legWalk);
      EXPECT_FLOAT_EQ(object(c)->anim.speed, 40);
      EXPECT_FLOAT_EQ(ObjectAngleY(c), 2);
      // (The Minotaur stands thousands out, where a float's steps are coarser.)
      EXPECT_NEAR(glm::distance(position(c), at), 0.1f, 1e-3);
      // Leg 5 begun and its time up: a step home, 5 away on x.
      setLegFlags(c, 1);
      RoamLegUntil[i] = static_cast<float>(t - 1);
      placeCreature(c, CreatureHomeX[i] + 5, CreatureHomeZ[i]);
      untouch(c);
      SetObjectSpeed(c, 55);
      behaviour.CreatureRoam();
      EXPECT_EQ(loopOf(c), row.walkHome);
      EXPECT_FLOAT_EQ(object(c)->anim.speed, 40);
      EXPECT_NEAR(ObjectPositionX(c), CreatureHomeX[i] + 4.9f, 1e-4);
      EXPECT_EQ(legFlags(c), std::vector<int>(5, 1));
      // Home: the arrival pose, the flags cleared, and no leg armed in the same call.
      placeCreature(c, CreatureHomeX[i] + 0.3f, CreatureHomeZ[i] + 0.3f);
      untouch(c);
      behaviour.CreatureRoam();
      EXPECT_EQ(loopOf(c), row.arrival);
      EXPECT_EQ(legFlags(c), std::vector<int>(5, 0));
      behaviour.CreatureRoam();
      EXPECT_EQ(legFlags(c), (std::vector<int>{1, 0, 0, 0, 0})) << "the next call arms leg 1";
      // Idling: a standing loop, no move, no speed.
      PositionObject(c, at.x, at.y, at.z);
      untouch(c);
      SetObjectSpeed(c, 55);
      behaviour.RunCreatureState(kIdle);
      EXPECT_EQ(loopOf(c), row.idle);
      EXPECT_FLOAT_EQ(object(c)->anim.speed, 55);
      EXPECT_EQ(position(c), at);
    }
    // Home is a box strictly within 0.5 below and 0.9 above the spawn point on each axis.
    struct Box {
      float dx, dz;
      bool home;
    };
    const Box box[] = {{-0.5f, 0, false}, {-0.49f, 0, true}, {0.89f, 0, true},   {0.9f, 0, false},
                       {0, -0.5f, false}, {0, -0.49f, true}, {0, 0.89f, true},   {0, 0.9f, false}};
    CreatureCursor = 501;
    for (const Box& b : box) {
      SCOPED_TRACE(std::to_string(b.dx) + ", " + std::to_string(b.dz));
      setLegFlags(501, 1);
      PositionObject(501, CreatureHomeX[0] + b.dx, 17, CreatureHomeZ[0] + b.dz);
      Creature().CreatureRoam();
      EXPECT_EQ(legFlags(501), std::vector<int>(5, b.home ? 0 : 1));
    }
    // 'atk' runs the attack: far from her, the run loop.
    CreatureCursor = 504;
    Creature().RunCreatureState(kAtk);
    EXPECT_EQ(loopOf(504), (Range{150, 210}));
  });
  run.run();
}

// The fireball's target attacks while it flies and for 8000 ms after its last frame of flight, from
// afar; then it roams on from where its cycle stood.
TEST(Roaming, TheFireballsTargetAttacksForItsTimeThenRoamsOnWhereItWas) {
  constexpr int c = 501;
  struct Roam {
    std::vector<int> legs, headings;
    int armed;
    float pauseUntil, legUntil;
    bool operator==(const Roam&) const = default;
  };
  auto roamNow = [] {
    const int i = slot(c);
    return Roam{legFlags(c), headings(c), RoamLegArmed[i], RoamPauseUntil[i], RoamLegUntil[i]};
  };
  auto before = std::make_shared<Roam>();
  auto lastFlight = std::make_shared<int>();
  Fight run(30);
  run.at(20, [before, roamNow](const rt::PresentedFrame&) {
    ASSERT_EQ(AiState[slot(c)], kRoam);
    *before = roamNow();
    FireballTarget = c;
    FireballInFlight = 1;
  });
  run.at(25, [lastFlight](const rt::PresentedFrame&) {
    FireballInFlight = 0;
    *lastFlight = Timer();
  });
  // The next frame 5 ms before the end of the forced attack, the one after past it.
  run.at(26, [lastFlight](const rt::PresentedFrame&) {
    jumpClock(*lastFlight + 8000 - 5 - (Timer() + 15));
  });
  run.each([before, roamNow, lastFlight](int n, const rt::PresentedFrame& f) {
    if (n < 21 || n > 29) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    if (n <= 27) {
      EXPECT_EQ(AiState[slot(c)], kAtk);
      EXPECT_EQ(loopOf(c), (Range{150, 210})) << "running at her";
      EXPECT_EQ(roamNow(), *before) << "the attack leaves the roaming as it was";
    }
    if (n == 25) {
      EXPECT_FLOAT_EQ(ForcedAttackUntil[slot(c)], static_cast<float>(f.timer + 8000));
    }
    if (n == 28) {
      EXPECT_EQ(AiState[slot(c)], kRoam);
      // Its leg ended during the attack: this call walks nothing and unarms it.
      EXPECT_EQ(RoamLegArmed[slot(c)], 0);
      EXPECT_EQ(legFlags(c), before->legs);
    }
    if (n == 29) {
      std::vector<int> next = before->legs;
      next[std::count(next.begin(), next.end(), 1)] = 1;
      EXPECT_EQ(legFlags(c), next) << "the next leg";
      EXPECT_EQ(RoamLegArmed[slot(c)], 1);
    }
  });
  auto at28 = std::make_shared<glm::vec3>();
  run.at(27, [at28](const rt::PresentedFrame&) { *at28 = position(c); });
  run.at(28, [at28](const rt::PresentedFrame&) {
    EXPECT_FLOAT_EQ(ObjectPositionX(c), at28->x);
    EXPECT_FLOAT_EQ(ObjectPositionZ(c), at28->z);
  });
  run.run();
}

// --- awareness ---------------------------------------------------------------------------------

TEST(Awareness, CreaturesNoticeHerWithinFiftyHoldOnFiveSecondsAndGiveUpBeyondSeventy) {
  // The outpost basin, flat at 3 for 75 around her.
  constexpr float bx = kBasinX, bz = kBasinZ, by = kBasinY;
  // Where she stands as seen from each creature (player minus creature), and her height over its ground.
  struct Spot {
    int c;
    float dx, dz;
  };
  auto place = [](std::initializer_list<Spot> spots, float dy) {
    heroineModelAt(bx, by + dy, bz);
    for (const Spot& s : spots) placeCreature(s.c, bx - s.dx, bz - s.dz);
  };
  Fight run(16);
  run.at(2, [](const rt::PresentedFrame&) { standAt(bx, bz, 270); });
  auto notice = std::make_shared<int>();
  run.at(3, [place, notice](const rt::PresentedFrame&) {
    place({{501, 50, 50}, {502, 50.01f, 0}, {503, 0, -50.01f}, {504, -50, 50}, {507, 50, -50}}, 15);
    *notice = Timer() + 15;
  });
  run.at(4, [notice](const rt::PresentedFrame& f) {
    EXPECT_EQ(startedCount(f, 8), 2) << "the lizards' chase";
    EXPECT_EQ(startedCount(f, 10), 1) << "the Minotaur's war cry";
    for (int c : {501, 504, 507}) {
      EXPECT_EQ(AiState[slot(c)], kAtk) << c;
      EXPECT_EQ(AggroNoticed[slot(c)], 1) << c;
      EXPECT_FLOAT_EQ(AggroUntil[slot(c)], static_cast<float>(*notice + 5000)) << c;
    }
    for (int c : {502, 503}) {
      EXPECT_NE(AiState[slot(c)], kAtk) << c;
      EXPECT_EQ(AggroNoticed[slot(c)], 0) << c;
    }
  });
  // 15.01 above: no notice; 15 below: one.
  run.at(4, [place](const rt::PresentedFrame&) { place({{505, 20, 0}, {502, 50.01f, 0}, {503, 0, -50.01f}}, 15.01f); });
  run.at(5, [place](const rt::PresentedFrame& f) {
    EXPECT_FALSE(started(f, 8));
    EXPECT_NE(AiState[slot(505)], kAtk);
    place({{505, 20, 0}, {506, -20, 0}}, -15);
  });
  run.at(6, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(startedCount(f, 8), 2);
    EXPECT_EQ(AiState[slot(505)], kAtk);
    EXPECT_EQ(AiState[slot(506)], kAtk);
  });
  // Beyond 70 during the hold: still after her.
  run.at(6, [place](const rt::PresentedFrame&) { place({{501, 70.01f, 0}, {504, 0, -70.01f}, {507, -70.01f, 0}}, 0); });
  run.at(7, [](const rt::PresentedFrame&) {
    for (int c : {501, 504, 507}) EXPECT_EQ(AiState[slot(c)], kAtk) << c;
  });
  // The hold over: at 70 on an axis she is still chased; a little beyond, on x or z either way, not.
  run.at(7, [place](const rt::PresentedFrame&) {
    jumpClock(AggroUntil[slot(501)] - (Timer() + 15) + 1);
    place({{501, 70, 0}, {504, 0, -70}, {507, -70, 70}}, 0);
  });
  run.at(8, [](const rt::PresentedFrame&) {
    for (int c : {501, 504, 507}) EXPECT_EQ(AiState[slot(c)], kAtk) << c;
  });
  run.at(8, [place](const rt::PresentedFrame&) { place({{501, 70.01f, 0}, {504, 0, -70.01f}, {507, -70.01f, 0}}, 0); });
  run.at(9, [](const rt::PresentedFrame& f) {
    for (int c : {501, 504, 507}) {
      EXPECT_EQ(AiState[slot(c)], kRoam) << c;
      EXPECT_EQ(AggroNoticed[slot(c)], 0) << c;
    }
    EXPECT_FALSE(started(f, 8));
  });
  // Between 50 and 70 nothing changes; back within 50 a new notice and a new hold.
  run.at(9, [place](const rt::PresentedFrame&) { place({{501, 60, 0}}, 0); });
  run.at(10, [](const rt::PresentedFrame&) { EXPECT_EQ(AiState[slot(501)], kRoam); });
  run.at(10, [place, notice](const rt::PresentedFrame&) {
    place({{501, 0, -50}}, 0);
    *notice = Timer() + 15;
  });
  run.at(11, [notice](const rt::PresentedFrame& f) {
    EXPECT_EQ(startedCount(f, 8), 1);
    EXPECT_EQ(AiState[slot(501)], kAtk);
    EXPECT_FLOAT_EQ(AggroUntil[slot(501)], static_cast<float>(*notice + 5000));
  });
  run.run();
}

// --- display -----------------------------------------------------------------------------------

TEST(Display, ACreatureShowsOnceOnScreenWithAClearLineToHerAndHidesOffScreen) {
  constexpr float hx = 190, hz = kMeadowZ;
  constexpr int kWall = 450;
  auto put = [](float x) {
    placeCreature(501, x, hz);
    PositionObject(HpBarObject(501), x, kMeadowY + 4, hz);
  };
  auto wallAt = [](float z) {
    PositionObject(kWall, 200, kMeadowY, z);
    SC_UpdateObject(kWall);
  };
  Fight run(32);
  run.at(3, [put](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);  // the camera behind her, to the west
    put(150);
    MakeObjectBox(kWall, 1, 30, 30);
    SC_SetupObject(kWall, 9, 2);
  });
  run.at(20, [put, wallAt](const rt::PresentedFrame&) {
    EXPECT_EQ(ObjectInScreen(501), 0);
    wallAt(hz);
    put(210);
  });
  run.at(24, [wallAt](const rt::PresentedFrame&) { wallAt(300); });
  run.at(26, [wallAt](const rt::PresentedFrame&) { wallAt(hz); });
  run.at(29, [put](const rt::PresentedFrame&) { put(150); });
  run.each([put](int n, const rt::PresentedFrame&) {
    if (n < 10) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    // Hidden behind her; on screen behind the wall; shown once the line is clear, and then also
    // behind the wall; hidden again behind her.
    const bool shown = n >= 25 && n <= 29;
    EXPECT_EQ(object(501)->visible, shown);
    EXPECT_EQ(object(HpBarObject(501))->visible, shown);
    if (n >= 21 && n <= 28) {
      EXPECT_EQ(ObjectInScreen(501), 1);
    }
    // Held where it was put.
    if (n >= 20 && n < 29) put(210);
  });
  run.run();
}

TEST(Display, LabelsWithinTenPlatesOverTheKindAndBlipsWithin150) {
  constexpr float hx = kMeadowX, hz = kMeadowZ;
  Fight run(24);
  run.at(3, [](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);
    Creature().SpawnCreature(FourCharCode("HBan"), 300, 0, 300);  // 508
  });
  // Labels: the kind's name 40 px left of its plate and its rise above it, strictly within 10 of
  // her on x, z and in height, dead or alive.
  struct Label {
    float dx, dz, dy;
    bool dead, drawn;
  };
  static constexpr Label labels[] = {{9.99f, 0, 0, false, true}, {10, 0, 0, false, false},
                                     {0, -10, 0, false, false},  {0, 9.99f, 0, false, true},
                                     {-3, 0, 10, false, false},  {-3, 0, 9.99f, false, true},
                                     {9.99f, 0, 0, true, true}};
  for (int k = 0; k < 7; ++k) {
    auto plate = std::make_shared<glm::ivec2>();
    run.at(4 + 2 * k, [k, plate](const rt::PresentedFrame&) {
      const Label& l = labels[k];
      placeCreature(501, hx + l.dx, hz + l.dz);
      heroineModelAt(hx, kMeadowY - l.dy, hz);
      if (l.dead) CreatureHp[slot(501)] = 0;
      *plate = {ObjectScreenX(HpBarObject(501)), ObjectScreenY(HpBarObject(501))};
    });
    run.at(5 + 2 * k, [k, plate](const rt::PresentedFrame& f) {
      SCOPED_TRACE("label row " + std::to_string(k));
      EXPECT_EQ(textAt(f, "Juvenile Lizard", plate->x - 40, plate->y - 30) != nullptr, labels[k].drawn);
      EXPECT_EQ(f.findText("Juvenile Lizard") != nullptr, labels[k].drawn);
    });
  }
  // Plates: over the creature by its kind's height, as wide as its health's percent, turned to the camera.
  struct Plate {
    int c, hp;
    float height;
    int percent;
    const char* label;
    int rise;
  };
  static constexpr Plate plates[] = {{502, 625, 4, 52, "Juvenile Lizard", 30},
                                     {507, 1750, 8, 102, "Minotaur", 50},
                                     {508, 875, 6, 51, "Human Bandit", 36}};
  auto camera = std::make_shared<glm::vec3>();
  auto plateAt = std::make_shared<std::map<int, glm::ivec2>>();
  run.at(19, [camera, plateAt](const rt::PresentedFrame&) {
    placeCreature(501, hx + 40, hz + 40);
    float dz = -4;
    for (const Plate& p : plates) {
      placeCreature(p.c, hx + 4, hz + dz);
      CreatureHp[slot(p.c)] = p.hp;
      dz += 4;
    }
  });
  run.at(20, [camera, plateAt](const rt::PresentedFrame&) {
    *camera = rt::engine().camera.angles;
    for (const Plate& p : plates)
      (*plateAt)[p.c] = {ObjectScreenX(HpBarObject(p.c)), ObjectScreenY(HpBarObject(p.c))};
  });
  run.at(21, [camera, plateAt](const rt::PresentedFrame& f) {
    for (const Plate& p : plates) {
      SCOPED_TRACE(p.label);
      const rt::Object* plate = object(HpBarObject(p.c));
      // Where the creature stood before this frame's behaviour moved it.
      EXPECT_NEAR(plate->position.x, hx + 4, 0.35f);
      EXPECT_FLOAT_EQ(plate->position.y, kMeadowY + p.height);
      EXPECT_EQ(plate->scale, glm::vec3(static_cast<float>(p.percent), 100, 100));
      EXPECT_EQ(plate->angles, *camera);
      const glm::ivec2 at = (*plateAt)[p.c];
      EXPECT_TRUE(textAt(f, p.label, at.x - 40, at.y - p.rise));
    }
  });
  // Blips: where the minimap puts the creature, within 150 of her on each axis; frozen in the dungeon.
  // Measured from her model, where the next frame's loop finds it.
  auto blip504 = std::make_shared<glm::ivec2>();
  run.at(21, [blip504](const rt::PresentedFrame&) {
    const float x = ObjectPositionX(1000) + 150, z = ObjectPositionZ(1000) - 150;
    placeCreature(504, x, z);
    placeCreature(505, ObjectPositionX(1000) - 150, ObjectPositionZ(1000));
    *blip504 = {static_cast<int>(x / 4.21f) + 833, 190 - static_cast<int>(z / 4.21f)};
  });
  run.at(22, [blip504](const rt::PresentedFrame& f) {
    const rt::SpriteItem* blip = f.findSprite(MinimapBlip(504));
    ASSERT_TRUE(blip);
    EXPECT_EQ(blip->x, blip504->x);
    EXPECT_EQ(blip->y, blip504->y);
    EXPECT_EQ(blip->image, 245);
    EXPECT_TRUE(f.findSprite(MinimapBlip(505)));
    placeCreature(505, ObjectPositionX(1000) - 150.01f, ObjectPositionZ(1000));
  });
  run.at(23, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(f.findSprite(MinimapBlip(504)));
    EXPECT_FALSE(f.findSprite(MinimapBlip(505)));
    InDungeon = 1;
    placeCreature(504, hx + 400, hz);
    placeCreature(505, hx + 10, hz);
  });
  run.at(24, [blip504](const rt::PresentedFrame& f) {
    const rt::SpriteItem* blip = f.findSprite(MinimapBlip(504));
    ASSERT_TRUE(blip);
    EXPECT_EQ(blip->x, blip504->x);
    EXPECT_FALSE(f.findSprite(MinimapBlip(505)));
  });
  run.run();
}

// --- the behaviour overrides ---------------------------------------------------------------------

TEST(Overrides, TheBossPairWaitsForTheAmbushAndEveryoneRoamsWhileSheIsDown) {
  constexpr float hx = 140, hz = 650;
  Fight run(14);
  run.at(2, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(4, [](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);  // within 50 of the pair
    placeCreature(501, hx + 20, hz);
  });
  // Before the ambush they idle, and never notice her.
  for (int n : {6, 7}) {
    run.at(n, [](const rt::PresentedFrame&) {
      EXPECT_EQ(AiState[slot(508)], kIdle);
      EXPECT_EQ(AiState[slot(509)], kIdle);
      EXPECT_EQ(loopOf(508), (Range{377, 500}));
      EXPECT_EQ(loopOf(509), (Range{209, 232}));
      EXPECT_EQ(AggroNoticed[slot(508)] + AggroNoticed[slot(509)], 0);
      EXPECT_EQ(AiState[slot(501)], kAtk);
    });
  }
  run.at(6, [](const rt::PresentedFrame&) { AmbushPhase = 1; });
  // From its start they follow the encounter, a fireball at the Assailant notwithstanding.
  run.at(7, [](const rt::PresentedFrame&) {
    AmbushPhase = 2;
    FireballTarget = 508;
    FireballInFlight = 1;
  });
  run.at(8, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AiState[slot(508)], kEnc);
    EXPECT_EQ(AiState[slot(509)], kEnc);
    FireballInFlight = 0;
    BodyguardAttack = 1;
  });
  // The bodyguard's fight: he attacks, and falls in the frame a hit takes him below 0.
  run.at(9, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AiState[slot(508)], kEnc);
    EXPECT_EQ(AiState[slot(509)], kAtk);
    placeCreature(509, hx + 3, hz);
    CreatureHp[slot(509)] = 85;  // a hit of DamageBase, 90 with the starting kit
    DamageRange = 0;
    CombatRoll = 30;
    MeleeActive = 1;
  });
  run.at(10, [](const rt::PresentedFrame&) {
    EXPECT_EQ(CreatureHp[slot(509)], -5);
    EXPECT_EQ(AiState[slot(509)], kDie);
    EXPECT_EQ(XpAwarded[slot(509)], 0) << "the award comes a frame later";
    DeathState = 1;
  });
  // She is dead: all roam, the dying bodyguard too, and the Assailant idles.
  run.at(11, [](const rt::PresentedFrame&) {
    for (int c = 501; c <= 509; ++c) EXPECT_EQ(AiState[slot(c)], c == 508 ? kIdle : kRoam) << c;
    EXPECT_EQ(CreatureHp[slot(509)], 0);
  });
  run.run();
}

// --- the attack --------------------------------------------------------------------------------

TEST(Attack, ACreatureRunsAtHerFromAfarAndStrikesFromClose) {
  constexpr float px = 200, pz = kMeadowZ;
  // Where she stands from the lizard, held at (px, pz); and what it does in the next frame.
  struct Row {
    float dx, dz, dy;
    bool artifact;
    Range loop;
    int speed;  // 55: left as it was
    float step;
    int chasing;
  };
  constexpr Range run_ = {150, 210}, strike = {240, 331};
  static constexpr Row rows[] = {
      {20, 0, 0, false, run_, 55, 0.3f, 1},     // far: runs, and chases
      {8, 0, 0, false, run_, 55, 0.3f, 1},      // the middle, chasing: runs on
      {5, 0, 0, false, strike, 80, 0, 0},       // near: strikes in place at its strike speed
      {8, 0, 0, false, strike, 55, 0, 0},       // backed off into the middle: strikes on in place
      {0, -5, 0, false, strike, 80, 0, 0},      // near on z
      {20, 0, 0, false, run_, 55, 0.3f, 1},     // far again
      {3, 0, 6, false, run_, 55, 0.3f, 1},      // close by, 6 above: never near
      {-8, 0, 0, true, run_, 55, 1.3f, 1},      // the middle, chasing, with the Artifact
      {0, 20, 0, true, run_, 55, 0.3f, 1},      // far with the Artifact
  };
  Fight run(36);
  constexpr int kFirst = 4;
  for (int k = 0; k < 9; ++k) {
    run.at(kFirst + k, [k](const rt::PresentedFrame&) {
      const Row& r = rows[k];
      standAt(px + r.dx, pz + r.dz, 270);
      if (r.dy != 0) heroineModelAt(px + r.dx, kMeadowY + r.dy, pz + r.dz);
      placeCreature(501, px, pz);
      SetObjectSpeed(501, 55);
      ArtifactTaken = r.artifact ? 1 : 0;
    });
    run.at(kFirst + k + 1, [k](const rt::PresentedFrame&) {
      const Row& r = rows[k];
      SCOPED_TRACE("row " + std::to_string(k));
      EXPECT_EQ(AiState[slot(501)], kAtk);
      EXPECT_EQ(loopOf(501), r.loop);
      EXPECT_FLOAT_EQ(object(501)->anim.speed, static_cast<float>(r.speed));
      EXPECT_EQ(Chasing[slot(501)], r.chasing);
      const glm::vec3 step = position(501) - glm::vec3(px, kMeadowY, pz);
      EXPECT_NEAR(glm::length(step), r.step, 1e-4);
      if (r.step > 0) {
        EXPECT_NEAR(glm::dot(glm::normalize(step), glm::normalize(glm::vec3(r.dx, 0, r.dz))), 1, 1e-4);
      }
    });
  }
  // The other kinds' loops and strike speeds, close by and from afar.
  run.at(14, [](const rt::PresentedFrame&) {
    ArtifactTaken = 0;
    standAt(px, pz, 270);
    placeCreature(501, px + 40, pz + 40);
    CreatureHp[slot(501)] = 0;
    Creature spawner;
    spawner.SpawnCreature(FourCharCode("HBan"), 300, 0, 300);  // 508
    spawner.SpawnCreature(FourCharCode("DBan"), 320, 0, 300);  // 509
  });
  struct Kind {
    int c;
    Range run, strike;
    int speed, speedWithArtifact;
  };
  static constexpr Kind kinds[] = {{507, {300, 318}, {2523, 2552}, 40, 40},
                                   {508, {42, 61}, {130, 207}, 40, 80},
                                   {509, {15, 25}, {111, 191}, 40, 40}};
  auto near = [](float d) {
    placeCreature(507, px + d, pz);
    placeCreature(508, px, pz + d);
    placeCreature(509, px - d, pz);
    for (const Kind& k : kinds) SetObjectSpeed(k.c, 55);
  };
  run.at(15, [near](const rt::PresentedFrame&) { near(30); });
  run.at(16, [near](const rt::PresentedFrame&) {
    for (const Kind& k : kinds) {
      EXPECT_EQ(loopOf(k.c), k.run) << k.c;
      EXPECT_FLOAT_EQ(object(k.c)->anim.speed, 55) << k.c;
    }
    near(3);
  });
  run.at(17, [near](const rt::PresentedFrame&) {
    for (const Kind& k : kinds) {
      EXPECT_EQ(loopOf(k.c), k.strike) << k.c;
      EXPECT_FLOAT_EQ(object(k.c)->anim.speed, static_cast<float>(k.speed)) << k.c;
    }
    near(3);
    ArtifactTaken = 1;
  });
  run.at(18, [](const rt::PresentedFrame&) {
    for (const Kind& k : kinds)
      EXPECT_FLOAT_EQ(object(k.c)->anim.speed, static_cast<float>(k.speedWithArtifact)) << k.c;
  });
  run.run();
}

TEST(Attack, StrikesPlayTheirSoundsAndScheduleHitsThatLandAfterTheirDelays) {
  constexpr float hx = kMeadowX, hz = kMeadowZ;
  // Around her, close enough to strike and far enough apart not to push one another; the rest dead.
  struct Spot {
    int c;
    float dx, dz, quiet;  // a frame of its strike that plays and schedules nothing
  };
  static constexpr Spot spots[] = {{501, 3, 0, 250},    {504, -3, 0, 250}, {507, 0, 3, 2540},
                                   {508, 0, -3, 180},   {509, 3, 3, 180}};
  auto frames = std::make_shared<std::map<int, float>>();
  auto hold = [frames] {
    for (const Spot& s : spots) {
      placeCreature(s.c, hx + s.dx, hz + s.dz);
      auto it = frames->find(s.c);
      SetObjectFrame(s.c, it == frames->end() ? s.quiet : it->second);
    }
    frames->clear();
  };
  Fight run(48);
  run.at(3, [](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);
    Creature spawner;
    spawner.SpawnCreature(FourCharCode("HBan"), 300, 0, 300);  // 508
    spawner.SpawnCreature(FourCharCode("DBan"), 320, 0, 300);  // 509
    for (int c : {502, 503, 505, 506}) CreatureHp[slot(c)] = 0;
  });
  run.each([hold](int n, const rt::PresentedFrame&) {
    if (n >= 4) hold();
  });
  // Each step: the frame some creature shows next, and what is heard then.
  struct Sound {
    int c;
    float frame;
    int sound;  // 0: none
    int startByte;
  };
  static constexpr Sound sounds[] = {
      {501, 290.5f, 6, 100}, {504, 290.5f, 7, 100},  // two lizards bite in turn
      {501, 290.5f, 0, 0},                           // one bite a strike
      {501, 307, 0, 0},      {501, 290.5f, 6, 100},  // unlatched late in the strike
      {507, 2535.5f, 12, 0}, {507, 2536, 12, 0},     // close by, again while it plays
      {508, 135.5f, 27, 0},  {508, 136, 0, 0},       {508, 145.5f, 23, 0}, {508, 154.5f, 24, 0},
      {508, 175.5f, 25, 0},  {509, 135.5f, 27, 0},
  };
  constexpr int kSounds = 5, kRows = 13;
  for (int k = 0; k < kRows; ++k) {
    run.at(kSounds + k, [k, frames](const rt::PresentedFrame&) {
      (*frames)[sounds[k].c] = sounds[k].frame;
    });
  }
  // The each above runs after these acts within a frame: the frames set are applied there.
  for (int k = 0; k < kRows; ++k) {
    run.at(kSounds + k + 1, [k](const rt::PresentedFrame& f) {
      const Sound& s = sounds[k];
      SCOPED_TRACE("sound row " + std::to_string(k));
      for (int n : {6, 7, 12, 23, 24, 25, 27}) EXPECT_EQ(started(f, n), n == s.sound) << n;
      if (s.sound != 0) {
        EXPECT_EQ(rt::engine().sounds.find(s.sound)->startByte, s.startByte);
      }
    });
  }
  // In the middle zone a strike sound that still plays is not started again.
  run.at(18, [frames](const rt::PresentedFrame&) { (*frames)[507] = 2535.5f; });
  run.at(19, [frames](const rt::PresentedFrame& f) {
    EXPECT_TRUE(started(f, 12)) << "close by";
    ASSERT_EQ(SoundPlaying(12), 1);
    EXPECT_EQ(Chasing[slot(507)], 0);
    (*frames)[507] = 2535.5f;
  });
  run.each([](int n, const rt::PresentedFrame&) {
    if (n == 19) placeCreature(507, hx, hz + 8);
  });
  run.at(20, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(started(f, 12)) << "from the middle, while it plays";
    EXPECT_EQ(loopOf(507), (Range{2523, 2552}));
  });
  // Hits: a strike passing a hit frame schedules one, which lands after its delay, through
  // DamagePlayer, wherever she is by then.
  struct Hit {
    int c;
    float frame;
    bool artifact;
    int delay, rnd, damage;
    bool away;
  };
  static constexpr Hit hits[] = {
      {501, 241, false, 1500, 2, 32, true},    // a Juvenile Lizard, after she stepped away
      {504, 241, false, 1500, 20, 50, false},  // a Roaming Lizard
      {507, 2525, false, 900, 40, 110, false},
      {508, 141, false, 260, 10, 40, false},   // a Human Bandit's first blow
      {508, 169, true, 140, 4, 340, false},    // its third, while she carries the Artifact
      {509, 154, false, 280, 15, 45, false},   // a Dwarven Bandit's second
  };
  constexpr int kHits = 22;
  for (int k = 0; k < 6; ++k) {
    const int act = kHits + 4 * k;
    run.at(act, [k, frames](const rt::PresentedFrame&) {
      ArtifactTaken = hits[k].artifact ? 1 : 0;
      for (const Spot& s : spots) PendingHit[slot(s.c)] = 0, HitDueAt[slot(s.c)] = 0;
      (*frames)[hits[k].c] = hits[k].frame;
    });
    run.at(act + 1, [k](const rt::PresentedFrame& f) {
      const Hit& h = hits[k];
      SCOPED_TRACE("hit row " + std::to_string(k));
      EXPECT_EQ(PendingHit[slot(h.c)], 1);
      EXPECT_FLOAT_EQ(HitDueAt[slot(h.c)], static_cast<float>(f.timer + h.delay));
      // Just before it is due.
      jumpClock(h.delay - 15 - 1);
      if (h.away) standAt(hx - 40, hz, 270);
    });
    run.at(act + 2, [k](const rt::PresentedFrame&) {
      const Hit& h = hits[k];
      SCOPED_TRACE("hit row " + std::to_string(k));
      EXPECT_EQ(PendingHit[slot(h.c)], 1) << "not due yet";
      PlayerHealth = h.c == 507 ? 50 : 1000;
      queueRnd({h.rnd});
    });
    run.at(act + 3, [k](const rt::PresentedFrame&) {
      const Hit& h = hits[k];
      SCOPED_TRACE("hit row " + std::to_string(k));
      EXPECT_EQ(PendingHit[slot(h.c)], 0);
      // God mode holds her at 1 at least; not while she carries the Artifact.
      EXPECT_EQ(PlayerHealth, h.c == 507 ? 1 : 1000 - h.damage);
      if (h.away) standAt(hx, hz, 270);
    });
  }
  run.run();
}

TEST(Attack, ACreatureSlidesAlongAWallBetweenItAndHer) {
  constexpr float hx = 190, hz = kMeadowZ;
  constexpr int kWall = 450;
  auto path = std::make_shared<std::vector<glm::vec3>>();
  Fight run(60);
  run.at(3, [](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);
    placeCreature(501, hx + 25, hz);
    // A wall across its way, turned 45 degrees.
    MakeObjectBox(kWall, 1, 20, 60);
    PositionObject(kWall, hx + 15, kMeadowY, hz);
    YRotateObject(kWall, 45);
    SC_SetupObject(kWall, 9, 2);
    SC_UpdateObject(kWall);
  });
  run.each([path](int n, const rt::PresentedFrame&) {
    if (n >= 4) path->push_back(position(501));
  });
  run.s.after([path](const rt::HeadlessResult&) {
    ASSERT_GT(path->size(), 50u);
    // The wall's face runs along (1, 0, -1) through (hx + 15, hz): it never gets to its far side,
    // and it slides along it.
    for (const glm::vec3& p : *path) EXPECT_GT((p.x - (hx + 15)) - (p.z - hz), 0) << p.x << ", " << p.z;
    EXPECT_GT(std::abs(path->back().z - hz), 2) << "along the wall";
  });
  run.run();
}

}  // namespace
