// Spells and potions as a player meets them: the number keys and the toolbar
// cast with their mana, sounds and global cooldown; the effects show from the
// next frame and end on their clocks; the fireball rises, homes and hits.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/game_main.h"
#include "game/interface/targeting.h"
#include "game/player/animation.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"
#include "harness.h"
#include "interface_scenario.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;
using scenario::Scenario;
using ui::object;
using ui::started;

// The codes for keys 1 to 8 run without a gap, which the release loop in the refusal test below
// relies on when it counts from kKey1 to kKey8.
constexpr int kKey1 = 2, kKey2 = 3, kKey3 = 4, kKey4 = 5, kKey5 = 6, kKey6 = 7, kKey7 = 8, kKey8 = 9;
constexpr int kKeyW = 17;
// She has landed from the spawn by then.
constexpr int kCast = 10;

float playerX() { return gameValue<float>("Player.PosX"); }

// One spell or potion per row, checked in three places: the cast frame compares manaAfter, until,
// duration and sound, the frame after it calls nextFrame, and afterCooldown runs once she is
// walking again. Mana starts at 1000, so manaAfter also gives the cost: 825 means 175 was spent.
struct CastRow {
  const char* name;
  int key;
  int manaAfter;
  // A function, not a value, because the end time is known once the cast has set it, long after
  // the table is built.
  std::function<float()> until;  // the spell's end time after the cast (0 for the potions)
  int duration;
  int sound;                     // 0: none
  std::function<void(const rt::PresentedFrame&)> nextFrame;
  std::function<void()> afterCooldown = [] {};
};

TEST(Spells, EachKeyCastsOnceWithItsCostSoundAndCooldownAndShowsFromTheNextFrame) {
  const std::vector<CastRow> rows = {
      {"Shockwave", kKey2, 825, [] { return ShockwaveUntil; }, 1000, 19,
       [](const rt::PresentedFrame&) {
         EXPECT_TRUE(object(1077).visible);
         EXPECT_EQ(object(1077).anim.mode, rt::Animation::Mode::Play);
         EXPECT_EQ(object(1077).anim.last, 3500);
       }},
      {"Light Healing", kKey3, 800, [] { return HealUntil; }, 3000, 15,
       [](const rt::PresentedFrame&) {
         // The heal works by the frame: health was put at 900 just before the cast, and the first
         // frame after it adds 2.
         EXPECT_EQ(PlayerHealth, 902);
         EXPECT_TRUE(object(1012).visible);
         EXPECT_EQ(object(1012).anim.last, 200);
       }},
      {"Mirror Image", kKey4, 800, [] { return static_cast<float>(MirrorImageUntil); }, 25000, 17,
       [](const rt::PresentedFrame&) {
         EXPECT_EQ(DodgeBonus, 50);
         // The weapons the images carry, 1092 to 1097, are still put away during the casting pose,
         // so here the two bodies are checked and the weapons wait for afterCooldown.
         for (int n : {1098, 1099}) EXPECT_TRUE(object(n).visible) << n;
       },
       [] {
         // With her sword and plain dagger.
         for (int n : {1092, 1093, 1095, 1096}) EXPECT_TRUE(object(n).visible) << n;
         for (int n : {1094, 1097}) EXPECT_FALSE(object(n).visible) << n;
       }},
      {"Stoneskin", kKey5, 750, [] { return static_cast<float>(StoneskinUntil); }, 10000, 16,
       [](const rt::PresentedFrame&) {
         EXPECT_EQ(PlayerSkinImage, 23);
         EXPECT_EQ(DamageReduction, 75);
         EXPECT_EQ(object(1000).texture, 23);
         // The image 1098 takes her skin texture too, though it is not on show in this row.
         EXPECT_EQ(object(1098).texture, 23);
       }},
      {"Flaming Weapons", kKey6, 750, [] { return static_cast<float>(FlamingWeaponsUntil); }, 30000, 13,
       [](const rt::PresentedFrame& f) {
         EXPECT_EQ(DamageBase, 135) << "90 and half of it";
         EXPECT_EQ(FlamingBonus, 45);
         EXPECT_EQ(SwordImage, 34);
         EXPECT_EQ(object(1010).texture, 34);
         EXPECT_TRUE(started(f, 18)) << "the flaming loop";
         // The cast itself starts sound 13. The loop, sound 18, starts a frame later and must be
         // reported as playing, since it is stopped when the effect ends.
         EXPECT_EQ(SoundPlaying(18), 1);
       },
       [] {
         // The spell lasts 30000 ms, so it is still on when the cooldown is over, and the dagger
         // that comes back into her hand is object 1014 in place of 1011.
         EXPECT_TRUE(object(1014).visible) << "the flaming dagger";
         EXPECT_FALSE(object(1011).visible);
       }},
      {"health potion", kKey7, 1000, [] { return 0.0f; }, 0, 0,
       [](const rt::PresentedFrame&) {
         // A potion gives 500 and she drinks it at 900, so the sum would be 1400 without the limit
         // of 1000.
         EXPECT_EQ(PlayerHealth, 1000) << "the clamp takes the excess in the frame she drinks";
         EXPECT_FLOAT_EQ(HpPotions, 1);
       }},
      {"mana potion", kKey8, 1000, [] { return 0.0f; }, 0, 0,
       [](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(MpPotions, 11); }},
  };
  // A fresh scenario for each row, so that no cooldown, effect or potion count carries over from
  // the row before.
  for (const CastRow& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    ui::holdRegeneration(s);
    world::Play play(s);
    // Written in the cast frame and read 80 and 90 frames later by other callbacks. Each callback
    // holds its own copy of the pointer, so all of them see the one value.
    auto startX = std::make_shared<float>();
    play.at(kCast - 1, [row](const rt::PresentedFrame&) {
      PlayerHealth = 900;  // room for a heal
      for (int n = 1092; n <= 1099; ++n) EXPECT_FALSE(object(n).visible) << n << ": no images before the spell";
      world::key(row.key, true);  // held from here to the end: one cast
      world::key(kKeyW, true);    // the step before the cast's still walks
    });
    // Input set in one frame's callback is acted on in the next frame: the key went down at kCast
    // - 1, so the cast and its results are looked for here.
    play.at(kCast, [row, startX](const rt::PresentedFrame& f) {
      EXPECT_EQ(PlayerMana, row.manaAfter);
      // Potions have duration 0 and no end time, so they skip this check, but they start the same
      // 1200 ms global cooldown as the spells.
      if (row.duration > 0) { EXPECT_FLOAT_EQ(row.until(), static_cast<float>(f.timer + row.duration)); }
      EXPECT_FLOAT_EQ(GlobalCooldownUntil, static_cast<float>(f.timer + 1200));
      // Seven sounds are compared with the row's one, so a wrong extra sound fails as well as a
      // missing one. For the potions, whose sound is 0, all seven must stay silent.
      for (int sound = 13; sound <= 19; ++sound) EXPECT_EQ(started(f, sound), sound == row.sound) << sound;
      EXPECT_EQ(AnimState, 'h');
      for (int n : {1010, 1011, 1014, 1025, 1092, 1093, 1094, 1095, 1096, 1097, 2025, 2026})
        EXPECT_FALSE(object(n).visible) << n << " put away while casting";
      *startX = playerX();
    });
    play.at(kCast + 1, [row](const rt::PresentedFrame& f) { row.nextFrame(f); });
    // The timer moves 15 ms a frame, so 80 frames after the cast it stands at exactly 1200 ms, the
    // last frame that still belongs to the cooldown. W has been held all along, and she must not
    // have moved.
    play.at(kCast + 80, [startX](const rt::PresentedFrame&) {
      EXPECT_FLOAT_EQ(playerX(), *startX) << "no walking while casting";
    });
    // The key is still held, the cooldown is over: no second cast, and she walks again.
    play.at(kCast + 90, [row, startX](const rt::PresentedFrame&) {
      EXPECT_EQ(PlayerMana, row.manaAfter);
      EXPECT_GT(playerX(), *startX + 1);
      EXPECT_TRUE(object(1010).visible);
      EXPECT_NE(AnimState, 'h');
      row.afterCooldown();
      ui::closeWindow();
    });
    s.run(&GameMain);
  }
}

// All the rows share one scenario. Each row's setup is made in one frame and its refusal is
// checked against the frame that follows, so the setup must undo what the rows before it changed.
TEST(Spells, KeysWantTheirManaTheirTargetAndNoConversation) {
  struct Refused {
    const char* name;
    int key, mana;
    std::function<void()> set;
  };
  // The mana values sit one below what the cast asks for, which is not the same as what it takes.
  // Shockwave is refused at 199 though it costs 175, and Flaming Weapons at 299 though it costs
  // 250. Rows with 1000 mana have plenty, so their refusal must come from the target, the stock or
  // the conversation.
  const std::vector<Refused> rows = {
      {"Fireball at 124", kKey1, 124, [] { SelectedTarget = 501; }},
      {"Fireball without a target", kKey1, 1000, [] { SelectedTarget = 1000; }},
      {"Shockwave at 199", kKey2, 199, [] {}},
      {"Light Healing at 199", kKey3, 199, [] {}},
      {"Mirror Image at 199", kKey4, 199, [] {}},
      {"Stoneskin at 249", kKey5, 249, [] {}},
      {"Flaming Weapons at 299", kKey6, 299, [] {}},
      {"no health potion", kKey7, 1000, [] { HpPotions = 0; }},
      {"no mana potion", kKey8, 1000, [] { MpPotions = 0; }},
      {"in a conversation", kKey3, 1000, [] { InDialogue = 1; }},
  };
  Scenario s;
  ui::holdRegeneration(s);
  world::Play play(s);
  ui::rowPerFrame<Refused>(
      play, rows, kCast,
      [](const Refused& r) {
        // Lifts the key of the row before, so that a refused key does not stay down and get mixed
        // up with this row's.
        for (int key = kKey1; key <= kKey8; ++key) world::key(key, false);
        HpPotions = 2;
        MpPotions = 12;
        InDialogue = 0;
        // Runs after the stocks and the conversation flag are put back, otherwise the reset would
        // wipe out the very condition the row sets up.
        r.set();
        PlayerMana = r.mana;
        world::key(r.key, true);
      },
      [](const Refused& r, const rt::PresentedFrame& f) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PlayerMana, r.mana);
        // Nothing in this test clears the cooldown, so a cast that slipped through in one row
        // would also show here in the rows after it.
        EXPECT_FLOAT_EQ(GlobalCooldownUntil, 0);
        EXPECT_EQ(FireballInFlight, 0);
        // End times are zero when idle and positive after a cast, so a sum of zero means that none
        // of them was set.
        EXPECT_FLOAT_EQ(ShockwaveUntil + HealUntil, 0);
        EXPECT_EQ(MirrorImageUntil + StoneskinUntil + FlamingWeaponsUntil, 0);
        EXPECT_EQ(PlayerHealth, 1000);
        for (int sound = 13; sound <= 19; ++sound) EXPECT_FALSE(started(f, sound)) << sound;
      });
  s.run(&GameMain);
}

TEST(Spells, AToolbarClickTheCastRefusesWaitsAndFiresOnceItCan) {
  Scenario s;
  ui::holdRegeneration(s);
  world::Play play(s);
  // Shockwave: the toolbar asks 175 mana, the cast 200.
  play.at(kCast - 2, [](const rt::PresentedFrame&) {
    // 180 lies between the two limits: enough for the toolbar to take the click, too little for
    // the cast to go through.
    PlayerMana = 180;
    ui::pointer(390, 690);
  });
  play.at(kCast - 1, [](const rt::PresentedFrame&) { ui::buttons(1); });
  play.at(kCast, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ShockwaveClicked, 1);
    // The button is let go and the pointer moved off the toolbar, so from here on the clicked flag
    // alone keeps the order alive.
    ui::buttons(0);
    ui::pointer(500, 400);
  });
  play.at(kCast + 5, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ShockwaveClicked, 1) << "still waiting";
    EXPECT_FLOAT_EQ(ShockwaveUntil, 0);
    PlayerMana = 200;
  });
  play.at(kCast + 6, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(ShockwaveClicked, 0);
    // The waiting order fires in the first frame after mana reaches 200, and takes 175 of it.
    EXPECT_EQ(PlayerMana, 25);
    EXPECT_FLOAT_EQ(ShockwaveUntil, static_cast<float>(f.timer + 1000));
    // A health potion ordered with none left is drunk when one comes.
    GlobalCooldownUntil = 0;
    // With the Shockwave's cooldown cleared above, the empty stock is the one thing left to hold
    // the potion back.
    HpPotions = 0;
    PlayerHealth = 400;
    ui::pointer(640, 690);
  });
  play.at(kCast + 7, [](const rt::PresentedFrame&) { ui::buttons(1); });
  play.at(kCast + 8, [](const rt::PresentedFrame&) {
    EXPECT_EQ(HpPotionClicked, 1);
    ui::buttons(0);
    ui::pointer(500, 400);
  });
  play.at(kCast + 12, [](const rt::PresentedFrame&) {
    EXPECT_EQ(HpPotionClicked, 1);
    EXPECT_EQ(PlayerHealth, 400);
    HpPotions = 1;
  });
  play.at(kCast + 13, [](const rt::PresentedFrame&) {
    EXPECT_EQ(HpPotionClicked, 0);
    // 400 and the potion's 500. She is well under the limit of 1000, so the full amount shows.
    EXPECT_EQ(PlayerHealth, 900);
    EXPECT_FLOAT_EQ(HpPotions, 0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

TEST(Spells, TimedEffectsEndOnTheirClocksAndFlamingWeaponsTakesOffExactlyWhatItAdded) {
  Scenario s;
  ui::holdRegeneration(s);
  world::Play play(s);
  // One cast a frame, the cooldown cleared between them: Stoneskin, Flaming
  // Weapons, Mirror Image, Light Healing, Shockwave.
  const int keys[] = {kKey5, kKey6, kKey4, kKey3, kKey2};
  // The key pressed in step i is cast in frame kCast + i, so the five spells go off in frames
  // kCast to kCast + 4. Each key is lifted as the next goes down.
  for (int i = 0; i < 5; ++i)
    play.at(kCast - 1 + i, [i, keys](const rt::PresentedFrame&) {
      if (i > 0) world::key(keys[i - 1], false);
      // Set once, before the first cast, so later steps do not overwrite the healing. The heal is
      // cast in frame kCast + 3 and gives 2 in each of the next two frames, which makes the 504
      // checked at the end.
      if (i == 0) PlayerHealth = 500;  // room for the heal
      world::key(keys[i], true);
      // Both are renewed before every cast: five casts would otherwise run into the cooldown and
      // use up the mana. It also means that the mana left at the end shows the cost of the last
      // spell alone.
      GlobalCooldownUntil = 0;
      PlayerMana = 1000;
    });
  play.at(kCast + 4, [](const rt::PresentedFrame& f) {
    world::key(kKey2, false);
    EXPECT_EQ(PlayerMana, 825) << "the Shockwave came last";
    EXPECT_EQ(DamageBase, 135);
    // Makes the two ways of ending the bonus differ. The base is now 155: taking off the stored 45
    // leaves 110, while working out a share of the new base would give another number.
    DamageBase += 20;  // a better sword equipped meanwhile
    // Each ends after the next frame's timer.
    const int end = f.timer + 16;
    // At 15 ms a frame the next frame is still 1 ms short of this end and the one after is 14 ms
    // past it. So the effects must all be on at kCast + 5 and all be gone at kCast + 6.
    StoneskinUntil = FlamingWeaponsUntil = MirrorImageUntil = end;
    HealUntil = ShockwaveUntil = static_cast<float>(end);
  });
  play.at(kCast + 5, [](const rt::PresentedFrame&) {
    EXPECT_EQ(PlayerSkinImage, 23);
    EXPECT_EQ(DodgeBonus, 50);
    EXPECT_EQ(DamageBase, 155);
    EXPECT_TRUE(object(1012).visible);
    EXPECT_TRUE(object(1077).visible);
  });
  play.at(kCast + 6, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(PlayerSkinImage, 8);
    EXPECT_EQ(DamageReduction, 0);
    EXPECT_EQ(DodgeBonus, 0);
    for (int n = 1092; n <= 1099; ++n) EXPECT_FALSE(object(n).visible) << n;
    EXPECT_EQ(DamageBase, 110) << "the 45 it added, not half of 155";
    EXPECT_EQ(FlamingBonusApplied, 0);
    EXPECT_EQ(SwordImage, 33);
    EXPECT_TRUE(std::find(f.soundsStopped.begin(), f.soundsStopped.end(), 18) != f.soundsStopped.end());
    EXPECT_FALSE(object(1012).visible);
    EXPECT_FALSE(object(1077).visible);
    for (int until : {StoneskinUntil, FlamingWeaponsUntil, MirrorImageUntil}) EXPECT_EQ(until, 0);
    EXPECT_FLOAT_EQ(HealUntil, 0);
    EXPECT_FLOAT_EQ(ShockwaveUntil, 0);
    // Light Healing gave two a frame from the frame after its cast while it lasted.
    EXPECT_EQ(PlayerHealth, 500 + 2 * 2);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// The end time is made to pass while the conversation is open. The spell must stay fully in force,
// bonus included, and end in the first frame after the conversation closes.
TEST(Spells, AConversationFreezesTheSpellsUntilItCloses) {
  Scenario s;
  world::Play play(s);
  play.at(kCast - 1, [](const rt::PresentedFrame&) { world::key(kKey4, true); });
  play.at(kCast + 2, [](const rt::PresentedFrame& f) {
    world::key(kKey4, false);
    EXPECT_TRUE(object(1098).visible);
    DialogueSpeaker = 'b';
    InDialogue = 1;
    // One millisecond ahead, so the clock has already run past it in the next frame, well before
    // the check three frames later.
    MirrorImageUntil = f.timer + 1;
  });
  play.at(kCast + 5, [](const rt::PresentedFrame&) {
    EXPECT_TRUE(object(1098).visible) << "ended during the conversation, still shown";
    EXPECT_NE(MirrorImageUntil, 0);
    EXPECT_EQ(DodgeBonus, 50);
    DialogueSpeaker = 'z';
    InDialogue = 0;
  });
  play.at(kCast + 6, [](const rt::PresentedFrame&) {
    EXPECT_FALSE(object(1098).visible);
    EXPECT_EQ(MirrorImageUntil, 0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// --- the fireball -----------------------------------------------------------------------------

TEST(Fireball, RisesForTheCooldownThenHomesFiveAFrameAndHitsForSixToEightHundred) {
  Scenario s;
  world::Play play(s);
  // Notes carried from frame to frame by the callback. In launchFrame and hitFrame zero means "not
  // yet", which works because both can only be set after frame kCast.
  struct Flight {
    int castFrame = 0, castTimer = 0, launchFrame = 0, hitFrame = 0, damage = 0;
    glm::vec3 last{0};
  };
  auto fl = std::make_shared<Flight>();
  play.at(2, [](const rt::PresentedFrame&) { ui::moveCreature(501, ui::kAheadX, ui::kAheadZ); });
  play.at(kCast - 1, [](const rt::PresentedFrame&) {
    SelectedTarget = 501;
    world::key(kKey1, true);
  });
  // Follows the ball through its stages in order: cast, rise, launch, homing, hit, the number on
  // screen, then the next cast. Several blocks can run in the same frame, so their order matters.
  play.each([fl](int n, const rt::PresentedFrame& f) {
    if (n < kCast) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    const rt::Object& ball = object(1018);
    if (n == kCast) {
      world::key(kKey1, false);
      fl->castFrame = n;
      fl->castTimer = f.timer;
      EXPECT_EQ(FireballInFlight, 1);
      EXPECT_EQ(FireballTarget, 501);
      EXPECT_EQ(PlayerMana, 875);
      EXPECT_FLOAT_EQ(FireballReadyAt, static_cast<float>(f.timer + 3000));
      EXPECT_TRUE(ball.visible);
    }
    if (fl->hitFrame == 0 && n > kCast) {
      // Needs the position saved at the end of the frame before, so it starts one frame after the
      // cast, when there is a first saved position to compare with.
      const glm::vec3 step = ball.position - fl->last;
      const bool rising = GlobalCooldownUntil >= static_cast<float>(f.timer);
      if (rising) {
        // Straight up, with no sideways movement. Over the 80 frames of the cooldown this adds up
        // to a rise of 4.
        EXPECT_NEAR(step.y, 0.05f, 1e-4);
        EXPECT_NEAR(std::hypot(step.x, step.z), 0, 1e-4);
        EXPECT_FALSE(started(f, 14));
      } else if (fl->launchFrame == 0) {
        fl->launchFrame = n;
        EXPECT_TRUE(started(f, 14));
        EXPECT_EQ(f.timer, fl->castTimer + 1200 + 15) << "the first frame past the cooldown";
      }
      const rt::LightState* light = rt::engine().lights.find(3);
      ASSERT_TRUE(light);
      if (FireballInFlight == 1) {
        EXPECT_TRUE(light->shown);
        // The light trails the ball by one frame, so it is compared with the saved position, not
        // the present one.
        EXPECT_EQ(light->position, fl->last) << "where it was before this frame's move";
        if (!rising) { EXPECT_NEAR(glm::length(step), 5, 1e-3); }
      }
    }
    // Comes after the movement checks, so the frame of the hit still goes through them with
    // hitFrame at zero. The hit shows as the flight flag dropping back to 0.
    if (fl->hitFrame == 0 && FireballInFlight == 0 && n > kCast) {
      fl->hitFrame = n;
      fl->damage = FireballDamage;
      EXPECT_GE(FireballDamage, 600);
      EXPECT_LE(FireballDamage, 800);
      EXPECT_EQ(CreatureHp[0], 1250 - FireballDamage);
      EXPECT_TRUE(started(f, 13));
      EXPECT_FALSE(ball.visible);
      EXPECT_NEAR(ball.position.x, ObjectPositionX(501), 3);
      EXPECT_FLOAT_EQ(FireballTextUntil, static_cast<float>(f.timer + 1200));
    }
    if (fl->hitFrame != 0 && n - fl->hitFrame < 5) {
      // The number rises a pixel a frame from the target's health plate.
      const rt::TextItem* number = ui::textAt(f, ObjectScreenX(501), ObjectScreenY(1501) - 1 - (n - fl->hitFrame));
      ASSERT_TRUE(number) << "frames after the hit: " << n - fl->hitFrame;
      EXPECT_EQ(number->text, std::to_string(fl->damage));
    }
    if (fl->hitFrame != 0 && n == fl->hitFrame + 1) {
      EXPECT_FALSE(rt::engine().lights.find(3)->shown);
      world::key(kKey1, true);  // held: the fireball's own cooldown decides
    }
    // The key is held from the frame after the hit, so the next ball starts by itself as soon as
    // it may. Until then the flag must stay 0 in every frame, and it must turn 1 in the first
    // frame past 3000 ms.
    if (fl->hitFrame != 0 && n > fl->hitFrame + 1) {
      const bool ready = static_cast<float>(f.timer) > static_cast<float>(fl->castTimer + 3000);
      EXPECT_EQ(FireballInFlight == 1, ready) << "ready 3000 ms after the cast";
      if (ready) ui::closeWindow();
    }
    // Must stay the last step: the movement and light checks above compare with the value from the
    // frame before.
    fl->last = ball.position;
  });
  s.after([fl](const rt::HeadlessResult&) {
    EXPECT_GT(fl->launchFrame, 0);
    EXPECT_GT(fl->hitFrame, fl->launchFrame);
    // 55 at 5 a frame is 11 frames, and the ball hits from up to 3 away, so 15 leaves a little
    // room.
    EXPECT_LT(fl->hitFrame, fl->launchFrame + 15) << "55 ahead at 5 a frame";
  });
  s.run(&GameMain);
}

TEST(Fireball, ACreatureWithinThreeIsHitWhileTheFireballStillRises) {
  Scenario s;
  world::Play play(s);
  play.at(kCast - 2, [](const rt::PresentedFrame&) {
    // Two away on each axis, inside the reach of 3, so the ball hits without having to fly.
    ui::moveCreature(501, ObjectPositionX(1000) + 2, ObjectPositionZ(1000) - 2);
    SelectedTarget = 501;
  });
  play.at(kCast - 1, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
  play.at(kCast, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(FireballInFlight, 0) << "hit in the cast frame";
    // The least damage is 600, which leaves 650 at most, just under the 651 compared with here.
    EXPECT_LT(CreatureHp[0], 1250 - 599);
    EXPECT_TRUE(started(f, 13));
    EXPECT_GT(GlobalCooldownUntil, static_cast<float>(f.timer)) << "still rising";
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// The last fireball's target still beside her does not catch the next one, cast at a creature far
// off: from its cast frame the ball makes for its own target.
TEST(Fireball, ALaterFireballFliesToItsOwnTargetPastTheLastOneStandingBesideHer) {
  Scenario s;
  world::Play play(s);
  // Frame numbers, zero until the event happens, and the first target's health after its hit, kept
  // to show that the second ball leaves it alone.
  struct Run {
    int firstHit = 0, secondCast = 0, hit = 0, besideHp = 0;
  };
  auto run = std::make_shared<Run>();
  play.at(2, [](const rt::PresentedFrame&) { ui::moveCreature(502, ui::kAheadX, ui::kAheadZ); });
  play.at(kCast - 1, [](const rt::PresentedFrame&) {
    SelectedTarget = 501;
    world::key(kKey1, true);
  });
  play.each([run](int n, const rt::PresentedFrame& f) {
    if (n < kCast - 2) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    // The lizard she fights stays within 3 of her until the next ball is cast.
    if (run->secondCast == 0) ui::moveCreature(501, ObjectPositionX(1000) + 1, ObjectPositionZ(1000) - 1);
    if (n >= kCast && run->firstHit == 0 && FireballInFlight == 0) {
      // The first ball has hit the lizard beside her.
      run->firstHit = n;
      world::key(kKey1, false);
      EXPECT_EQ(FireballTarget, 501);
      EXPECT_LT(CreatureHp[0], 1250);
      run->besideHp = CreatureHp[0];
    }
    // Both waits must be over, the fireball's own 3000 ms and the global cooldown, or the press
    // would be refused and the held key would not stand for a clean second cast.
    if (run->firstHit != 0 && run->secondCast == 0 && FireballReadyAt < static_cast<float>(f.timer) &&
        GlobalCooldownUntil < static_cast<float>(f.timer)) {
      // The key goes down in this frame and the cast follows in the next, which is the frame the
      // block below waits for.
      run->secondCast = n + 1;
      SelectedTarget = 502;
      world::key(kKey1, true);
    }
    if (run->secondCast != 0 && n == run->secondCast) {
      world::key(kKey1, false);
      EXPECT_EQ(FireballTarget, 502);
      EXPECT_EQ(FireballInFlight, 1) << "no hit in the cast frame";
      EXPECT_EQ(CreatureHp[1], 1250);
      // The first target still stands within reach, so a ball that kept its old target would end
      // at once and lower this health.
      EXPECT_EQ(CreatureHp[0], run->besideHp);
      EXPECT_TRUE(object(1018).visible);
    }
    if (run->secondCast != 0 && n > run->secondCast && run->hit == 0 && FireballInFlight == 0) {
      run->hit = n;
      EXPECT_LT(CreatureHp[1], 1250 - 599);
      EXPECT_EQ(CreatureHp[0], run->besideHp);
      EXPECT_LE(std::abs(object(1018).position.x - ObjectPositionX(502)), 3);
      EXPECT_LE(std::abs(object(1018).position.z - ObjectPositionZ(502)), 3);
      ui::closeWindow();
    }
    // A limit for a ball that never lands, since the run would otherwise go on. A good run is done
    // at about frame 300: 200 frames of waiting, 80 of rising and some 11 of flight.
    if (n > 500) {
      ADD_FAILURE() << "the second fireball never arrived";
      ui::closeWindow();
    }
  });
  s.after([run](const rt::HeadlessResult&) {
    EXPECT_GT(run->firstHit, 0);
    EXPECT_GT(run->secondCast, run->firstHit);
    EXPECT_GT(run->hit, run->secondCast + 10) << "it rose for the cooldown and flew";
  });
  s.run(&GameMain);
}

TEST(Fireball, ATargetRemovedInFlightLeavesItToFlyToTheOriginAndHurtNobody) {
  Scenario s;
  world::Play play(s);
  auto hp = std::make_shared<std::vector<int>>();
  play.at(2, [](const rt::PresentedFrame&) { ui::moveCreature(501, ui::kAheadX, ui::kAheadZ); });
  play.at(kCast - 1, [](const rt::PresentedFrame&) {
    SelectedTarget = 501;
    world::key(kKey1, true);
  });
  play.at(kCast + 5, [hp](const rt::PresentedFrame&) {
    world::key(kKey1, false);
    // Removed as a death removes it: its number stays, marked absent.
    CreaturePresent[0] = 0;
    DeleteObject(501);
    SC_RemoveObject(501);
    // Taken after the removal, over all the creature slots, so the later comparison catches harm
    // to any creature and not just to the one removed.
    hp->assign(CreatureHp, CreatureHp + kCreatureSlots);
  });
  auto hit = std::make_shared<int>(0);
  play.each([hp, hit](int n, const rt::PresentedFrame& f) {
    // Waits until the target is gone and the health is saved, and does nothing more once the ball
    // has ended.
    if (n <= kCast + 5 || *hit != 0) return;
    if (FireballInFlight == 0) {
      *hit = n;
      const rt::Object& ball = object(1018);
      EXPECT_LE(std::abs(ball.position.x), 3);
      EXPECT_LE(std::abs(ball.position.z), 3);
      EXPECT_EQ(std::vector<int>(CreatureHp, CreatureHp + kCreatureSlots), *hp) << "no health changed";
      EXPECT_FLOAT_EQ(FireballTextUntil, 0) << "and no number";
      EXPECT_TRUE(started(f, 13));
      ui::closeWindow();
    }
    if (n > 400) {
      ADD_FAILURE() << "the fireball never arrived";
      ui::closeWindow();
    }
  });
  // Shows that the checks inside the callback were reached; without it a run that closed early
  // would pass with nothing checked.
  s.after([hit](const rt::HeadlessResult&) { EXPECT_GT(*hit, 0); });
  s.run(&GameMain);
}

// The boss-scene pair cannot be hurt before their fight; the creature loop's
// CreatureCanBeHurt decides, and the fireball follows it.
TEST(Fireball, ProtectedBossScenePairTakesNoFireballDamageBeforeItsFight) {
  struct Row {
    const char* name;
    int kind, health;
    std::function<void()> set;
    bool hurt;
  };
  // Each of the pair appears twice with the same kind and health and only the fight flag changed,
  // so a different outcome can come from nothing but that flag.
  const std::vector<Row> rows = {
      {"the Bodyguard before it attacks", 11, 2800, [] { BodyguardAttack = 0; }, false},
      {"the Assailant before his fight", 10, 5000, [] { BossFightActive = 0; }, false},
      {"the Bodyguard attacking", 11, 2800, [] { BodyguardAttack = 1; }, true},
      {"the Assailant fighting", 10, 5000, [] { BossFightActive = 1; }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    world::Play play(s);
    play.at(kCast - 2, [row](const rt::PresentedFrame&) {
      ui::moveCreature(501, ObjectPositionX(1000) + 2, ObjectPositionZ(1000));
      // Slot 0 belongs to creature 501, so the ordinary creature beside her is turned into one of
      // the pair, without having to play up to their scene.
      CreatureKind[0] = row.kind;
      CreatureHp[0] = CreatureMaxHp[0] = row.health;
      row.set();
      SelectedTarget = 501;
    });
    play.at(kCast - 1, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
    // Within 3 of her: the ball ends in its cast frame.
    play.at(kCast, [row](const rt::PresentedFrame& f) {
      EXPECT_EQ(FireballInFlight, 0) << "it ends as a hit does";
      EXPECT_TRUE(started(f, 13));
      // Both sides are yes or no: health must have dropped for the rows marked hurt and be
      // untouched for the others.
      EXPECT_EQ(CreatureHp[0] < row.health, row.hurt);
      EXPECT_EQ(FireballTextUntil > 0, row.hurt) << "a number only for a hurt";
      ui::closeWindow();
    });
    s.run(&GameMain);
  }
}

// The Shockwave cast on key 2 is dealt by the creature loop from the next frame:
// a creature within 10 is hurt once, one further away not at all.
TEST(Spells, AShockwaveOnKeyTwoHurtsTheCreaturesWithinTenOnce) {
  Scenario s;
  world::Play play(s);
  auto before = std::make_shared<std::vector<int>>();
  play.at(kCast - 2, [before](const rt::PresentedFrame&) {
    // One creature on each side of the limit of 10: 5 away on one side of her and 12 away on the
    // other.
    ui::moveCreature(501, ObjectPositionX(1000) + 5, ObjectPositionZ(1000));
    ui::moveCreature(502, ObjectPositionX(1000) - 12, ObjectPositionZ(1000));
    before->assign(CreatureHp, CreatureHp + 2);
  });
  play.at(kCast - 1, [](const rt::PresentedFrame&) { world::key(kKey2, true); });
  play.at(kCast, [](const rt::PresentedFrame&) {
    world::key(kKey2, false);
    EXPECT_GT(ShockwaveUntil, 0);
  });
  play.at(kCast + 1, [before](const rt::PresentedFrame&) {
    ASSERT_EQ(before->size(), 2u);
    const int taken = (*before)[0] - CreatureHp[0];
    EXPECT_GE(taken, 200);
    EXPECT_LE(taken, 260);
    EXPECT_EQ(CreatureHp[1], (*before)[1]) << "12 away";
  });
  play.at(kCast + 20, [before](const rt::PresentedFrame&) {
    // 20 frames are 300 ms, so the 1000 ms window is still open. A second hit would bring the loss
    // to 400 or more, far over 260.
    EXPECT_GE((*before)[0] - CreatureHp[0], 200);
    EXPECT_LE((*before)[0] - CreatureHp[0], 260) << "once a window";
    ui::closeWindow();
  });
  s.run(&GameMain);
}

}  // namespace
