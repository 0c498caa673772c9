// Spells and potions.
#include "game/player/spells.h"

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/interface/targeting.h"
#include "game/player/animation.h"
#include "game/player/effects.h"
#include "game/player/player.h"
#include "game/shared/engine_numbers.h"

float GlobalCooldownUntil = 0;
int StoneskinUntil = 0;
int FlamingWeaponsUntil = 0;
int MirrorImageUntil = 0;
int PlayerSkinImage = 8;
int SwordImage = 33;
float FireballReadyAt = 0;
float ShockwaveUntil = 0;
float HealUntil = 0;
int FireballClicked = 0, ShockwaveClicked = 0, HealClicked = 0, MirrorImageClicked = 0;
int StoneskinClicked = 0, FlamingWeaponsClicked = 0, HpPotionClicked = 0, MpPotionClicked = 0;
int FireballKeyLatch = 0, ShockwaveKeyLatch = 0, HealKeyLatch = 0, MirrorImageKeyLatch = 0;
int StoneskinKeyLatch = 0, FlamingWeaponsKeyLatch = 0, HpPotionKeyLatch = 0, MpPotionKeyLatch = 0;
std::uint8_t FireballInFlight = 0;
int FireballTarget = 0;
std::uint8_t FireballLaunched = 0;
int FireballBaseDamage = 600;
int FireballDamage = 0;
float FireballTextUntil = 0;
int FireballTextRise = 0;
int FlamingBonus = 0;
std::uint8_t FlamingBonusApplied = 0;
int FlamingLoopOn = 0;

namespace {

// Number keys 1 to 8: scan codes 2 to 9.
constexpr int kKey1 = 2, kKey2 = 3, kKey3 = 4, kKey4 = 5, kKey5 = 6, kKey6 = 7, kKey7 = 8, kKey8 = 9;
constexpr int kFireball = 1018, kShockwaveEffect = 1077, kHealEffect = 1012, kFireballLight = 3;
constexpr int kGlobalCooldown = 1200;

bool Held(int scanCode) { return KeyState(scanCode) == 1; }

// The float end times compare with the timer as a float, the integer ones as
// an integer; each test reads the timer afresh.
bool Ahead(float until) { return until > static_cast<float>(Timer()); }
bool Ahead(int until) { return until > Timer(); }
bool Passed(float until) { return until < static_cast<float>(Timer()); }
bool Passed(int until) { return Timer() > until; }
bool CooldownOver() { return Passed(GlobalCooldownUntil); }
void StartCooldown() { GlobalCooldownUntil = static_cast<float>(Timer() + kGlobalCooldown); }

// A timed spell of the toolbar and the number keys.
template <class Time>
struct TimedSpell {
  int key;
  Time& until;
  int duration, manaNeeded, manaCost, sound;
  int& latch;
  int& clicked;

  // A held key and a pending click count alike; the latch wants a fresh press.
  bool CanCast() const {
    return CooldownOver() && Passed(until) && PlayerMana >= manaNeeded && latch != 1 && (Held(key) || clicked == 1);
  }
  void Cast() const {
    until = static_cast<Time>(Timer() + duration);
    PlayerMana -= manaCost;
    latch = 1;
    StartCooldown();
    PlaySound(sound);
    clicked = 0;
  }
  void ReleaseAndReset() const {
    if (!Held(key)) latch = 0;
    if (Passed(until)) until = 0;
  }
};

// Key, end time, duration, mana needed, mana cost, sound, latch and click flag.
const TimedSpell<int> kStoneskin{kKey5, StoneskinUntil, 10000, 250, 250, 16, StoneskinKeyLatch, StoneskinClicked};
const TimedSpell<float> kShockwave{kKey2, ShockwaveUntil, 1000, 200, 175, 19, ShockwaveKeyLatch, ShockwaveClicked};
const TimedSpell<float> kLightHealing{kKey3, HealUntil, 3000, 200, 200, 15, HealKeyLatch, HealClicked};
const TimedSpell<int> kMirrorImage{
    kKey4, MirrorImageUntil, 25000, 200, 200, 17, MirrorImageKeyLatch, MirrorImageClicked};

// Only a creature that is there and may be hurt now takes the fireball's damage.
bool FireballCanHurt(int c) {
  return c >= kFirstCreature && c <= LastCreatureObject && CreaturePresent[c - kFirstCreature] != 0 &&
         CreatureCanBeHurt(c);
}

void PositionAtModel(int object) {
  PositionObject(object, ObjectPositionX(kPlayerModel), ObjectPositionY(kPlayerModel), ObjectPositionZ(kPlayerModel));
}

// Where the fireball makes for: 4 above its target, looked up by number, so a
// removed one reads as the origin.
struct AimPoint {
  float x, y, z;
};
AimPoint FireballAim() {
  return {ObjectPositionX(FireballTarget), ObjectPositionY(FireballTarget) + 4, ObjectPositionZ(FireballTarget)};
}

void UpdateFireball() {
  AimPoint aim = FireballAim();

  if (FireballInFlight != 1) {
    HideLight(kFireballLight);
    if (CooldownOver() && SelectedTarget != 1000 && Passed(FireballReadyAt) && PlayerMana >= 125 &&
        FireballKeyLatch != 1 && (Held(kKey1) || FireballClicked == 1)) {
      PositionAtModel(kFireball);
      SetObjectToObjectOrientation(kFireball, kPlayerModel);
      ShowObject(kFireball);
      FireballInFlight = 1;
      FireballTarget = SelectedTarget;
      PlayerMana -= 125;
      StartCooldown();
      FireballKeyLatch = 1;
      FireballReadyAt = static_cast<float>(Timer() + 3000);
      FireballClicked = 0;
      // Aimed at the new target from the cast frame on: the last one, still
      // standing near her, would otherwise take this ball's hit at once.
      aim = FireballAim();
    }
  }
  if (!Held(kKey1)) FireballKeyLatch = 0;

  if (FireballInFlight == 1) {
    PositionLight(kFireballLight, ObjectPositionX(kFireball), ObjectPositionY(kFireball), ObjectPositionZ(kFireball));
    ShowLight(kFireballLight);
    // It waits on the shared cooldown, so any later cast or potion makes a
    // homing fireball hover and rise again for a while.
    if (GlobalCooldownUntil >= static_cast<float>(Timer())) {
      MoveObjectUp(kFireball, 0.05f);
    } else {
      if (FireballLaunched != 1) PlaySound(14);
      PointObject(kFireball, aim.x, aim.y, aim.z);
      MoveObject(kFireball, 5.0f);
      FireballLaunched = 1;
    }
    SetObjectSpeed(kFireball, 260);
    LoopObject(kFireball, 1, 24);
    // The hit box ignores the height.
    const float x = ObjectPositionX(kFireball), z = ObjectPositionZ(kFireball);
    if (aim.x - 3 <= x && x <= aim.x + 3 && aim.z - 3 <= z && z <= aim.z + 3) {
      MoveObject(kFireball, 0);
      SetObjectFrame(kFireball, 1);
      FireballInFlight = 0;
      HideObject(kFireball);
      // One that may not be hurt (gone, or the boss pair before their
      // fight) takes nothing and shows no number.
      if (FireballCanHurt(FireballTarget)) {
        FireballDamage = Rnd(200) + FireballBaseDamage;
        CreatureHp[FireballTarget - kFirstCreature] -= FireballDamage;
        FireballTextUntil = static_cast<float>(Timer() + 1200);
      }
      PlaySound(13);
    }
  } else {
    LoopObject(kFireball, 1, 24);
    PositionAtModel(kFireball);
    HideObject(kFireball);
    FireballLaunched = 0;
  }

  // The number rises from the target's health plate.
  if (Ahead(FireballTextUntil)) {
    FireballTextRise -= 1;
    Text(ObjectScreenX(FireballTarget), ObjectScreenY(HpBarObject(FireballTarget)) + FireballTextRise,
         Str(FireballDamage));
  } else {
    FireballTextRise = 0;
  }
}

void UpdateFlamingWeapons() {
  if (Ahead(FlamingWeaponsUntil)) {
    SetObjectSpeed(1010, 1880);
    SetObjectSpeed(1014, 980);
    LoopObject(1010, 0, 150);
    LoopObject(1014, 0, 90);
    SwordImage = 34;
    ShowObject(1014);
    HideObject(1011);
    if (Ahead(MirrorImageUntil)) {
      for (int sword : {1092, 1095}) {
        SetObjectSpeed(sword, 1880);
        LoopObject(sword, 0, 150);
      }
      for (int dagger : {1094, 1097}) {
        SetObjectSpeed(dagger, 980);
        LoopObject(dagger, 0, 90);
      }
      ShowObject(1097);
      HideObject(1096);
      ShowObject(1094);
      HideObject(1093);
    }
  } else {
    ShowObject(1011);
    HideObject(1014);
    SwordImage = 33;
    LoopObject(1010, 200, 200);  // the sword held still
    SetObjectFrame(1014, 100);
    if (Ahead(MirrorImageUntil)) {
      ShowObject(1096);
      HideObject(1097);
      ShowObject(1093);
      HideObject(1094);
      LoopObject(1095, 200, 200);
      LoopObject(1092, 200, 200);
      SetObjectFrame(1095, 200);
      SetObjectFrame(1092, 200);
    }
    // Exactly what the cast added comes off, whatever changed DamageBase since.
    if (FlamingBonusApplied == 1) {
      DamageBase -= FlamingBonus;
      FlamingBonusApplied = 0;
    }
  }

  if (Passed(FlamingWeaponsUntil)) {
    StopSound(18);
    // Needs 300 mana for a cost of 250.
    if (CooldownOver() && PlayerMana >= 300 && FlamingWeaponsKeyLatch != 1 &&
        (Held(kKey6) || FlamingWeaponsClicked == 1)) {
      FlamingWeaponsUntil = Timer() + 30000;
      PlayerMana -= 250;
      FlamingWeaponsKeyLatch = 1;
      FlamingBonus = DamageBase / 2;
      DamageBase += FlamingBonus;
      FlamingBonusApplied = 1;
      StartCooldown();
      PlaySound(13);
      FlamingLoopOn = 0;
      FlamingWeaponsClicked = 0;
    }
  } else if (FlamingLoopOn == 0) {
    LoopSound(18);
    FlamingLoopOn = 1;
  }
  if (!Held(kKey6)) FlamingWeaponsKeyLatch = 0;
  if (Passed(FlamingWeaponsUntil)) FlamingWeaponsUntil = 0;
}

void ShowMirrorImages(bool shown) {
  for (int n = 1092; n <= 1099; ++n) shown ? ShowObject(n) : HideObject(n);
  for (int shield : {2025, 2026}) shown ? ShowObject(shield) : HideObject(shield);
}

void UpdateMirrorImage() {
  if (Ahead(MirrorImageUntil)) {
    DodgeBonus = 50;
    ShowMirrorImages(true);
    // The images carry the dagger she carries.
    if (FlamingWeaponsUntil < Timer()) {
      HideObject(1094);
      HideObject(1097);
    }
    if (FlamingWeaponsUntil > Timer()) {
      HideObject(1093);
      HideObject(1096);
    }
  } else {
    DodgeBonus = 0;
    ShowMirrorImages(false);
  }
  if (kMirrorImage.CanCast()) kMirrorImage.Cast();
  kMirrorImage.ReleaseAndReset();
}

// Potions cost no mana and play no sound.
void Drink(int key, float& potions, int& latch, int& clicked, void (*effect)()) {
  if (CooldownOver() && potions > 0 && latch != 1 && (Held(key) || clicked == 1)) {
    effect();
    potions -= 1.0f;
    latch = 1;
    clicked = 0;
    StartCooldown();
  }
  if (!Held(key)) latch = 0;
}

}  // namespace

// Every display comes before its cast, so an effect shows from the frame after it.
void Player::UpdateSpells() {
  UpdateFireball();

  if (Ahead(StoneskinUntil)) {
    PlayerSkinImage = 23;
    DamageReduction = 75;
  } else {
    PlayerSkinImage = 8;
    DamageReduction = 0;
  }
  if (Ahead(GlobalCooldownUntil)) StopSound(21);  // no footsteps while casting
  if (kStoneskin.CanCast()) kStoneskin.Cast();
  kStoneskin.ReleaseAndReset();

  if (Ahead(ShockwaveUntil) && ObjectFrame(kShockwaveEffect) < 3400)
    ShowObject(kShockwaveEffect);
  else
    HideObject(kShockwaveEffect);
  if (kShockwave.CanCast()) {
    PlayObject(kShockwaveEffect, 0, 3500);
    kShockwave.Cast();
  }
  kShockwave.ReleaseAndReset();

  // Two health a frame: the heal follows the frame rate, not the clock.
  if (Ahead(HealUntil)) {
    PlayerHealth += 2;
    LoopObject(kHealEffect, 0, 200);
    ShowObject(kHealEffect);
  } else {
    HideObject(kHealEffect);
    SetObjectFrame(kHealEffect, 0);
  }
  if (kLightHealing.CanCast()) kLightHealing.Cast();
  kLightHealing.ReleaseAndReset();

  UpdateFlamingWeapons();
  UpdateMirrorImage();

  Drink(kKey7, HpPotions, HpPotionKeyLatch, HpPotionClicked, [] { PlayerHealth += 500; });
  Drink(kKey8, MpPotions, MpPotionKeyLatch, MpPotionClicked, [] { AddPlayerMana(500); });
}

// Every weapon and shield is put away while she casts.
void Player::UpdateCastingPose() {
  if (Ahead(GlobalCooldownUntil)) {
    AnimState = 'h';
    for (int n : {1095, 1096, 1097, 1010, 1011, 1014, 2025, 2026, 1025, 1092, 1093, 1094}) HideObject(n);
  } else {
    ShowObject(1010);
  }
}

void TraceSpells() {
  TraceValue("StoneskinUntil", &StoneskinUntil);
  TraceValue("MirrorImageUntil", &MirrorImageUntil);
  TraceValue("FireballReadyAt", &FireballReadyAt);
  TraceValue("HealUntil", &HealUntil);
  TraceValue("PlayerSkinImage", &PlayerSkinImage);
  TraceValue("SwordImage", &SwordImage);
  TraceValue("FireballClicked", &FireballClicked);
  TraceValue("ShockwaveClicked", &ShockwaveClicked);
  TraceValue("HealClicked", &HealClicked);
  TraceValue("MirrorImageClicked", &MirrorImageClicked);
  TraceValue("StoneskinClicked", &StoneskinClicked);
  TraceValue("FlamingWeaponsClicked", &FlamingWeaponsClicked);
  TraceValue("HpPotionClicked", &HpPotionClicked);
  TraceValue("MpPotionClicked", &MpPotionClicked);
  TraceValue("FireballKeyLatch", &FireballKeyLatch);
  TraceValue("ShockwaveKeyLatch", &ShockwaveKeyLatch);
  TraceValue("HealKeyLatch", &HealKeyLatch);
  TraceValue("MirrorImageKeyLatch", &MirrorImageKeyLatch);
  TraceValue("StoneskinKeyLatch", &StoneskinKeyLatch);
  TraceValue("FlamingWeaponsKeyLatch", &FlamingWeaponsKeyLatch);
  TraceValue("HpPotionKeyLatch", &HpPotionKeyLatch);
  TraceValue("MpPotionKeyLatch", &MpPotionKeyLatch);
  TraceValue("FireballLaunched", &FireballLaunched);
  TraceValue("FireballBaseDamage", &FireballBaseDamage);
  TraceValue("FireballDamage", &FireballDamage);
  TraceValue("FireballTextUntil", &FireballTextUntil);
  TraceValue("FireballTextRise", &FireballTextRise);
  TraceValue("FlamingBonus", &FlamingBonus);
  TraceValue("FlamingBonusApplied", &FlamingBonusApplied);
  TraceValue("FlamingLoopOn", &FlamingLoopOn);
}
