// The boss scene at Rothgar's clearing as a player meets it: the ambush's
// conversation, the Minotaur Bodyguard's fight with the two dwarf allies, the
// Unknown Assailant's walk, run and strike at Rothgar, and the boss fight's
// teleports, missiles and heal; the allies' modes.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat_scenario.h"
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/creatures/death.h"
#include "game/creatures/encounter.h"
#include "game/flow/world_object.h"
#include "game/flow/world_script.h"
#include "game/player/effects.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "interface_scenario.h"

namespace {

using namespace combat;
using scenario::gameValue;
using world::object;

constexpr int kKey1 = 2;
constexpr int kBoss = 508, kGuard = 509;  // after the seven starting creatures
constexpr int kRothgar = 54, kAlly56 = 56, kAlly66 = 66;

float turnBetween(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Where an object faces on the ground plane. Frame checks run inside the
// Sync, while the boss pair are drawn turned half round.
float heading(int n) {
  const float y = object(n)->angles.y;
  return n == kBoss || n == kGuard ? y - 180 : y;
}
float bearing(const glm::vec3& from, const glm::vec3& to) {
  return std::atan2(to.x - from.x, to.z - from.z) * 180 / 3.14159265f;
}
float flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
bool within(const glm::vec3& a, const glm::vec3& b, float d) {
  return std::abs(a.x - b.x) <= d && std::abs(a.z - b.z) <= d;
}

struct Loop {
  int first = 0, last = 0;
  float speed = 0, frame = 0;
};
Loop loopOf(int n) {
  const rt::Object* o = object(n);
  return o ? Loop{o->anim.first, o->anim.last, o->anim.speed, o->anim.frame} : Loop{};
}

// Anything at the places of a conversation's speaker, lines and first reply.
bool conversationDrawn(const rt::PresentedFrame& f) {
  for (const auto& t : f.texts)
    if ((t.x == 462 && t.y == 84) || (t.x == 212 && (t.y == 104 || t.y == 124 || t.y == 144 || t.y == 164)))
      return true;
  return false;
}

// The story's conversation answered as a player would: key 1 down for a frame
// as soon as a step with a reply shows, up for a frame.
void answerTheStory(world::Play& play, std::shared_ptr<bool> answering) {
  auto down = std::make_shared<bool>(false);
  play.each([down, answering](int, const rt::PresentedFrame&) {
    if (*down) {
      world::key(kKey1, false);
      *down = false;
      return;
    }
    const bool reply = StoryStep <= 3 || StoryStep == 5 || StoryStep == 7;
    if (*answering && DialogueSpeaker == 'd' && InDialogue == 1 && reply) {
      world::key(kKey1, true);
      *down = true;
    }
  });
}

// --- the cut-scene ---------------------------------------------------------------------

struct Seen {
  int n, timer, step, phase;
  std::uint8_t inDialogue;
  int sceneStage, guardStage;
  float w1, w2, attackUntil;
  int killed, ally56, ally66, bodyguardAttack;
  glm::vec3 boss, guard, a56, a66, roth, hero;
  float bossGround, guardGround;  // where the next frame's creature loop puts them
  float bossHeading, guardHeading, a56Heading, a66Heading;
  Loop bossLoop, guardLoop, a56Loop, a66Loop, rothLoop;
  std::vector<int> sounds;
  bool box, texts;
};

int count(const std::vector<int>& sounds, int s) {
  int n = 0;
  for (int v : sounds) n += v == s;
  return n;
}

TEST(Encounter, TheAmbushPlaysOutFromTheFirstLineToTheBodyguardsAttack) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(1400);
  // Into the ambush area in the frame the boss scene is placed; W held from
  // then on: nothing moves her while the story's conversation is open.
  play.at(1, [](const rt::PresentedFrame&) {
    standAt(150, 704, 0);
    JournalEntryTwoState = 1;
  });
  play.at(2, [](const rt::PresentedFrame&) { world::key(kW, true); });
  auto answering = std::make_shared<bool>(true);
  answerTheStory(play, answering);
  auto seen = std::make_shared<std::vector<Seen>>();
  auto closeAt = std::make_shared<int>(0);
  play.each([seen, answering, closeAt](int n, const rt::PresentedFrame& f) {
    if (n < 2) return;
    Seen v{};
    v.n = n;
    v.timer = f.timer;
    v.step = StoryStep;
    v.phase = AmbushPhase;
    v.inDialogue = InDialogue;
    v.sceneStage = BossSceneStage;
    v.guardStage = BodyguardStage;
    v.w1 = BodyguardWindow1Until;
    v.w2 = BodyguardWindow2Until;
    v.attackUntil = BossAttackUntil;
    v.killed = RothgarKilled;
    v.ally56 = AllyState[0];
    v.ally66 = AllyState[1];
    v.bodyguardAttack = BodyguardAttack;
    v.boss = position(kBoss);
    v.guard = position(kGuard);
    v.a56 = position(kAlly56);
    v.a66 = position(kAlly66);
    v.roth = position(kRothgar);
    v.bossGround = GetTerrainGroundHeight(1, v.boss.x, v.boss.z);
    v.guardGround = GetTerrainGroundHeight(1, v.guard.x, v.guard.z);
    v.hero = {gameValue<float>("Player.PosX"), 0, gameValue<float>("Player.PosZ")};
    v.bossHeading = heading(kBoss);
    v.guardHeading = heading(kGuard);
    v.a56Heading = heading(kAlly56);
    v.a66Heading = heading(kAlly66);
    v.bossLoop = loopOf(kBoss);
    v.guardLoop = loopOf(kGuard);
    v.a56Loop = loopOf(kAlly56);
    v.a66Loop = loopOf(kAlly66);
    v.rothLoop = loopOf(kRothgar);
    v.sounds = f.soundsStarted;
    v.box = f.findPasted(3000) != nullptr;
    v.texts = conversationDrawn(f);
    seen->push_back(v);
    if (BodyguardAttack == 1 && *closeAt == 0) {
      *answering = false;
      *closeAt = n + 4;
    }
    if (*closeAt == n) rt::engine().input.closeRequested = true;
  });
  s.after([seen](const rt::HeadlessResult& r) {
    ASSERT_FALSE(r.aborted) << r.abortMessage;
    ASSERT_GT(seen->size(), 700u) << "the scene never reached the bodyguard's attack";
    const std::vector<Seen>& v = *seen;
    auto first = [&](auto pred) {
      for (std::size_t i = 0; i < v.size(); ++i)
        if (pred(v[i])) return static_cast<int>(i);
      return -1;
    };
    // Steps 0 to 3: one a press; step 4 and the encounter come with the last.
    EXPECT_EQ(v[0].step, 0);
    EXPECT_EQ(v[0].phase, 1);
    const int four = first([](const Seen& s) { return s.step == 4; });
    ASSERT_GT(four, 0);
    EXPECT_EQ(v[four].phase, 2) << "in the frame of step 3's reply";
    EXPECT_EQ(v[four - 1].phase, 1);
    EXPECT_EQ(v[four - 1].step, 3);
    const int five = first([](const Seen& s) { return s.step == 5; });
    const int six = first([](const Seen& s) { return s.step == 6; });
    const int seven = first([](const Seen& s) { return s.step == 7; });
    const int attack = first([](const Seen& s) { return s.bodyguardAttack == 1; });
    ASSERT_GT(five, four);
    ASSERT_GT(six, five);
    ASSERT_GT(seven, six);
    ASSERT_GT(attack, seven);
    EXPECT_EQ(v[attack].step, 7) << "the reply closes and the step stays";

    // She stands where the ambush caught her, W held, until the reply of step 7
    // has closed the conversation; at steps 4 and 6 nothing is drawn, no box.
    for (int i = 0; i <= attack + 1; ++i) {
      SCOPED_TRACE("running frame " + std::to_string(v[i].n));
      EXPECT_EQ(v[i].inDialogue, i <= attack ? 1 : 0) << "cleared in the frame after the close";
      EXPECT_FLOAT_EQ(v[i].hero.x, 150);
      EXPECT_FLOAT_EQ(v[i].hero.z, 704);
      const bool silent = (i > four && i < five) || (i > six && i < seven);
      if (silent) {
        EXPECT_FALSE(v[i].box);
        EXPECT_FALSE(v[i].texts);
      } else {
        EXPECT_TRUE(v[i].box);
      }
    }
    EXPECT_GT(flat(v.back().hero, v[attack].hero), 0.5f) << "she walks once it has closed";

    // The bodyguard walks 0.2 a frame to 700 and stops in the first frame within 1 of it.
    const glm::vec3 point700(133, 17.4f, 657), point701(162, 17.4f, 670), point702(138, 17.4f, 664);
    const int arrives = first([](const Seen& s) { return s.guardStage == 1; });
    ASSERT_GT(arrives, four);
    EXPECT_EQ(v[four - 1].guardStage, 0);
    // The encounter starts in the frame after step 3's reply: the creatures and allies ran before it.
    EXPECT_EQ(v[four].guard, v[four - 1].guard);
    for (int i = four + 1; i <= arrives; ++i) {
      SCOPED_TRACE("bodyguard walking, running frame " + std::to_string(v[i].n));
      // A step along its facing, from the ground the creature loop put it on.
      const glm::vec3 from(v[i - 1].guard.x, v[i - 1].guardGround, v[i - 1].guard.z);
      EXPECT_NEAR(glm::distance(v[i].guard, from), 0.2f, 1e-3);
      EXPECT_LT(flat(v[i].guard, point700), flat(from, point700));
      // In the frame it arrives the fight begins: it turns to its first foe.
      if (i < arrives) {
        EXPECT_NEAR(turnBetween(v[i].guardHeading, bearing(v[i].guard, point700)), 0, 0.5f);
        EXPECT_EQ(v[i].guardLoop.first, 300);
        EXPECT_EQ(v[i].guardLoop.last, 318);
      }
      EXPECT_EQ(within(v[i].guard, point700, 1), i == arrives);
    }
    EXPECT_FLOAT_EQ(v[arrives].w1, static_cast<float>(v[arrives].timer + 3000));
    // Against ally 56 for 3000 ms (its end itself counts as over), then against
    // 66 until 3800 ms after the first window's last frame.
    const int turns = first([&](const Seen& s) { return s.guardStage == 1 && s.timer >= v[arrives].w1; });
    const int done = first([](const Seen& s) { return s.guardStage == 2; });
    ASSERT_GT(turns, arrives);
    ASSERT_GT(done, turns);
    EXPECT_FLOAT_EQ(v[turns].w2, static_cast<float>(v[turns - 1].timer + 3800));
    EXPECT_GT(static_cast<float>(v[done].timer), v[done].w2);
    EXPECT_LE(static_cast<float>(v[done - 1].timer), v[done].w2);
    int swings = 0;
    for (int i = arrives; i < done; ++i) {
      SCOPED_TRACE("bodyguard fighting, running frame " + std::to_string(v[i].n));
      EXPECT_NEAR(flat(v[i].guard, v[arrives].guard), 0, 1e-4) << "it stands";
      EXPECT_EQ(v[i].guardLoop.first, 2523);
      EXPECT_EQ(v[i].guardLoop.last, 2552);
      const glm::vec3 foe = i < turns ? v[i].a56 : v[i].a66;
      EXPECT_NEAR(turnBetween(v[i].guardHeading, bearing(v[i].guard, foe)), 0, 0.5f);
      const float frame = v[i].guardLoop.frame;
      EXPECT_EQ(count(v[i].sounds, 12), frame >= 2537 && frame <= 2539 ? 1 : 0) << "frame " << frame;
      swings += count(v[i].sounds, 12);
    }
    EXPECT_GT(swings, 20);
    // Standing by from the frame after its last.
    for (int i = done + 1; i < attack; ++i) {
      EXPECT_EQ(v[i].guardLoop.first, 209);
      EXPECT_NEAR(turnBetween(v[i].guardHeading, bearing(v[i].guard, v[i].roth)), 0, 0.5f);
    }

    // The Assailant walks 0.08 a frame to 701, waits there facing Rothgar, and
    // runs 0.3 a frame to him once the bodyguard is done.
    const int waits = first([](const Seen& s) { return s.sceneStage == 1; });
    ASSERT_GT(waits, four);
    for (int i = four + 1; i <= waits; ++i) {
      SCOPED_TRACE("assailant walking, running frame " + std::to_string(v[i].n));
      const glm::vec3 from(v[i - 1].boss.x, v[i - 1].bossGround, v[i - 1].boss.z);
      EXPECT_NEAR(glm::distance(v[i].boss, from), 0.08f, 1e-3);
      EXPECT_LT(flat(v[i].boss, point701), flat(from, point701));
      if (i < waits) {
        EXPECT_EQ(v[i].bossLoop.first, 19) << "in the frame it arrives it stands";
      }
      EXPECT_EQ(within(v[i].boss, point701, 1), i == waits);
    }
    const int runs = done + 1;  // it sees the stage a frame later: it moves before the bodyguard
    for (int i = waits + 1; i < runs; ++i) {
      SCOPED_TRACE("assailant waiting, running frame " + std::to_string(v[i].n));
      EXPECT_NEAR(flat(v[i].boss, v[waits].boss), 0, 1e-4);
      EXPECT_EQ(v[i].bossLoop.first, 377);
      EXPECT_EQ(v[i].bossLoop.last, 500);
      EXPECT_NEAR(turnBetween(v[i].bossHeading, bearing(v[i].boss, v[i].roth)), 0, 0.5f);
      EXPECT_EQ(v[i].step, 4);
    }
    for (int i = runs; i <= five; ++i) {
      SCOPED_TRACE("assailant running, running frame " + std::to_string(v[i].n));
      const glm::vec3 from(v[i - 1].boss.x, v[i - 1].bossGround, v[i - 1].boss.z);
      EXPECT_NEAR(glm::distance(v[i].boss, from), 0.3f, 1e-3);
      EXPECT_LT(flat(v[i].boss, v[i].roth), flat(from, v[i].roth));
      if (i < five) {
        EXPECT_EQ(v[i].bossLoop.first, 42) << "in the frame it arrives it stands";
      }
      EXPECT_EQ(within(v[i].boss, v[i].roth, 4), i == five) << "step 5 in the frame he reaches Rothgar";
      EXPECT_EQ(v[i].sceneStage, i == five ? 2 : 1);
    }

    // Step 6: the strike; the kick while silent; Rothgar falls past frame 144,
    // with the death sound once; step 7 follows 2000 ms later, facing her.
    const int kill = first([](const Seen& s) { return s.killed == 1; });
    ASSERT_GT(kill, six);
    int kicks = 0, deaths = 0;
    // The reply comes after the creature loop: the strike starts in the next frame.
    EXPECT_EQ(v[six].bossLoop.first, 377);
    for (int i = six + 1; i <= kill; ++i) {
      SCOPED_TRACE("strike, running frame " + std::to_string(v[i].n));
      EXPECT_EQ(v[i].bossLoop.first, 130);
      EXPECT_EQ(v[i].bossLoop.last, 146);
      const float frame = v[i].bossLoop.frame;
      if (count(v[i].sounds, 27)) {
        ++kicks;
        EXPECT_TRUE(frame > 138 && frame < 141) << frame;
      }
      EXPECT_EQ(v[i].killed == 1, frame > 144) << frame;
      EXPECT_FLOAT_EQ(v[i].attackUntil, static_cast<float>(v[i].timer + 2000));
    }
    EXPECT_EQ(kicks, 1);
    for (int i = six; i < static_cast<int>(v.size()); ++i) deaths += count(v[i].sounds, 30);
    EXPECT_EQ(deaths, 1) << "the dwarf death sound for Rothgar, once";
    EXPECT_EQ(count(v[kill].sounds, 30), 1);
    EXPECT_GT(static_cast<float>(v[seven].timer), v[kill].attackUntil);
    EXPECT_LE(static_cast<float>(v[seven - 1].timer), v[kill].attackUntil);
    for (int i = kill; i < attack; ++i) {
      SCOPED_TRACE("after the strike, running frame " + std::to_string(v[i].n));
      EXPECT_NEAR(turnBetween(v[i].bossHeading, bearing(v[i].boss, glm::vec3(150, 0, 704))), 0, 0.5f);
      if (i > kill) {
        EXPECT_EQ(v[i].bossLoop.first, 377);
      }
    }

    // The allies idle until the encounter, walk 0.2 a frame to 700 and 702,
    // fight facing 700 with their swings, and fall as the bodyguard's windows end.
    for (int i = 0; i <= four; ++i) {
      EXPECT_EQ(v[i].a56Loop.first, 74);
      EXPECT_FLOAT_EQ(v[i].a56Loop.speed, 27);
      EXPECT_EQ(v[i].a66Loop.first, 74);
      EXPECT_FLOAT_EQ(v[i].a66Loop.speed, 21);
      EXPECT_EQ(v[i].rothLoop.first, 291);
      EXPECT_FLOAT_EQ(v[i].rothLoop.speed, 25);
    }
    struct Ally {
      const char* name;
      glm::vec3 Seen::*at;
      float Seen::*heading;
      Loop Seen::*loop;
      int Seen::*state;
      glm::vec3 goal;
      int falls;  // the frame it falls in
    };
    // Ally 56 falls in the first frame past the window's end; ally 66 in the
    // frame after the bodyguard's last stage (they move before the creatures).
    const int falls56 = first([&](const Seen& s) { return static_cast<float>(s.timer) > v[arrives].w1; });
    const int falls66 = done + 1;
    const Ally allies[] = {{"ally 56", &Seen::a56, &Seen::a56Heading, &Seen::a56Loop, &Seen::ally56, point700, falls56},
                           {"ally 66", &Seen::a66, &Seen::a66Heading, &Seen::a66Loop, &Seen::ally66, point702, falls66}};
    for (const Ally& a : allies) {
      SCOPED_TRACE(a.name);
      const int fights = first([&](const Seen& s) { return s.*a.state == 1; });
      ASSERT_GT(fights, four);
      for (int i = four + 1; i <= fights; ++i) {
        SCOPED_TRACE("walking, running frame " + std::to_string(v[i].n));
        EXPECT_NEAR(glm::distance(v[i].*a.at, v[i - 1].*a.at), 0.2f, 1e-3) << "the arrival frame walks too";
        EXPECT_LT(flat(v[i].*a.at, a.goal), flat(v[i - 1].*a.at, a.goal));
        EXPECT_EQ((v[i].*a.loop).first, 15);
        // Tested where it stood before the frame's step.
        EXPECT_EQ(within(v[i - 1].*a.at, a.goal, 5), i == fights);
      }
      for (int i = fights + 1; i < static_cast<int>(v.size()); ++i) {
        SCOPED_TRACE("running frame " + std::to_string(v[i].n));
        EXPECT_EQ(v[i].*a.at, v[fights].*a.at) << "it stands";
        EXPECT_EQ(v[i].*a.state, i < a.falls ? 1 : 2);
        const Loop& l = v[i].*a.loop;
        if (i < a.falls) {
          EXPECT_EQ(l.first, 111);
          EXPECT_EQ(l.last, 191);
          EXPECT_NEAR(turnBetween(v[i].*a.heading, bearing(v[i].*a.at, point700)), 0, 0.5f);
        } else {
          EXPECT_EQ(l.first, l.frame > 248 ? 249 : 229);
          EXPECT_EQ(l.last, l.frame > 248 ? 249 : 250);
        }
      }
      EXPECT_EQ(count(v[a.falls].sounds, 30), 1) << "its death sound";
      EXPECT_EQ((v[a.falls].*a.loop).first, 229) << "from the fight frames: the death restarts";
      EXPECT_EQ((v.back().*a.loop).first, 249) << "holding its last pose";
    }
    // Each swing sound comes from an ally fighting in that sound's frame window.
    int swingSounds[2] = {0, 0};
    for (const Seen& f : v)
      for (int sound : {23, 24}) {
        if (!count(f.sounds, sound)) continue;
        ++swingSounds[sound - 23];
        bool explained = false;
        for (const auto& [state, l] : {std::pair{f.ally56, f.a56Loop}, std::pair{f.ally66, f.a66Loop}}) {
          const bool high = (l.frame > 118 && l.frame < 121) || (l.frame > 169 && l.frame < 172);
          const bool low = (l.frame > 132 && l.frame < 135) || (l.frame > 150 && l.frame < 154);
          explained = explained || (state == 1 && (sound == 23 ? high : low));
        }
        EXPECT_TRUE(explained) << "sound " << sound << ", running frame " << f.n;
      }
    EXPECT_GE(swingSounds[0], 2);
    EXPECT_GE(swingSounds[1], 2);
    // Rothgar falls once struck, and lies still.
    for (int i = kill + 1; i < static_cast<int>(v.size()); ++i) {
      EXPECT_FLOAT_EQ(v[i].rothLoop.speed, 20);
      EXPECT_EQ(v[i].rothLoop.first, v[i].rothLoop.frame > 248 ? 249 : 229);
    }
    EXPECT_EQ(v[kill + 1].rothLoop.first, 229) << "from his idle frames: restarted";
    EXPECT_EQ(v.back().rothLoop.first, 249);
  });
  s.run(&GameMain);
}


// --- the boss fight --------------------------------------------------------------------

// One frame of the fight as the heroine sees it.
struct FightFrame {
  int n, timer, hp, castUntil, rootedUntil, scriptedDefeat;
  float poseUntil, healUntil;
  std::uint8_t inFlight;
  glm::vec3 boss, missile, heal, hero;
  bool missileShown, healShown;
  Loop bossLoop, healLoop;
  std::vector<int> sounds;
  std::vector<int> hitTexts;  // the values of the hit texts started in this frame
};

// Her health is left to the game; the hits she takes show as her hit texts.
std::vector<int> hitTextsStarted(int timer) {
  std::vector<int> started;
  const struct {
    std::uint8_t active;
    int value;
    float until;
  } channels[] = {{HitText1Active, HitText1Value, HitText1Until},
                  {HitText2Active, HitText2Value, HitText2Until},
                  {HitText3Active, HitText3Value, HitText3Until}};
  for (const auto& c : channels)
    if (c.active == 1 && c.until == static_cast<float>(timer + 2000)) started.push_back(c.value);
  return started;
}

// The fight's phases, each brought on by setting his health between frames:
// the first teleport and its missile, the heal, the second teleport after the
// heal, his fall during the second missile's flight and his revival.
TEST(Encounter, TheBossFightTeleportsHealsAndSendsItsMissilesByHisHealth) {
  // Within 50 of both teleport points, so that he always has her in view.
  constexpr float kHeroX = 134, kHeroZ = 663;
  constexpr int kLast = 290;
  Fight run(kLast);
  auto hp = [](int value) { return [value](const rt::PresentedFrame&) { CreatureHp[slot(kBoss)] = value; }; };
  auto jump = [](double ms) { return [ms](const rt::PresentedFrame&) { jumpClock(ms); }; };
  run.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(2, [](const rt::PresentedFrame&) {
    // The fight as the story starts it; the bodyguard out of the way.
    CreaturePresent[slot(kGuard)] = 0;
    AmbushPhase = 2;
    BossFightActive = 1;
    standAt(kHeroX, kHeroZ, 90);
    placeCreature(kBoss, kHeroX - 30, kHeroZ);
    CreatureHp[slot(kBoss)] = 4001;
  });
  run.at(6, hp(4000));
  run.hold(kW, 9, 20);  // rooted by the charge: W moves her nowhere
  run.at(20, jump(4900));
  run.at(100, jump(3000));  // past the pose
  run.at(110, hp(1251));
  run.at(114, hp(1250));
  run.at(120, hp(2000));  // during the heal: no teleport yet
  run.at(130, jump(3000));
  run.at(140, hp(2001));
  run.at(144, hp(2000));
  run.at(148, jump(5200));
  run.at(154, hp(0));  // he falls with the missile in the air
  run.at(170, [](const rt::PresentedFrame&) {
    // As his revival would raise him.
    CreatureHp[slot(kBoss)] = 5000;
    BossRevived = 1;
  });
  run.at(240, jump(3000));
  // What a frame shows, after the acts of that frame.
  auto seen = std::make_shared<std::vector<FightFrame>>();
  run.each([seen](int n, const rt::PresentedFrame& f) {
    if (n < 3) return;
    const rt::Object* missile = object(706);
    const rt::Object* heal = object(705);
    seen->push_back({n, f.timer, CreatureHp[slot(kBoss)], BossCastUntil, RootedUntil, ScriptedDefeat, BossPoseUntil,
                     BossHealUntil, BossMissileInFlight, position(kBoss), position(706), position(705),
                     position(1000), missile->visible, heal->visible, loopOf(kBoss), loopOf(705), f.soundsStarted,
                     hitTextsStarted(f.timer)});
  });
  run.s.after([seen](const rt::HeadlessResult&) {
    const std::vector<FightFrame>& v = *seen;
    ASSERT_EQ(v.size(), static_cast<std::size_t>(kLast - 2));
    auto at = [&](int n) -> const FightFrame& { return v[n - 3]; };
    auto first = [&](int from, auto pred) {
      for (int n = from; n <= kLast; ++n)
        if (pred(at(n))) return n;
      return -1;
    };
    for (const FightFrame& f : v) EXPECT_EQ(f.scriptedDefeat, 1) << "running frame " << f.n;
    // At 4001 he only attacks: both pose timers are 0, so from the first frame he runs at her.
    EXPECT_EQ(at(4).bossLoop.first, 42);
    EXPECT_GT(flat(at(6).boss, at(3).boss), 0.5f);

    // At 4000 the first teleport: sounds 34 then 33, the missile 1 above the point, rising.
    const FightFrame& t1 = at(7);
    EXPECT_EQ(t1.boss, glm::vec3(99, 17, 655));
    EXPECT_EQ(t1.sounds, (std::vector<int>{34, 33}));
    EXPECT_TRUE(t1.missileShown);
    EXPECT_NEAR(t1.missile.y, 18.015f, 1e-4);
    EXPECT_EQ(t1.castUntil, t1.timer + 5200);
    EXPECT_FLOAT_EQ(t1.poseUntil, static_cast<float>(t1.timer + 8000));
    EXPECT_EQ(t1.inFlight, 1);
    const int launch = first(8, [&](const FightFrame& f) { return f.timer > t1.castUntil; });
    ASSERT_GT(launch, 22);
    for (int n = 7; n < launch; ++n) {
      SCOPED_TRACE("charge, running frame " + std::to_string(n));
      const FightFrame& f = at(n);
      EXPECT_EQ(f.rootedUntil, f.timer + 4000) << "rooted while it charges";
      EXPECT_EQ(f.hero, at(7).hero) << "W held, and she stays";
      EXPECT_EQ(f.bossLoop.first, 377) << "his pose";
      if (n > 7) {
        EXPECT_NEAR(f.missile.y - at(n - 1).missile.y, 0.015f, 1e-4);
        EXPECT_EQ(f.missile.x, 99);
      }
    }
    // The launch: sound 31, then 0.6 a frame at her until within 3 on x and z.
    EXPECT_EQ(count(at(launch).sounds, 31), 1);
    const int hit = first(launch, [](const FightFrame& f) { return f.inFlight == 0; });
    ASSERT_GT(hit, launch + 5);
    ASSERT_LT(hit, 100);
    for (int n = launch; n <= hit; ++n) {
      SCOPED_TRACE("flight, running frame " + std::to_string(n));
      const FightFrame& f = at(n);
      EXPECT_NEAR(glm::distance(f.missile, at(n - 1).missile), 0.6f, 1e-3);
      EXPECT_LT(flat(f.missile, f.hero), flat(at(n - 1).missile, f.hero));
      EXPECT_EQ(within(f.missile, f.hero, 3), n == hit);
      if (n > launch) {
        EXPECT_EQ(count(f.sounds, 31), 0) << "once";
      }
    }
    EXPECT_FALSE(at(hit).missileShown);
    EXPECT_EQ(count(at(hit).sounds, 32), 1);
    EXPECT_EQ(at(hit).hitTexts, std::vector<int>{500 - PlayerArmour});
    // He holds his pose until 8000 ms after the teleport, then attacks again.
    for (int n = hit; n <= 100; ++n) EXPECT_EQ(at(n).bossLoop.first, 377) << "running frame " << n;
    EXPECT_NE(at(101).bossLoop.first, 377);

    // 1251: nothing; 1250: the heal, 20 a frame from its first frame, for 3000 ms.
    EXPECT_EQ(at(111).hp, 1251);
    EXPECT_FALSE(at(111).healShown);
    const FightFrame& h = at(115);
    EXPECT_EQ(h.hp, 1270);
    EXPECT_EQ(count(h.sounds, 15), 1);
    EXPECT_FLOAT_EQ(h.healUntil, static_cast<float>(h.timer + 3000));
    EXPECT_EQ(h.castUntil, h.timer + 1200);
    for (int n = 115; n <= 130; ++n) {
      SCOPED_TRACE("heal, running frame " + std::to_string(n));
      const FightFrame& f = at(n);
      if (n > 115 && n != 120) {
        EXPECT_EQ(f.hp, at(n - 1).hp + 20);
      }
      EXPECT_TRUE(f.healShown);
      EXPECT_EQ(f.heal, f.boss) << "on him";
      EXPECT_EQ(f.healLoop.first, 0);
      EXPECT_EQ(f.healLoop.last, 200);
      EXPECT_EQ(f.bossLoop.first, 377) << "the cast pose";
      EXPECT_TRUE(f.sounds.empty() || n == 115);
    }
    EXPECT_EQ(at(121).hp, 2020) << "2000 during the heal: healed on, no teleport";
    // Past the heal: the effect hidden and rewound, the health as the heal left it.
    const FightFrame& over = at(131);
    EXPECT_FALSE(over.healShown);
    EXPECT_EQ(over.healLoop.frame, 0);
    EXPECT_EQ(at(139).hp, at(131).hp);
    EXPECT_GT(at(139).hp, 2000);
    // 2001 after the heal: nothing; 2000: the second teleport, and its missile flies without sound 31.
    EXPECT_EQ(count(at(141).sounds, 34), 0);
    const FightFrame& t2 = at(145);
    EXPECT_EQ(t2.boss, glm::vec3(169, 17, 671));
    EXPECT_EQ(t2.sounds, (std::vector<int>{34, 33}));
    EXPECT_NEAR(t2.missile.y, 18.015f, 0.01f);
    EXPECT_NEAR(t2.missile.x, 169, 0.01f);
    for (int n = 149; n <= 154; ++n) {
      EXPECT_NEAR(glm::distance(at(n).missile, at(n - 1).missile), 0.6f, 1e-3) << "running frame " << n;
      EXPECT_EQ(count(at(n).sounds, 31), 0) << "running frame " << n;
    }
    // Fallen: the missile stays where it is, still in flight, until he fights again.
    for (int n = 155; n <= 170; ++n) {
      EXPECT_EQ(at(n).missile, at(154).missile) << "running frame " << n;
      EXPECT_EQ(at(n).inFlight, 1);
    }
    // Risen: the flight resumes, silent, and hits; the heal and teleports are spent: he only attacks.
    EXPECT_NEAR(glm::distance(at(171).missile, at(170).missile), 0.6f, 1e-3);
    const int hit2 = first(171, [](const FightFrame& f) { return f.inFlight == 0; });
    ASSERT_GT(hit2, 171);
    ASSERT_LT(hit2, 240);
    EXPECT_EQ(count(at(hit2).sounds, 32), 1);
    for (int n = 171; n <= kLast; ++n) {
      SCOPED_TRACE("risen, running frame " + std::to_string(n));
      EXPECT_EQ(count(at(n).sounds, 31) + count(at(n).sounds, 34) + count(at(n).sounds, 15), 0);
      EXPECT_FALSE(at(n).healShown);
    }
    EXPECT_NE(at(kLast).bossLoop.first, 377) << "attacking once the pose is over";
  });
  run.run();
}

// The end of the fight as she plays it, his heal and teleports spent: her
// swing takes his last health; the fight hands him to his death, which moves
// the story to 10 and leaves the 'boss' bag at his feet. Her click takes the
// Artifact: the story opens and, closed, opens again in the next frame until
// step 11's reply raises him, whole, to fight on with his attack alone.
TEST(Encounter, HisFallThroughHisDeathToTheArtifactAndHisRisingToAttackAlone) {
  constexpr float kHeroX = 134, kHeroZ = 663;
  constexpr int kLast = 110, kTake = 20, kRisen = 40, kLow = 70;
  const int die = FourCharCode("die"), enc = FourCharCode("enc");
  Fight run(kLast);
  run.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  auto xp = std::make_shared<int>();
  run.at(2, [xp](const rt::PresentedFrame&) {
    CreaturePresent[slot(kGuard)] = 0;
    AmbushPhase = 2;
    StoryStep = 8;
    BossFightActive = 1;
    BossHealed = BossTeleport1Done = BossTeleport2Done = 1;
    BossMissileSoundPlayed = 1;
    standAt(kHeroX, kHeroZ, 270);
    placeCreature(kBoss, kHeroX + 3.2f, kHeroZ);  // in her sword's reach
    CreatureHp[slot(kBoss)] = 60;
    // His blows, ten times as hard once she carries the Artifact, must not end the scenario.
    PlayerMaxHealth = PlayerHealth = 100000;
    *xp = PlayerXp;
  });
  run.hold(kE, 4, 5);
  struct Frame {
    int step, state, hp, bag;
    std::uint8_t inDialogue;
    char speaker;
    int loopFirst;
    std::uint8_t missileFlying;
    glm::vec3 missile;
    bool heal, taken;
    std::vector<int> sounds;
    std::string line, speakerName;
  };
  auto seen = std::make_shared<std::vector<Frame>>();
  run.each([seen](int n, const rt::PresentedFrame& f) {
    if (n < 3) return;
    auto at = [&f](int x, int y) {
      for (const auto& t : f.texts)
        if (t.x == x && t.y == y) return t.text;
      return std::string();
    };
    seen->push_back({StoryStep, AiState[slot(kBoss)], CreatureHp[slot(kBoss)], LastLootBag, InDialogue,
                     static_cast<char>(DialogueSpeaker), loopOf(kBoss).first, BossMissileInFlight,
                     position(706), object(705)->visible, ArtifactTaken == 1, f.soundsStarted, at(212, 104), at(462, 84)});
  });
  run.at(kTake - 1, [](const rt::PresentedFrame&) {
    ui::pointer(ObjectScreenX(LastLootBag), ObjectScreenY(LastLootBag));
    ui::buttons(1);
  });
  run.at(kTake, [](const rt::PresentedFrame&) { ui::buttons(0); });
  // Closed between frames, at step 10 and at step 11, while he lies there.
  for (int n : {21, 23, 31})
    run.at(n, [](const rt::PresentedFrame&) {
      DialogueSpeaker = 'z';
      InDialogue = 0;
    });
  run.hold(kKey1, 26, 27);
  run.hold(kKey1, 36, 37);
  run.at(kLow - 1, [](const rt::PresentedFrame&) { CreatureHp[slot(kBoss)] = 1000; });  // below every phase's mark
  run.s.after([seen, xp, die, enc](const rt::HeadlessResult&) {
    const std::vector<Frame>& v = *seen;
    ASSERT_EQ(v.size(), static_cast<std::size_t>(kLast - 2));
    auto at = [&](int n) -> const Frame& { return v[n - 3]; };
    int fell = 0;
    for (int n = 3; n <= kLast && !fell; ++n)
      if (at(n).hp <= 0) fell = n;
    ASSERT_GT(fell, 4) << "her swing felled him";
    ASSERT_LT(fell, 12);
    // In the frame of the blow the fight hands him to his death: step 10 and his bag. From the
    // next frame the creature loop keeps him in it; the story waits for the Artifact.
    EXPECT_EQ(at(fell - 1).step, 8);
    EXPECT_EQ(at(fell - 1).bag, 0);
    EXPECT_EQ(at(fell).state, enc);
    EXPECT_EQ(at(fell).step, 10);
    EXPECT_EQ(at(fell).bag, 3001);
    EXPECT_EQ(LootBagType[1], 11);
    for (int n = fell + 1; n < kTake; ++n) {
      SCOPED_TRACE("running frame " + std::to_string(n));
      EXPECT_EQ(at(n).state, die);
      EXPECT_EQ(at(n).inDialogue, 0);
      EXPECT_EQ(at(n).hp, 0);
      EXPECT_EQ(at(n).bag, 3001);
    }
    EXPECT_EQ(PlayerXp, *xp + 58);
    // Taken: the story opens at 10 in the frame of the click.
    const Frame& taken = at(kTake);
    EXPECT_TRUE(taken.taken);
    EXPECT_EQ(taken.inDialogue, 1);
    EXPECT_EQ(taken.speaker, 'd');
    EXPECT_EQ(taken.line, "*As you pick up the artifact you suddenly feel a surge of energy*");
    for (int n : {22, 24, 32}) {
      SCOPED_TRACE("the frame after a close, running frame " + std::to_string(n));
      EXPECT_EQ(at(n).inDialogue, 1);
      EXPECT_EQ(at(n).speaker, 'd');
    }
    EXPECT_EQ(at(26).step, 11);
    EXPECT_EQ(at(26).speakerName, "Unknown Assailant");
    EXPECT_EQ(at(32).speakerName, "Unknown Assailant") << "step 11 shown again";
    // Step 11's reply: risen, at his full health, and the story is no longer opened.
    EXPECT_EQ(BossRevived, 1);
    EXPECT_EQ(at(35).hp, 0);
    EXPECT_EQ(at(36).speaker, 'z');
    for (int n = 37; n <= kLast; ++n) EXPECT_EQ(at(n).inDialogue, 0) << "running frame " << n;
    EXPECT_EQ(at(37).hp, 5000);
    EXPECT_EQ(CreatureMaxHp[slot(kBoss)], 5000);
    EXPECT_EQ(LastLootBag, 3001) << "no second bag";
    EXPECT_EQ(PlayerXp, *xp + 58) << "no second award";
    // From then on the fight, with nothing left of it but his attack.
    for (int n = kRisen; n <= kLast; ++n) {
      SCOPED_TRACE("risen, running frame " + std::to_string(n));
      const Frame& f = at(n);
      EXPECT_EQ(f.state, enc);
      EXPECT_NE(f.loopFirst, 377) << "no pose";
      EXPECT_TRUE(f.loopFirst == 42 || f.loopFirst == 130) << "his run or his strike, not " << f.loopFirst;
      EXPECT_EQ(f.missileFlying, 0);
      EXPECT_EQ(f.missile, at(kRisen).missile) << "no missile sent";
      EXPECT_FALSE(f.heal);
      for (int sound : {34, 33, 31, 15}) EXPECT_EQ(count(f.sounds, sound), 0) << "sound " << sound;
    }
    EXPECT_EQ(at(kLast).hp, 1000) << "no heal at a quarter";
  });
  run.run();
}

// --- the allies' modes -----------------------------------------------------------------

bool startedNow(int sound) {
  for (int s : rt::engine().soundsStarted)
    if (s == sound) return true;
  return false;
}

// One call on a scene NPC whose animation stood at `frame`, and the loop it leaves.
struct ModeCase {
  int npc;
  const char* mode;
  int speed;
  float frame;
  int first, last;
  float speedAfter, frameAfter;
};

TEST(Allies, EachModeSetsItsSpeedAndLoopAndAnUnknownModeNothing) {
  static const ModeCase cases[] = {
      {kRothgar, "idl", 25, 10, 291, 359, 25, 291},    // from outside the range: to its start
      {kAlly56, "idl2", 27, 80, 74, 109, 27, 80},      // inside: it runs on
      {kAlly66, "die", 20, 250, 249, 249, 20, 249},    // past 248: the last pose at once
      {kAlly66, "die", 20, 248.5f, 249, 249, 20, 249},
      {kAlly66, "die", 20, 252.9f, 249, 249, 20, 249},
      {kAlly66, "die", 20, 253, 229, 250, 20, 229},    // 253 and above: the death again
      {kAlly66, "die", 20, 248, 229, 250, 20, 248},    // up to 248: the death plays on
      {kAlly56, "wave", 99, 80, 74, 109, 27, 80},      // no such mode: not even the speed
      {kRothgar, "move", 30, 300, 291, 359, 30, 300},  // only the two allies walk
  };
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(60);
  play.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  // Placed; from here on the world script leaves them to the scenario.
  play.at(2, [](const rt::PresentedFrame&) { JournalEntryTwoState = 0; });
  play.at(3, [](const rt::PresentedFrame&) {
    for (const ModeCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.npc) + " '" + c.mode + "' at frame " + std::to_string(c.frame));
      // As the world script left it: its idle at its speed.
      SetObjectSpeed(c.npc, 27);
      LoopObject(c.npc, c.npc == kRothgar ? 291 : 74, c.npc == kRothgar ? 359 : 109);
      SetObjectFrame(c.npc, c.frame);
      const glm::vec3 before = position(c.npc);
      const int mode = std::string(c.mode) == "die"    ? FourCharCode("die")
                       : std::string(c.mode) == "idl"  ? FourCharCode("idl")
                       : std::string(c.mode) == "idl2" ? FourCharCode("idl2")
                       : std::string(c.mode) == "move" ? FourCharCode("move")
                                                       : FourCharCode("wave");
      EXPECT_EQ(WorldObject().AnimateAllyNpc(c.npc, mode, c.speed), 0);
      const Loop l = loopOf(c.npc);
      EXPECT_EQ(l.first, c.first);
      EXPECT_EQ(l.last, c.last);
      EXPECT_FLOAT_EQ(l.speed, c.speedAfter);
      EXPECT_FLOAT_EQ(l.frame, c.frameAfter);
      EXPECT_EQ(position(c.npc), before);
    }
    EXPECT_EQ(AllyState[0], 0);
    EXPECT_EQ(AllyState[1], 0);
  });
  // An ally still walking when its window ends falls only from its fight, in
  // the frame after it arrives; ally 66 waits for the bodyguard's last stage.
  const glm::vec3 point700(133, 17.4f, 657), point702(138, 17.4f, 664);
  auto move = [](int npc) { WorldObject().AnimateAllyNpc(npc, FourCharCode("move"), 27); };
  play.at(4, [move, point700](const rt::PresentedFrame&) {
    BodyguardWindow1Until = 1;  // over long ago
    PositionObject(kAlly56, point700.x + 5.1f, point700.y, point700.z);
    move(kAlly56);
    EXPECT_EQ(AllyState[0], 0) << "tested before its step";
    EXPECT_NEAR(ObjectPositionX(kAlly56), point700.x + 4.9f, 1e-3) << "it walks toward 700";
    EXPECT_EQ(loopOf(kAlly56).first, 15);
    move(kAlly56);
    EXPECT_EQ(AllyState[0], 1) << "within 5";
    EXPECT_EQ(loopOf(kAlly56).first, 15) << "still walking in the frame of its arrival";
    EXPECT_FALSE(startedNow(30));
    move(kAlly56);
    EXPECT_EQ(AllyState[0], 2) << "its first fighting frame";
    EXPECT_TRUE(startedNow(30));
    EXPECT_EQ(loopOf(kAlly56).first, 229);
  });
  play.at(5, [move, point702](const rt::PresentedFrame&) {
    PositionObject(kAlly66, point702.x, 17, point702.z);
    BodyguardWindow2Until = 1;
    move(kAlly66);
    move(kAlly66);
    EXPECT_EQ(AllyState[1], 1);
    BodyguardStage = 1;
    move(kAlly66);
    EXPECT_EQ(AllyState[1], 1) << "the window is over but the bodyguard still fights";
    EXPECT_EQ(loopOf(kAlly66).first, 111);
    BodyguardStage = 2;
    move(kAlly66);
    EXPECT_EQ(AllyState[1], 2);
  });
  s.run(&GameMain);
}

// The values scenarios and the driver's trace read and set, under their names.
TEST(Trace, TheStoryEncounterAndDoorValuesAreRegistered) {
  Fight run(1);
  run.at(1, [](const rt::PresentedFrame&) {
    for (const char* name : {"StoryStep", "AmbushPhase", "BodyguardAttack", "BossFightActive", "BossRevived",
                             "ScriptedDefeat", "FadeOut", "FadeAlpha", "Rescued", "WakeUpTime", "HasLantern",
                             "MapMarker", "ArtifactTaken", "RothgarKilled", "JournalEntryOneState",
                             "JournalEntryTwoState", "ThorinTalkState", "ThorinEscortStage", "RothwellTalkState",
                             "DeathState", "BossSceneStage", "BodyguardStage", "BodyguardCreature", "BossHealed",
                             "BossCastUntil", "BossTeleport1Done", "BossTeleport2Done", "AllyState"})
      gameValue<int>(name);
    for (const char* name : {"BodyguardWindow1Until", "BodyguardWindow2Until", "BossAttackUntil", "BossHealUntil",
                             "BossPoseUntil", "JournalNoticeUntil"})
      gameValue<float>(name);
    for (const char* name : {"LizardKilled", "ThorinMet", "BossMissileInFlight", "BossMissileSoundPlayed",
                             "InDungeon", "AtCaveEntrance"})
      gameValue<std::uint8_t>(name);
    EXPECT_EQ(&gameValue<int>("AllyState"), AllyState);
    EXPECT_EQ(&gameValue<int>("StoryStep"), &StoryStep);
  });
  run.run();
}

}  // namespace
