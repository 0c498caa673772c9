// The heroine's side of a fight, as a player meets it: the melee combo on E,
// her swings and Shockwaves hurting creatures with their floating numbers,
// kills and their experience, and the boss pair that cannot be hurt before
// its fight.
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
#include "game/creatures/encounter.h"
#include "game/flow/game_main.h"
#include "game/interface/targeting.h"
#include "game/player/animation.h"
#include "game/player/effects.h"
#include "game/player/melee.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "runtime/collision/collision_system.h"

namespace {

using namespace combat;
using scenario::gameValue;
using world::object;

float heroX() { return gameValue<float>("Player.PosX"); }
float heroZ() { return gameValue<float>("Player.PosZ"); }

// Where creature c's plate stands on screen now: the next frame's loop draws
// its texts there, before it moves the plate or the camera moves.
struct ScreenPoint {
  int x, y;
};
ScreenPoint plateOnScreen(int c) { return {ObjectScreenX(HpBarObject(c)), ObjectScreenY(HpBarObject(c))}; }

// The swing sounds heard in a frame.
std::vector<int> swingSounds(const rt::PresentedFrame& f) {
  std::vector<int> heard;
  for (int s : f.soundsStarted)
    if (s >= 2 && s <= 5) heard.push_back(s);
  return heard;
}

// --- the combo ------------------------------------------------------------------------------

TEST(MeleeCombo, EPlaysTheThreeSwingsInTurnWithTheirSoundsTimesLungeAndCone) {
  // Presses are the running frames in which E is first seen held.
  struct Swing {
    int press;
    char anim;
    int speed, soundAfter, lasts, sound;
  };
  const std::vector<Swing> swings = {{10, 'e', 71, 550, 825, 2},
                                     {67, 'g', 81, 270, 615, 5},  // under Flaming Weapons
                                     {109, 'f', 75, 300, 780, 4},
                                     {162, 'e', 71, 550, 825, 2}};
  Fight run(205);
  run.hold(kE, 10, 14);  // held four frames: one swing
  run.hold(kE, 30, 32);  // during the swing: lost
  run.hold(kE, 65, 66);  // at exactly MeleeReadyAt: lost
  run.hold(kE, 67, 69).hold(kE, 109, 111).hold(kE, 162, 164);
  // Rooted, with W held, for the first swing: only the lunge moves her.
  run.at(3, [](const rt::PresentedFrame&) {
    standAt(kMeadowX, kMeadowZ, 270);
    RootedUntil = Timer() + 100000;
  });
  run.hold(kW, 5, 30);
  run.at(30, [](const rt::PresentedFrame&) { RootedUntil = 0; });
  run.at(66, [](const rt::PresentedFrame&) { FlamingWeaponsUntil = Timer() + 100000; });
  run.at(100, [](const rt::PresentedFrame&) { FlamingWeaponsUntil = 0; });

  struct Seen {
    int timer;
    char anim;
    int speed, active;
    float readyAt, x, z;
    std::vector<int> sounds;
    int flamingByte;
    int roll;
  };
  auto seen = std::make_shared<std::map<int, Seen>>();
  auto model = std::make_shared<glm::vec3>();
  run.each([seen, model](int n, const rt::PresentedFrame& f) {
    const rt::SoundState* flaming = rt::engine().sounds.find(5);
    (*seen)[n] = {f.timer, AnimState, AttackAnimSpeed, MeleeActive, MeleeReadyAt, heroX(), heroZ(), swingSounds(f),
                  flaming ? flaming->startByte : -1, CombatRoll};
    if (n >= 5) {
      // The cone stands where the model stood a frame ago, turned a quarter from her heading; its
      // collision entry with it.
      SCOPED_TRACE("running frame " + std::to_string(n));
      EXPECT_EQ(object(1001)->position, *model);
      EXPECT_FLOAT_EQ(object(1001)->angles.y, gameValue<float>("Player.AngleY") + 90);
      rt::CollisionEntryView cone;
      ASSERT_TRUE(world::entry(1001, cone));
      EXPECT_EQ(cone.position, object(1001)->position);
      EXPECT_EQ(cone.angles, object(1001)->angles);
    }
    *model = position(1000);
  });
  run.s.after([seen, swings](const rt::HeadlessResult&) {
    ASSERT_EQ(seen->size(), 205u);
    // Every frame of a swing shows its state; the first frame at or past its end clears MeleeActive.
    for (std::size_t k = 0; k < swings.size(); ++k) {
      const Swing& w = swings[k];
      SCOPED_TRACE("swing " + std::to_string(k + 1));
      const int start = seen->at(w.press).timer;
      EXPECT_FLOAT_EQ(seen->at(w.press).readyAt, static_cast<float>(start + w.lasts));
      const int end = k + 1 < swings.size() ? swings[k + 1].press : 206;
      int soundFrames = 0;
      for (int n = w.press; n < end; ++n) {
        const Seen& v = seen->at(n);
        const bool running = v.timer < start + w.lasts;
        EXPECT_EQ(v.active, running ? 1 : 0) << "running frame " << n;
        if (running) {
          EXPECT_EQ(v.anim, w.anim) << "running frame " << n;
          EXPECT_EQ(v.speed, w.speed) << "running frame " << n;
        } else {
          EXPECT_NE(v.anim, w.anim) << "running frame " << n;
        }
        if (!v.sounds.empty()) {
          ++soundFrames;
          EXPECT_EQ(v.sounds, std::vector<int>{w.sound}) << "running frame " << n;
          // The first frame past the sound's delay.
          EXPECT_GT(v.timer, start + w.soundAfter);
          EXPECT_LE(v.timer - 15, start + w.soundAfter);
          if (w.sound == 5) {
            EXPECT_EQ(v.flamingByte, 9000) << "the flaming swing from byte 9000";
          }
        }
      }
      EXPECT_EQ(soundFrames, 1);
    }
    for (int n = 1; n < 10; ++n) EXPECT_TRUE(seen->at(n).sounds.empty()) << "running frame " << n;
    // The lunge: 0.4 a frame the way W walks (heading 270: +x) for the 50 ms after the press, rooted as she is.
    for (int n = 11; n <= 14; ++n) {
      EXPECT_NEAR(seen->at(n).x - seen->at(n - 1).x, n <= 13 ? 0.4f : 0, 1e-4) << "running frame " << n;
      EXPECT_FLOAT_EQ(seen->at(n).z, seen->at(10).z);
    }
    EXPECT_FLOAT_EQ(seen->at(10).x, seen->at(9).x) << "the press frame itself does not lunge";
    // The combat roll: 4, 8, ... 48, then -50 from the 13th frame, and a cycle of thirty.
    std::vector<int> cycle;
    for (int v = -50; v < 0; v += 3) cycle.push_back(v);
    for (int v = 1; v < 50; v += 4) cycle.push_back(v);
    ASSERT_EQ(cycle.size(), 30u);
    for (int n = 1; n <= 205; ++n) {
      const int want = n <= 12 ? 4 * n : cycle[(n - 13) % 30];
      EXPECT_EQ(seen->at(n).roll, want) << "running frame " << n;
    }
  });
  run.run();
}

// While a cast's global cooldown holds her, the swing's items do not run: its sound waits, and
// MeleeActive stays set past the swing's end, until she is free again.
TEST(MeleeCombo, TheCooldownHoldsTheSwingsSoundAndItsFlagUntilItEnds) {
  Fight run(20);
  run.at(3, [](const rt::PresentedFrame&) { standAt(kMeadowX, kMeadowZ, 270); });
  run.hold(kE, 10, 11);
  auto times = std::make_shared<std::pair<int, float>>();
  run.at(10, [times](const rt::PresentedFrame& f) {
    times->first = f.timer;  // the swing: sound at +550, over at +825
    times->second = GlobalCooldownUntil = static_cast<float>(f.timer + 1500);
  });
  run.at(11, [](const rt::PresentedFrame&) { jumpClock(1400); });
  run.each([times](int n, const rt::PresentedFrame& f) {
    if (n <= 10) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    const bool held = static_cast<float>(f.timer) <= times->second;
    EXPECT_EQ(MeleeActive, held ? 1 : 0);
    // The sound comes in the first frame she is free.
    EXPECT_EQ(started(f, 2), !held && static_cast<float>(f.timer - 15) <= times->second);
    if (held && f.timer > times->first + 825) {
      EXPECT_GT(static_cast<float>(f.timer), MeleeReadyAt) << "past the swing's end";
    }
  });
  run.run();
}

// The values scenarios and the driver's trace read and set, under their names.
TEST(Trace, TheCombatValuesAreRegistered) {
  Fight run(1);
  run.at(1, [](const rt::PresentedFrame&) {
    for (const char* name : {"ComboA", "ComboB", "ComboC", "MeleeActive", "SwingSound", "AttackAnimSpeed",
                             "AttackKeyLatch", "CombatRoll", "LastMeleeDamage", "ShockwaveBaseDamage",
                             "LizardBiteSound", "CreatureBaseDamage", "MinotaurBaseDamage", "FlamingWeaponsUntil",
                             "FireballTarget", "BodyguardAttack", "BossFightActive"})
      gameValue<int>(name);
    for (const char* name : {"MeleeReadyAt", "LungeUntil", "SwingSoundAt", "CreatureGroundY", "GlobalCooldownUntil",
                             "ShockwaveUntil"})
      gameValue<float>(name);
    for (const char* name : {"SwingPlayed", "BanditsHostile", "FireballInFlight", "BossMissileInFlight"})
      gameValue<std::uint8_t>(name);
    EXPECT_EQ(gameValue<int>("ComboC"), 1);
    EXPECT_EQ(gameValue<int>("ShockwaveBaseDamage"), 200);
    EXPECT_EQ(gameValue<int>("MinotaurBaseDamage"), 70);
  });
  run.run();
}

// --- melee hits -----------------------------------------------------------------------------

TEST(MeleeHits, ASwingHurtsTheLowestNumberedLivingCreatureInTheConeOnceWithItsNumber) {
  constexpr float hx = kMeadowX, hz = kMeadowZ;
  // Juvenile Lizards in the cone, the first one dead; far enough apart not to push each other.
  struct Spot {
    int c;
    float dx, dz;
  };
  static constexpr Spot spots[] = {{501, 6.2f, 1.5f}, {502, 3.2f, 0}, {503, 6.2f, -1.5f}};
  auto pin = [] {
    for (const Spot& s : spots) placeCreature(s.c, hx + s.dx, hz + s.dz);
  };
  struct Number {
    int value;
    bool critical, shown;
    int hitFrame;
  };
  auto numbers = std::make_shared<std::vector<Number>>();
  auto hp = std::make_shared<int>();
  // A swing with E first; then each row sets the roll and starts a swing by hand. DamageBase is
  // 90 with the starting kit in hand.
  struct Row {
    int roll, rnd, damage;
    bool critical, shown;
  };
  static constexpr Row rows[] = {{32, 3, 93, false, true}, {4, 0, 90, false, true},  {5, 0, 270, true, true},
                                 {15, 5, 285, true, true}, {16, 5, 95, false, true}, {-2, 1, 91, false, true},
                                 {-2, 2, 92, false, false}};
  Fight run(40);
  run.at(3, [](const rt::PresentedFrame&) { standAt(hx, hz, 270); });
  run.at(5, [pin](const rt::PresentedFrame&) {
    pin();
    CreatureHp[slot(501)] = 0;
  });
  run.hold(kE, 9, 10);
  for (int k = 0; k < 7; ++k) {
    const int act = k == 0 ? 9 : 18 + 2 * k;
    run.at(act, [k, pin, numbers, hp, act](const rt::PresentedFrame&) {
      if (k > 0) {
        pin();
        MeleeActive = 1;
      }
      CombatRoll = rows[k].roll;
      queueRnd({rows[k].rnd});
      *hp = CreatureHp[slot(502)];
      numbers->push_back({rows[k].damage, rows[k].critical, rows[k].shown, act + 1});
    });
    run.at(act + 1, [k, hp](const rt::PresentedFrame& f) {
      SCOPED_TRACE("hit " + std::to_string(k + 1));
      EXPECT_EQ(CreatureHp[slot(502)], *hp - rows[k].damage);
      EXPECT_EQ(LastMeleeDamage, rows[k].damage);
      EXPECT_EQ(CreatureHp[slot(503)], 1250) << "the swing is spent on the first";
      EXPECT_EQ(MeleeActive, 0);
      EXPECT_EQ(SelectedTarget, 502) << "taken by the first hit, kept after";
      EXPECT_EQ(f.findText(Str(rows[k].damage)) != nullptr, rows[k].shown) << "six numbers at most";
    });
  }
  // Every number in the air rises a pixel a frame from just above the plate, white, "Critical" 50 px right.
  auto plate = std::make_shared<ScreenPoint>();
  run.each([numbers, plate](int n, const rt::PresentedFrame& f) {
    if (n >= 10 && n <= 33) {
      for (const Number& v : *numbers) {
        if (v.hitFrame > n || !v.shown) continue;
        SCOPED_TRACE("number " + Str(v.value) + ", running frame " + std::to_string(n));
        const int rise = n - v.hitFrame + 1;
        const rt::TextItem* t = textAt(f, Str(v.value), plate->x, plate->y - rise);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->rgb, 0xFFFFFF);
        EXPECT_EQ(textAt(f, "Critical", plate->x + 50, plate->y - rise) != nullptr, v.critical);
      }
    }
    *plate = plateOnScreen(502);
  });
  // Once their 2000 ms are over the slots are free, and the next hit takes the first again.
  run.at(33, [](const rt::PresentedFrame&) { jumpClock(2000); });
  run.at(34, [pin](const rt::PresentedFrame& f) {
    for (int v : {93, 90, 270, 285, 95, 91}) EXPECT_FALSE(f.findText(Str(v))) << v;
    EXPECT_EQ(DamageNumber1InUse[slot(502)], 0);
    EXPECT_EQ(DamageNumber6InUse[slot(502)], 0);
    pin();
    MeleeActive = 1;
    CombatRoll = 30;
    queueRnd({4});
  });
  run.at(35, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(f.findText("94"));
    EXPECT_EQ(DamageNumber1Value[slot(502)], 94);
    EXPECT_EQ(DamageNumber1InUse[slot(502)], 1);
    EXPECT_EQ(DamageNumber2InUse[slot(502)], 0);
  });
  run.run();
}

// The experience of each kind, the frame it comes in, its sound and text, once in a life.
TEST(MeleeHits, KillsGiveTheKindsExperienceSoundAndTextOnce) {
  struct Row {
    int c, hp;
    bool atZero;  // the hit leaves exactly 0
    int xp, sound;
    const char* text;
  };
  static constexpr Row rows[] = {{501, 20, true, 35, 9, "35 XP"},  {504, 15, false, 35, 9, "35 XP"},
                                 {507, 20, true, 78, 11, "78 XP"}, {508, 20, true, 58, 28, "58 XP"},
                                 {509, 15, false, 78, 11, "78 XP"}};
  constexpr float hx = 140, hz = 650;  // Rothgar's clearing, flat at 16.8
  constexpr int kFirst = 6, kEvery = 5;
  Fight run(32);
  run.at(2, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });  // the boss pair: 508, 509
  run.at(4, [](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);
    // Every hit is a bare-handed 20, and none critical; no level-up resets the experience.
    DamageBase = 20;
    DamageRange = 0;
    XpForNextLevel = 1000000;
    BossFightActive = 1;
    BodyguardAttack = 1;
  });
  // The first, dead in the frame of the hit, is knocked back 0.4 a frame for 50 ms.
  auto at = std::make_shared<std::vector<glm::vec3>>();
  for (int n = kFirst + 1; n <= kFirst + kEvery; ++n)
    run.at(n, [at](const rt::PresentedFrame&) { at->push_back(position(501)); });
  run.at(kFirst + kEvery, [at](const rt::PresentedFrame&) {
    ASSERT_EQ(at->size(), 5u);
    for (int k = 1; k < 5; ++k) {
      const glm::vec3 step = (*at)[k] - (*at)[k - 1];
      EXPECT_NEAR(std::hypot(step.x, step.z), k <= 3 ? 0.4f : 0, 1e-4) << k;
    }
  });
  struct Before {
    int xp, texts;
    ScreenPoint plate;
  };
  auto before = std::make_shared<Before>();
  for (int k = 0; k < 5; ++k) {
    const Row& row = rows[k];
    const int act = kFirst + kEvery * k;
    run.at(act, [row, k, before](const rt::PresentedFrame& f) {
      if (k > 0) placeCreature(rows[k - 1].c, hx + 30, hz + 5 * k);  // the last one, dead, out of the way
      placeCreature(row.c, hx + 3, hz);
      CreatureHp[slot(row.c)] = row.hp;
      MeleeActive = 1;
      CombatRoll = 30;
      *before = {PlayerXp, textCount(f, row.text), plateOnScreen(row.c)};
    });
    run.at(act + 1, [row, before](const rt::PresentedFrame& f) {
      SCOPED_TRACE(row.c);
      EXPECT_EQ(CreatureHp[slot(row.c)], row.hp - 20);
      EXPECT_TRUE(f.findText("20")) << "the killing number, in its frame";
      EXPECT_EQ(PlayerXp, before->xp + (row.atZero ? row.xp : 0));
      EXPECT_EQ(started(f, row.sound), row.atZero);
      EXPECT_EQ(textAt(f, row.text, before->plate.x, before->plate.y) != nullptr, row.atZero);
      // The bodyguard falls in the frame of the hit; the others with their award.
      EXPECT_EQ(AiState[slot(row.c)] == FourCharCode("die"), row.atZero || row.c == 509);
      before->plate = plateOnScreen(row.c);
    });
    run.at(act + 2, [row, before](const rt::PresentedFrame& f) {
      SCOPED_TRACE(row.c);
      EXPECT_FALSE(f.findText("20")) << "shown for one frame only";
      EXPECT_EQ(CreatureHp[slot(row.c)], 0);
      EXPECT_EQ(PlayerXp, before->xp + row.xp);
      EXPECT_EQ(started(f, row.sound), !row.atZero);
      EXPECT_TRUE(textAt(f, row.text, before->plate.x, before->plate.y));
      EXPECT_EQ(AiState[slot(row.c)], FourCharCode("die"));
    });
  }
  // The text over the first shows for 2000 ms.
  auto until = std::make_shared<float>();
  run.at(28, [until, before](const rt::PresentedFrame&) {
    *until = XpTextUntil[slot(501)];
    before->plate = plateOnScreen(501);
    // The next frame 1 ms before the end, the one after past it.
    jumpClock(*until - 1 - static_cast<float>(Timer() + 15));
  });
  run.at(29, [until, before](const rt::PresentedFrame& f) {
    EXPECT_LT(static_cast<float>(f.timer), *until);
    EXPECT_TRUE(textAt(f, "35 XP", before->plate.x, before->plate.y));
    before->plate = plateOnScreen(501);
  });
  run.at(30, [until, before](const rt::PresentedFrame& f) {
    EXPECT_GE(static_cast<float>(f.timer), *until);
    EXPECT_FALSE(textAt(f, "35 XP", before->plate.x, before->plate.y));
    // Raised again and killed again: no second award.
    placeCreature(501, hx + 3, hz);
    CreatureHp[slot(501)] = 20;
    MeleeActive = 1;
    before->xp = PlayerXp;
  });
  run.at(31, [before, until](const rt::PresentedFrame& f) {
    EXPECT_EQ(CreatureHp[slot(501)], 0);
    EXPECT_EQ(PlayerXp, before->xp);
    EXPECT_FALSE(started(f, 9));
    EXPECT_EQ(XpTextUntil[slot(501)], *until) << "no new text";
  });
  run.run();
}

// --- the Shockwave ----------------------------------------------------------------------------

TEST(Shockwave, HitsEachLivingCreatureWithinTenOncePushesItAndShowsItsNumber) {
  constexpr float hx = 140, hz = 650;
  // Where she stands as seen from each creature (player minus creature).
  struct Row {
    int c;
    float dx, dz;
    bool hit;
  };
  static constexpr Row rows[] = {
      {501, 10, 10, true},   {502, -10, 0, true},   {503, 10.01f, 0, false}, {504, 0, -10.01f, false},
      {505, 3, 3, false},    // dead
      {508, 0, 5, true},     // the Unknown Assailant, idle before the ambush, once his fight is on
  };
  auto place = [](const Row& r) { placeCreature(r.c, hx - r.dx, hz - r.dz, 270); };
  Fight run(100);
  run.at(2, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(4, [](const rt::PresentedFrame&) {
    standAt(hx, hz, 270);
    BossFightActive = 1;
  });
  auto hp = std::make_shared<std::map<int, int>>();
  run.at(5, [place, hp](const rt::PresentedFrame&) {
    for (const Row& r : rows) place(r);
    CreatureHp[slot(505)] = 0;
  });
  // Those just out of reach are held there.
  run.each([place](int n, const rt::PresentedFrame&) {
    if (n >= 5)
      for (const Row& r : rows)
        if (r.c == 503 || r.c == 504) place(r);
  });
  auto cast = std::make_shared<int>();
  run.at(6, [hp, cast](const rt::PresentedFrame&) {
    for (const Row& r : rows) (*hp)[r.c] = CreatureHp[slot(r.c)];
    *cast = Timer();
    ShockwaveUntil = static_cast<float>(*cast + 1000);
  });
  run.at(7, [hp](const rt::PresentedFrame& f) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.c);
      const int d = (*hp)[r.c] - CreatureHp[slot(r.c)];
      if (r.hit) {
        EXPECT_GE(d, 200);
        EXPECT_LE(d, 260);
        EXPECT_EQ(ShockwaveDamage[slot(r.c)], d);
        EXPECT_TRUE(f.findText(Str(d)));
        (*hp)[r.c] = CreatureHp[slot(r.c)];
      } else {
        EXPECT_EQ(d, 0);
        EXPECT_EQ(ShockwaveKnockback[slot(r.c)], 0);
      }
    }
  });
  // Once per cast; the Assailant, standing still, is pushed back 0.9 a frame while it lasts, also
  // once out of reach; his number rises a pixel a frame for 1200 ms.
  auto last = std::make_shared<glm::vec3>();
  auto plate = std::make_shared<ScreenPoint>();
  run.each([hp, cast, last, plate](int n, const rt::PresentedFrame& f) {
    if (n >= 7 && n <= 89) {
      SCOPED_TRACE("running frame " + std::to_string(n));
      for (const Row& r : rows) {
        if (r.hit) {
          EXPECT_EQ(CreatureHp[slot(r.c)], (*hp)[r.c]) << r.c;
        }
      }
      const bool casting = static_cast<float>(f.timer) < static_cast<float>(*cast + 1000);
      const glm::vec3 now = position(508);
      EXPECT_NEAR(now.x - last->x, casting ? 0.9f : 0, 1e-3);
      EXPECT_FLOAT_EQ(now.z, last->z);
      EXPECT_EQ(ShockwaveHitDone[slot(508)], casting ? 1 : 0);
      const bool shown = f.timer < *cast + 15 + 1200;
      const std::string number = Str(ShockwaveDamage[slot(508)]);
      const rt::TextItem* t = f.findText(number);
      EXPECT_EQ(t != nullptr, shown);
      if (shown) {
        EXPECT_EQ(ShockwaveTextRise[slot(508)], -(n - 6));
        if (n > 7 && t) {
          EXPECT_EQ(t->y, plate->y - (n - 6));
        }
      } else {
        EXPECT_EQ(ShockwaveTextRise[slot(508)], 0);
      }
    }
    *last = position(508);
    *plate = plateOnScreen(508);
  });
  // A cast while the Assailant's missile flies hurts and pushes no one, until it has landed.
  run.at(90, [hp, place](const rt::PresentedFrame&) {
    place(rows[5]);
    BossMissileInFlight = 1;
    ShockwaveUntil = static_cast<float>(Timer() + 1000);
    (*hp)[508] = CreatureHp[slot(508)];
  });
  run.at(95, [hp](const rt::PresentedFrame&) {
    EXPECT_EQ(CreatureHp[slot(508)], (*hp)[508]);
    EXPECT_EQ(ShockwaveHitDone[slot(508)], 0);
    BossMissileInFlight = 0;
  });
  run.at(96, [hp](const rt::PresentedFrame&) {
    EXPECT_LT(CreatureHp[slot(508)], (*hp)[508] - 199) << "the same cast hits once the missile is down";
  });
  run.run();
}

// --- mended faults ----------------------------------------------------------------------------

// Killed before their fight, the pair would leave the story stuck: neither can be hurt until it
// begins, and a swing passes over them as if they were out of reach.
TEST(Mends, TheBossPairCannotBeHurtBeforeItsFight) {
  constexpr float hx = 140, hz = 650;
  Fight run(16);
  run.at(2, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(4, [](const rt::PresentedFrame&) { standAt(hx, hz, 270); });
  auto hp = std::make_shared<std::map<int, int>>();
  auto steady = [hp] {
    // The Assailant nearer in the cone than the bodyguard.
    placeCreature(508, hx + 2.5f, hz, 270);
    placeCreature(509, hx + 4, hz, 270);
    for (int c : {508, 509}) (*hp)[c] = CreatureHp[slot(c)];
  };
  run.at(5, [steady](const rt::PresentedFrame&) {
    steady();
    MeleeActive = 1;
    ShockwaveUntil = static_cast<float>(Timer() + 30);
  });
  run.at(6, [hp](const rt::PresentedFrame&) {
    for (int c : {508, 509}) {
      EXPECT_EQ(CreatureHp[slot(c)], (*hp)[c]) << c;
      EXPECT_EQ(ShockwaveKnockback[slot(c)], 0) << c;
    }
    EXPECT_EQ(SelectedTarget, 1000);
    EXPECT_EQ(KnockbackUntil[slot(508)], 0);
  });
  // The bodyguard's fight: the swing passes over the Assailant to him.
  run.at(10, [steady](const rt::PresentedFrame&) {
    BodyguardAttack = 1;
    steady();
    MeleeActive = 1;
  });
  run.at(11, [hp](const rt::PresentedFrame&) {
    EXPECT_EQ(CreatureHp[slot(508)], (*hp)[508]);
    EXPECT_LT(CreatureHp[slot(509)], (*hp)[509]);
    EXPECT_EQ(SelectedTarget, 509);
  });
  // The Assailant's fight: now he takes the swing and the Shockwave.
  run.at(13, [steady](const rt::PresentedFrame&) {
    BossFightActive = 1;
    steady();
    MeleeActive = 1;
    ShockwaveUntil = static_cast<float>(Timer() + 100);
  });
  run.at(14, [hp](const rt::PresentedFrame&) {
    EXPECT_LE(CreatureHp[slot(508)], (*hp)[508] - 220) << "a swing and a Shockwave";
    EXPECT_LE(CreatureHp[slot(509)], (*hp)[509] - 200) << "the Shockwave";
  });
  run.run();
}

// A hit far past a creature's health (a fireball's lands after the loop) leaves it below 0 for a
// frame: its plate shrinks to nothing rather than turning inside out.
TEST(Mends, AnOverkillShowsAnEmptyPlateNeverANegativeOne) {
  Fight run(8);
  run.at(3, [](const rt::PresentedFrame&) { CreatureHp[slot(504)] = -700; });  // a Roaming Lizard, 1750 at most
  run.each([](int n, const rt::PresentedFrame&) {
    for (int c = 501; c <= LastCreatureObject; ++c) {
      EXPECT_GE(CreatureHpPercent[slot(c)], 0) << c << ", running frame " << n;
      EXPECT_GE(object(HpBarObject(c))->scale.x, 0) << c << ", running frame " << n;
    }
  });
  run.at(4, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(CreatureHpPercent[slot(504)], 0) << "not -700 / 17 = -41";
    EXPECT_EQ(object(HpBarObject(504))->scale, glm::vec3(0, 100, 100));
    // Counted as a death from this frame on.
    EXPECT_EQ(CreatureHp[slot(504)], 0);
    EXPECT_EQ(AiState[slot(504)], FourCharCode("die"));
    EXPECT_TRUE(started(f, 9));
  });
  run.run();
}

// The rescue takes the Unknown Assailant out of the scene; his missile, if it was flying, goes too,
// so that the Shockwave works again.
TEST(Mends, TheRescueRemovesTheAssailantAndHisMissileSoTheShockwaveHurtsAgain) {
  Fight run(20);
  run.at(2, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(4, [](const rt::PresentedFrame&) {
    ASSERT_EQ(CreatureKind[slot(508)], 10);
    SelectedTarget = 508;
    BossMissileInFlight = 1;
    DeathState = 2;
    Rescued = 1;
  });
  run.at(5, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(ObjectExist(508));
    EXPECT_FALSE(ObjectExist(1508)) << "his plate";
    EXPECT_FALSE(world::hasEntry(508));
    EXPECT_FALSE(rt::engine().sprites.find(1708)) << "his blip";
    EXPECT_EQ(CreaturePresent[slot(508)], 0);
    for (int marker = 7508; marker <= 7808; marker += 100) EXPECT_TRUE(ObjectExist(marker)) << marker;
    EXPECT_EQ(BossMissileInFlight, 0);
    EXPECT_TRUE(f.errors.empty());
    // She has woken at the camp; a lizard beside her.
    EXPECT_EQ(DeathState, 0);
    placeCreature(501, heroX() + 3, heroZ());
    ShockwaveUntil = static_cast<float>(Timer() + 1000);
    SelectedTarget = 508;
  });
  run.at(6, [](const rt::PresentedFrame&) {
    EXPECT_LE(CreatureHp[slot(501)], 1250 - 200);
    EXPECT_EQ(SelectedTarget, 508) << "a removed creature stays selected while its health lasts";
    // Swings and the walk over the creatures go on without him.
    MeleeActive = 1;
  });
  run.run();
}

// What he leaves showing at the rescue goes with him: a charging missile or a heal effect would
// otherwise hang frozen in the clearing for the rest of the run.
TEST(Mends, TheRescueHidesHisMissileAndHisHealEffectWithHim) {
  struct Row {
    const char* name;
    int health;
    int teleportsDone;
    int showing;  // the object his fight shows by then
  };
  const std::vector<Row> rows = {
      {"mid-missile", 4000, 0, 706},  // the first teleport, its missile charging
      {"mid-heal", 1250, 1, 705},     // the heal, its effect on him
  };
  constexpr int kBoss = 508, kGuard = 509;
  constexpr float kHeroX = 134, kHeroZ = 663;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fight run(14);
    run.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
    run.at(2, [row](const rt::PresentedFrame&) {
      ASSERT_EQ(CreatureKind[slot(kBoss)], 10);
      // The fight as the story starts it; the bodyguard out of the way.
      CreaturePresent[slot(kGuard)] = 0;
      AmbushPhase = 2;
      BossFightActive = 1;
      standAt(kHeroX, kHeroZ, 90);
      placeCreature(kBoss, kHeroX - 30, kHeroZ);
      CreatureHp[slot(kBoss)] = row.health;
      BossTeleport1Done = row.teleportsDone;
    });
    run.at(4, [row](const rt::PresentedFrame&) {
      ASSERT_TRUE(object(row.showing)->visible) << "shown before the rescue";
      EXPECT_EQ(BossMissileInFlight, row.showing == 706 ? 1 : 0);
      DeathState = 2;
      Rescued = 1;
    });
    run.each([](int n, const rt::PresentedFrame&) {
      if (n < 5) return;
      SCOPED_TRACE("running frame " + std::to_string(n));
      EXPECT_FALSE(ObjectExist(kBoss));
      for (int effect : {705, 706}) EXPECT_FALSE(object(effect)->visible) << effect;
      EXPECT_EQ(BossMissileInFlight, 0);
    });
    run.run();
  }
}

// --- the first frame ---------------------------------------------------------------------------

// No creature is selected from the first running frame, so lock-on does not turn her to the
// world's origin: W walks her along her heading 270, toward +x.
TEST(Targeting, FromTheFirstRunningFrameNoneIsSelectedAndWWalksHerOnHerHeading) {
  Fight run(10);
  run.s.input.keyDown(1, kW);
  auto x = std::make_shared<float>(176.7f);
  run.each([x](int n, const rt::PresentedFrame&) {
    SCOPED_TRACE("running frame " + std::to_string(n));
    EXPECT_EQ(SelectedTarget, 1000);
    EXPECT_FLOAT_EQ(gameValue<float>("Player.AngleY"), 270);
    EXPECT_NEAR(heroX() - *x, 0.3f, 1e-4);
    EXPECT_FLOAT_EQ(heroZ(), 83.4f);
    *x = heroX();
  });
  run.run();
}

}  // namespace
