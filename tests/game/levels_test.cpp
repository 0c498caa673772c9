// Levels, regeneration and death as a player meets them: experience raising
// her level with its bonuses and its picture, health and mana coming back
// over time, and health of 0 ending her life or, in the boss fight, her
// consciousness.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/interface/character_sheet.h"
#include "game/player/levels.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/story/story_state.h"
#include "harness.h"
#include "interface_scenario.h"
#include "runtime/core/clock.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;
using scenario::Scenario;

constexpr int kKeyC = 46;
constexpr int kDeathCry = 55, kLevelUpNotice = 67;

void jumpClock(double ms) { static_cast<rt::VirtualClock&>(*rt::engine().clock).jump(ms); }

int cries(const rt::PresentedFrame& f) {
  int n = 0;
  for (int s : f.soundsStarted) n += s == kDeathCry;
  return n;
}

// --- levels -------------------------------------------------------------------------------------

// Experience reaching the threshold raises her level in the next frame, and the same frame's
// update gives that level's bonus once and starts her experience over; past level 6 there is no
// bonus and no reset. The sheet, open, counts what is still needed from the old threshold in the
// frame of the level-up.
TEST(Levels, ReachingTheThresholdRaisesTheLevelAndItsBonusOnce) {
  struct Row {
    int xp;  // set; the threshold before
    int level, threshold, maxima, damageBase, healthInterval, manaInterval, xpAfter;
  };
  const std::vector<Row> rows = {
      {99, 1, 100, 1000, 90, 1000, 100, 99},  // one short
      {150, 2, 300, 1200, 99, 900, 90, 0},   // the 50 beyond it is lost
      {300, 3, 900, 1500, 113, 800, 80, 0},
      {900, 4, 2700, 1900, 136, 700, 70, 0},
      {2700, 5, 8100, 2400, 169, 600, 60, 0},
      {8100, 6, 24300, 3000, 212, 500, 50, 0},
      {24300, 7, 72900, 3000, 212, 500, 50, 24300},
  };
  constexpr int kFirst = 6, kEvery = 2;
  Scenario s;
  ui::holdRegeneration(s);
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    world::key(kKeyC, true);
    PlayerHealth = 950;
    PlayerMana = 300;
  });
  play.at(3, [](const rt::PresentedFrame&) { world::key(kKeyC, false); });
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
    const Row row = rows[k];
    const int n = kFirst + kEvery * k;
    auto before = std::make_shared<int>();
    play.at(n - 1, [row, before](const rt::PresentedFrame&) {
      *before = XpForNextLevel;
      PlayerXp = row.xp;
    });
    play.at(n, [row, before](const rt::PresentedFrame& f) {
      SCOPED_TRACE("level " + std::to_string(row.level));
      EXPECT_EQ(PlayerLevel, row.level);
      EXPECT_EQ(XpForNextLevel, row.threshold);
      EXPECT_EQ(PlayerMaxHealth, row.maxima);
      EXPECT_EQ(PlayerMaxMana, row.maxima);
      EXPECT_EQ(DamageBase, row.damageBase);
      EXPECT_EQ(HealthRegenInterval, row.healthInterval);
      EXPECT_EQ(ManaRegenInterval, row.manaInterval);
      EXPECT_EQ(PlayerXp, row.xpAfter);
      EXPECT_EQ(PlayerHealth, 950) << "the room is filled by regeneration alone";
      EXPECT_EQ(PlayerMana, 300);
      EXPECT_EQ(ui::textAtOr(f, 688, 155), std::to_string(*before - row.xp));
      const bool levelled = row.level > 1;
      EXPECT_EQ(ui::shown(f, kLevelUpNotice), levelled);
      if (levelled) {
        EXPECT_EQ(LevelUpNoticeUntil, f.timer + 4000);
      }
      const int applied[] = {Level2Applied, Level3Applied, Level4Applied, Level5Applied, Level6Applied};
      for (int l = 2; l <= 6; ++l) EXPECT_EQ(applied[l - 2], l <= row.level ? 1 : 0) << l;
    });
    play.at(n + 1, [row](const rt::PresentedFrame& f) {
      EXPECT_EQ(PlayerLevel, row.level) << "once";
      EXPECT_EQ(DamageBase, row.damageBase) << "once";
      EXPECT_EQ(ui::textAtOr(f, 688, 155), std::to_string(row.threshold - row.xpAfter));
    });
  }
  play.at(kFirst + kEvery * static_cast<int>(rows.size()), [](const rt::PresentedFrame&) { ui::closeWindow(); });
  s.run(&GameMain);
}

// The level-up picture shows for 4000 ms, the sheet closed.
TEST(Levels, TheLevelUpPictureShowsFourSeconds) {
  Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame&) { PlayerXp = 100; });
  play.at(4, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(CharacterSheetOpen, 0);
    const rt::SpriteItem* notice = f.findSprite(kLevelUpNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->x, 462);
    EXPECT_EQ(notice->y, 254);
    EXPECT_EQ(LevelUpNoticeUntil, f.timer + 4000);
    // The next frame 15 ms before its end, the one after at its end.
    jumpClock(4000 - 15 - 15);
  });
  play.at(5, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(f.timer, LevelUpNoticeUntil - 15);
    EXPECT_TRUE(ui::shown(f, kLevelUpNotice));
  });
  play.at(6, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(f.timer, LevelUpNoticeUntil);
    EXPECT_FALSE(ui::shown(f, kLevelUpNotice));
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// --- regeneration -------------------------------------------------------------------------------

// Health and mana come back one at a time, each when its tick time is past, and only below the
// maximum; the tick time moves on either way. With the Artifact health comes back 6 a frame.
TEST(Regeneration, HealthAndManaTickBackBelowTheirMaximaAndTheArtifactHealsSixAFrame) {
  Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame&) {
    PlayerMana = 875;  // after a Shockwave
    PlayerHealth = 900;
    NextHealthTick = 1e9f;
  });
  // Mana at level 1: +1 in the first frame past each tick, 100 ms after the last: every 7th frame.
  auto ticks = std::make_shared<std::vector<int>>();
  auto mana = std::make_shared<int>(875);
  play.each([ticks, mana](int n, const rt::PresentedFrame& f) {
    if (n < 4 || n > 39) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    EXPECT_GE(PlayerMana, *mana);
    EXPECT_LE(PlayerMana, *mana + 1);
    if (PlayerMana == *mana + 1) {
      ticks->push_back(n);
      EXPECT_FLOAT_EQ(NextManaTick, static_cast<float>(f.timer + 100));
    }
    *mana = PlayerMana;
  });
  play.at(40, [ticks](const rt::PresentedFrame& f) {
    ASSERT_GE(ticks->size(), 4u);
    EXPECT_LE(ticks->front(), 4 + 7) << "the tick ran on while she was full";
    for (std::size_t k = 1; k < ticks->size(); ++k) EXPECT_EQ((*ticks)[k] - (*ticks)[k - 1], 7);
    EXPECT_EQ(PlayerHealth, 900);
    // Health: due at the next frame's timer, so it comes a frame later.
    NextHealthTick = static_cast<float>(f.timer + 15);
    PlayerMana = 1000;
  });
  auto manaTick = std::make_shared<float>();
  play.at(41, [manaTick](const rt::PresentedFrame&) {
    EXPECT_EQ(PlayerHealth, 900);
    *manaTick = NextManaTick;
  });
  play.at(42, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(PlayerHealth, 901);
    EXPECT_FLOAT_EQ(NextHealthTick, static_cast<float>(f.timer + 1000));
  });
  play.at(50, [manaTick](const rt::PresentedFrame&) {
    EXPECT_EQ(PlayerMana, 1000) << "full: nothing added";
    EXPECT_GT(NextManaTick, *manaTick) << "but the tick moved on";
    ArtifactTaken = 1;
    PlayerHealth = 980;
    NextHealthTick = 0;  // the tick now due
  });
  const int withArtifact[] = {986, 992, 998, 1000, 1000};
  for (int k = 0; k < 5; ++k)
    play.at(51 + k, [k, withArtifact](const rt::PresentedFrame& f) {
      EXPECT_EQ(PlayerHealth, withArtifact[k]) << k;
      EXPECT_FLOAT_EQ(NextHealthTick, static_cast<float>(f.timer + 1));
      EXPECT_EQ(ui::textAtOr(f, 26, 724), std::to_string(withArtifact[k])) << "as the heads-up display shows it";
    });
  play.at(56, [](const rt::PresentedFrame&) { ui::closeWindow(); });
  s.run(&GameMain);
}

// --- death --------------------------------------------------------------------------------------

// Health of exactly 0 at her update ends her life, or in the boss fight knocks her out, with her
// death cry, once; health below 0 is held at 0 and counted by the next update. God mode holds her
// at 1 unless she carries the Artifact.
TEST(Death, HealthOfExactlyZeroKillsHerOrInTheFightKnocksHerOut) {
  struct Row {
    const char* what;
    int godMode, artifact, scriptedDefeat, health;
    int downAt;  // running frames after the hit: 1 that frame, 2 the next, 0 never
    int state;   // the DeathState she goes to
  };
  const Row rows[] = {
      {"exactly 0", 0, 0, 0, 0, 1, 1},
      {"below 0", 0, 0, 0, -5, 2, 1},
      {"god mode", 1, 0, 0, -5, 0, 0},
      {"god mode with the Artifact, in the fight", 1, 1, 1, 0, 1, 2},
      {"in the fight", 0, 0, 1, 0, 1, 2},
  };
  constexpr int kHit = 4, kLast = 14;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    world::Play play(s);
    play.at(kHit - 1, [row](const rt::PresentedFrame&) {
      GodMode = row.godMode;
      ArtifactTaken = row.artifact;
      ScriptedDefeat = row.scriptedDefeat;
      PlayerHealth = row.health;  // as a creature's hit would leave it
    });
    auto heard = std::make_shared<int>(0);
    auto camera = std::make_shared<float>();
    play.each([row, heard, camera](int n, const rt::PresentedFrame& f) {
      if (n < kHit) return;
      SCOPED_TRACE("running frame " + std::to_string(n));
      const bool down = row.downAt != 0 && n >= kHit - 1 + row.downAt;
      EXPECT_EQ(DeathState, down ? row.state : 0);
      EXPECT_EQ(cries(f), row.downAt != 0 && n == kHit - 1 + row.downAt ? 1 : 0);
      *heard += cries(f);
      if (!down) {
        EXPECT_EQ(PlayerHealth, row.downAt == 0 ? 1 : 0);
      }
      // Game over from the frame after: the picture for good, the camera circling her.
      const bool over = down && row.state == 1 && n > kHit - 1 + row.downAt;
      const rt::SpriteItem* picture = f.findSprite(331);
      EXPECT_EQ(picture != nullptr, over);
      if (over && picture) {
        EXPECT_EQ(picture->x, 362);
        EXPECT_EQ(picture->y, 234);
        EXPECT_EQ(DeathCameraStarted, 1);
        EXPECT_NE(f.camera.angles.y, *camera) << "turning";
      }
      *camera = f.camera.angles.y;
      if (down && row.state == 2 && n > kHit - 1 + row.downAt) {
        EXPECT_EQ(KnockoutAnimStarted, 1);
        EXPECT_EQ(ui::object(1000).anim.mode, rt::Animation::Mode::Play);
        EXPECT_EQ(ui::object(1000).anim.first, 1);
        EXPECT_EQ(ui::object(1000).anim.last, 19);
      }
      if (n == kLast) {
        EXPECT_EQ(*heard, row.downAt != 0 ? 1 : 0) << "her cry, once";
        ui::closeWindow();
      }
    });
    s.run(&GameMain);
  }
}

TEST(Trace, TheLevelAndRegenerationValuesAreRegistered) {
  Scenario s;
  world::Play play(s);
  play.at(1, [](const rt::PresentedFrame&) {
    for (const char* name : {"Level2Applied", "Level3Applied", "Level4Applied", "Level5Applied", "Level6Applied"})
      EXPECT_EQ(gameValue<int>(name), 0) << name;
    EXPECT_GT(gameValue<float>("NextHealthTick"), 0) << "set by the first update";
    EXPECT_GT(gameValue<float>("NextManaTick"), 0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

}  // namespace
