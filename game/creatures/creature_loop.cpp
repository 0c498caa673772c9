// Creature loop: hits and damage numbers, awareness, display and the choice of behaviour.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/creatures/encounter.h"
#include "game/flow/dungeon_doors.h"
#include "game/interface/targeting.h"
#include "game/player/melee.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/shared/minimap.h"
#include "game/story/story_state.h"

int LastMeleeDamage = 0;
int ShockwaveBaseDamage = 200;
std::uint8_t BanditsHostile = 1;

namespace {

// What the loop shows and plays for a kind.
struct KindLook {
  int xp;            // experience for the kill, 0 for none
  int deathSound;    // 0 for none
  const char* xpText;
  const char* label;
  int labelRise;     // pixels above the plate
  int noticeSound;   // 0 for a silent notice (or none, see Notices)
  float plateHeight;  // units above the creature
};

const KindLook* LookOf(int kind) {
  // In the order of KindRow.
  static constexpr KindLook kinds[kKinds] = {
      {35, 9, "35 XP", "Roaming Lizard", 30, 8, 4},      {35, 9, "35 XP", "Juvenile Lizard", 30, 8, 4},
      {78, 11, "78 XP", "Minotaur", 50, 10, 8},          {78, 11, "78 XP", "Minotaur Bodyguard", 33, 0, 8},
      {58, 28, "58 XP", "Human Bandit", 36, 26, 6},      {58, 28, "58 XP", "Unknown Assailant", 33, 0, 6},
      {64, 0, "64 XP", "Dwarven Bandit", 33, 0, 5},
  };
  const int row = KindRow(kind);
  return row < 0 ? nullptr : &kinds[row];
}

// The boss-scene pair never notice: the encounter leads them.
bool Notices(int kind) {
  if (kind == 3 || kind == 4) return BanditsHostile != 0;
  return kind == 0 || kind == 12 || kind == 1;
}

// One floating damage number over a creature.
struct DamageNumber {
  int& inUse;
  int& value;
  float& until;
  float& rise;
  int& critical;
};

struct DamageNumbers {
  DamageNumber slots[6];
};

DamageNumbers NumbersOf(int i) {
  return {{{DamageNumber1InUse[i], DamageNumber1Value[i], DamageNumber1Until[i], DamageNumber1Rise[i],
            DamageNumber1Critical[i]},
           {DamageNumber2InUse[i], DamageNumber2Value[i], DamageNumber2Until[i], DamageNumber2Rise[i],
            DamageNumber2Critical[i]},
           {DamageNumber3InUse[i], DamageNumber3Value[i], DamageNumber3Until[i], DamageNumber3Rise[i],
            DamageNumber3Critical[i]},
           {DamageNumber4InUse[i], DamageNumber4Value[i], DamageNumber4Until[i], DamageNumber4Rise[i],
            DamageNumber4Critical[i]},
           {DamageNumber5InUse[i], DamageNumber5Value[i], DamageNumber5Until[i], DamageNumber5Rise[i],
            DamageNumber5Critical[i]},
           {DamageNumber6InUse[i], DamageNumber6Value[i], DamageNumber6Until[i], DamageNumber6Rise[i],
            DamageNumber6Critical[i]}}};
}

float Now() { return static_cast<float>(Timer()); }

bool CriticalRoll() { return CombatRoll >= 5 && CombatRoll <= 15; }

// The heroine's model as it stands now.
struct Heroine {
  float x, y, z;
};
Heroine HeroineNow() { return {ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000)}; }

void PlaceMinimapBlip(int c, float x, float z) {
  if (InDungeon != 0) return;  // the blips keep what they showed outside
  const int i = c - 501;
  MinimapBlipX[i] = MinimapCoordinate(x);
  MinimapBlipY[i] = MinimapCoordinate(z);
  const Heroine h = HeroineNow();
  if (x - 150 <= h.x && h.x <= x + 150 && z - 150 <= h.z && h.z <= z + 150) {
    Sprite(MinimapBlip(c), MinimapScreenX(MinimapBlipX[i]), MinimapScreenY(MinimapBlipY[i]), 245);
    ShowSprite(MinimapBlip(c));
  } else {
    HideSprite(MinimapBlip(c));
  }
}

// Shown once on screen with a clear line from its plate to her; then shown
// while on screen, even behind a wall; hidden off screen.
void LineOfSight(int c) {
  const int plate = HpBarObject(c);
  const Heroine h = HeroineNow();
  const int ray = SC_RayCast(0, ObjectPositionX(plate), ObjectPositionY(plate), ObjectPositionZ(plate), h.x, h.y,
                             h.z, 1083);
  if (ObjectInScreen(c) == 1) {
    if (ray == 1000) {
      ShowObject(c);
      ShowObject(plate);
    }
  } else {
    HideObject(c);
    HideObject(plate);
  }
}

// The Shockwave hits each living creature within 10 of her once per cast and
// pushes it back while the cast lasts, unless the Assailant's missile flies.
void ShockwaveHit(int c, float x, float z) {
  const int i = c - 501;
  if (ShockwaveUntil > Now()) {
    const Heroine h = HeroineNow();
    const bool inReach = x - 10 <= h.x && h.x <= x + 10 && z - 10 <= h.z && h.z <= z + 10;
    if (inReach && BossMissileInFlight != 1 && CreatureCanBeHurt(c)) {
      ShockwaveKnockback[i] = 1;
      if (ShockwaveHitDone[i] == 0) {
        ShockwaveTextUntil[i] = static_cast<float>(Timer() + 1200);
        ShockwaveDamage[i] = Rnd(60) + ShockwaveBaseDamage;
        CreatureHp[i] -= ShockwaveDamage[i];
        ShockwaveHitDone[i] = 1;
      }
    }
    // Straight back through whatever stands behind it.
    if (BossMissileInFlight != 1 && ShockwaveKnockback[i] == 1) MoveObject(c, -0.9f);
  } else {
    ShockwaveKnockback[i] = 0;
    ShockwaveHitDone[i] = 0;
  }
}

// Rises a pixel a frame for as long as it shows, also over the dead.
void ShockwaveNumber(int c) {
  const int i = c - 501;
  if (ShockwaveTextUntil[i] > Now()) {
    ShockwaveTextRise[i] -= 1;
    Text(ObjectScreenX(c), ObjectScreenY(HpBarObject(c)) + ShockwaveTextRise[i], Str(ShockwaveDamage[i]));
  } else {
    ShockwaveTextRise[i] = 0;
  }
}

// The first swing that reaches a living creature spends itself on it: one
// creature per swing, the lowest-numbered of those in reach.
void MeleeHit(int c) {
  const int i = c - 501;
  KnockbackUntil[i] = static_cast<float>(Timer() + 50);
  LastMeleeDamage = Rnd(DamageRange) + DamageBase;
  if (CriticalRoll()) LastMeleeDamage *= CriticalMultiplier;
  CreatureHp[i] -= LastMeleeDamage;
  MeleeActive = 0;
  if (SelectedTarget == 1000) SelectedTarget = c;
  // With six numbers in the air the hit shows none.
  for (DamageNumber& n : NumbersOf(i).slots) {
    if (n.inUse == 1) continue;
    n.value = LastMeleeDamage;
    n.inUse = 1;
    n.until = static_cast<float>(Timer() + 2000);
    n.critical = CriticalRoll() ? 1 : 0;
    break;
  }
}

// Drawn only while the creature lives: a killing hit's number shows for its own frame.
void DamageNumbersOver(int c) {
  const int plate = HpBarObject(c);
  for (DamageNumber& n : NumbersOf(c - 501).slots) {
    if (n.until > Now()) {
      n.rise -= 1.0f;
      const int y = static_cast<int>(static_cast<float>(ObjectScreenY(plate)) + n.rise);
      Text(ObjectScreenX(plate), y, Str(n.value));
      if (n.critical != 0) Text(ObjectScreenX(plate) + 50, y, "Critical");
    } else {
      n.inUse = 0;
      n.rise = 0;
      n.critical = 0;
    }
  }
}

void NameLabel(int c, const KindLook* look, float x, float ground, float z) {
  if (!look) return;
  const Heroine h = HeroineNow();
  if (x - 10 < h.x && h.x < x + 10 && z - 10 < h.z && h.z < z + 10 && ground - 10 < h.y && h.y < ground + 10)
    Text(ObjectScreenX(HpBarObject(c)) - 40, ObjectScreenY(HpBarObject(c)) - look->labelRise, look->label);
}

// The experience of a kill, given once in the creature's life, and its text.
void ExperienceAward(int c, const KindLook* look) {
  if (!look) return;
  const int i = c - 501;
  if (XpAwarded[i] != 1) {
    XpTextUntil[i] = static_cast<float>(Timer() + 2000);
    PlayerXp += look->xp;
    XpAwarded[i] = 1;
    if (look->deathSound != 0) PlaySound(look->deathSound);
  }
  if (XpTextUntil[i] > Now()) Text(ObjectScreenX(HpBarObject(c)), ObjectScreenY(HpBarObject(c)), look->xpText);
}

// Death, or noticing her within 50 (15 in height) and holding on for 5 s, or
// giving up once she is more than 70 away; in between nothing changes.
void DeathAggroOrLeash(int c, const KindLook* look, float x, float ground, float z) {
  const int i = c - 501;
  const int kind = CreatureKind[i];
  if (CreatureHp[i] == 0) {
    AiState[i] = FourCharCode("die");
    ExperienceAward(c, look);
    return;
  }
  const Heroine h = HeroineNow();
  if (x - 50 <= h.x && h.x <= x + 50 && z - 50 <= h.z && h.z <= z + 50 && ground - 15 <= h.y &&
      h.y <= ground + 15) {
    if (Notices(kind) && AggroNoticed[i] != 1) {
      AggroUntil[i] = static_cast<float>(Timer() + 5000);
      if (look && look->noticeSound != 0) PlaySound(look->noticeSound);
      AggroNoticed[i] = 1;
    }
    AiState[i] = FourCharCode("atk");
  } else if ((h.x < x - 70 || h.x > x + 70 || h.z < z - 70 || h.z > z + 70) && AggroUntil[i] < Now()) {
    AiState[i] = FourCharCode("roam");
    AggroNoticed[i] = 0;
  }
}

void BehaviourOverrides(int c) {
  const int i = c - 501;
  const int kind = CreatureKind[i];
  int& state = AiState[i];
  const int die = FourCharCode("die");
  // The fireball's target attacks until 8 s after the fireball's last frame of flight.
  if (state != die) {
    if (FireballTarget == c && FireballInFlight == 1) ForcedAttackUntil[i] = static_cast<float>(Timer() + 8000);
    if (ForcedAttackUntil[i] > Now()) state = FourCharCode("atk");
  }
  if ((kind == 3 || kind == 4) && state != die && BanditsHostile != 1) state = FourCharCode("roam");
  // The boss-scene pair wait for the ambush, then follow the encounter.
  if ((kind == 10 || kind == 11) && state != die) {
    if (AmbushPhase <= 1) state = FourCharCode("idle");
    if (AmbushPhase >= 2) state = FourCharCode("enc");
  }
  if (kind == 11 && BodyguardAttack == 1) state = CreatureHp[i] <= 0 ? die : FourCharCode("atk");
}

void HealthPlate(int c, const KindLook* look, float ground) {
  const int plate = HpBarObject(c);
  ScaleObject(plate, static_cast<float>(CreatureHpPercent[c - 501]), 100, 100);
  SetObjectToCameraOrientation(plate);
  const float height = look ? look->plateHeight : 0;
  PositionObject(plate, ObjectPositionX(c), ObjectPositionY(c) + height, ObjectPositionZ(c));
  // On the ground; its behaviour moves it from there this frame.
  PositionObject(c, ObjectPositionX(c), ground, ObjectPositionZ(c));
}

// At the rescue the Unknown Assailant leaves the scene for good. His missile
// and heal effect go with him: left behind, they would hang frozen in the
// clearing, and the missile's flag would hold the Shockwave off for the rest of the run.
void RemoveAssailantAtRescue(int c) {
  const int i = c - 501;
  if (Rescued != 1 || CreatureKind[i] != 10) return;
  SC_RemoveObject(c);
  DeleteObject(c);
  DeleteObject(HpBarObject(c));
  CreaturePresent[i] = 0;
  DeleteSprite(MinimapBlip(c));
  ClearAssailantEffects();
}

int BehaviourCode(int state) {
  for (int code : {FourCharCode("die"), FourCharCode("atk"), FourCharCode("idle"), FourCharCode("enc")})
    if (state == code) return code;
  return FourCharCode("roam");
}

}  // namespace

bool CreatureCanBeHurt(int c) {
  if (c < 501 || c > LastCreatureObject) return false;
  const int kind = CreatureKind[c - 501];
  if (kind == 11 && BodyguardAttack == 0) return false;
  if (kind == 10 && BossFightActive == 0) return false;
  return true;
}

int Creature::UpdateCreatures() {
  UpdateLootBags();
  for (CreatureCursor = 501; CreatureCursor <= LastCreatureObject; ++CreatureCursor) {
    const int c = CreatureCursor;
    const int i = c - 501;
    if (CreaturePresent[i] == 0) continue;
    const KindLook* look = LookOf(CreatureKind[i]);

    // Every range test of this creature's steps uses where it stood at the start.
    const float x = ObjectPositionX(c), z = ObjectPositionZ(c);
    const float ground = GetTerrainGroundHeight(1, x, z);
    PosX = x;
    PosY = ground;
    PosZ = z;
    // Both entries as last updated: the cone's by her update, the creature's by this loop, a frame ago.
    const bool inCone = SC_ObjectCollision(1001, c) != 0;
    // From the health the last frame left, so an overkill reads as an empty plate.
    CreatureHpPercent[i] = CreatureHp[i] / (CreatureMaxHp[i] / 100);
    if (CreatureHpPercent[i] < 0) CreatureHpPercent[i] = 0;

    PlaceMinimapBlip(c, x, z);
    LineOfSight(c);
    // The only clamp: health taken below 0 this frame counts as a death next frame.
    if (CreatureHp[i] <= 0) CreatureHp[i] = 0;
    if (KnockbackUntil[i] > Now()) MoveObject(c, -0.4f);
    if (CreatureHp[i] > 0) ShockwaveHit(c, x, z);
    ShockwaveNumber(c);
    if (CreatureHp[i] > 0) {
      SC_UpdateObject(c);
      if (inCone && MeleeActive != 0 && CreatureCanBeHurt(c)) MeleeHit(c);
      DamageNumbersOver(c);
    }
    NameLabel(c, look, x, ground, z);
    DeathAggroOrLeash(c, look, x, ground, z);
    BehaviourOverrides(c);
    HealthPlate(c, look, ground);
    RemoveAssailantAtRescue(c);
    // While she is dead or knocked out every creature roams, the dying too, and the Assailant idles.
    if (DeathState != 0) {
      AiState[i] = FourCharCode("roam");
      if (CreatureKind[i] == 10) AiState[i] = FourCharCode("idle");
    }
    Creature behaviour;
    behaviour.RunCreatureState(BehaviourCode(AiState[i]));
  }
  return 0;
}

void TraceCombat() {
  TraceMelee();
  TraceValue("LastMeleeDamage", &LastMeleeDamage);
  TraceValue("ShockwaveBaseDamage", &ShockwaveBaseDamage);
  TraceValue("BanditsHostile", &BanditsHostile);
  TraceValue("CreatureGroundY", &CreatureGroundY);
  TraceValue("LizardBiteSound", &LizardBiteSound);
  TraceValue("CreatureBaseDamage", &CreatureBaseDamage);
  TraceValue("MinotaurBaseDamage", &MinotaurBaseDamage);
  // Set by the spells, the story and the encounter; registered here so that scenarios can steer the loop.
  TraceValue("GlobalCooldownUntil", &GlobalCooldownUntil);
  TraceValue("FlamingWeaponsUntil", &FlamingWeaponsUntil);
  TraceValue("ShockwaveUntil", &ShockwaveUntil);
  TraceValue("FireballTarget", &FireballTarget);
  TraceValue("FireballInFlight", &FireballInFlight);
  TraceValue("BossMissileInFlight", &BossMissileInFlight);
  TraceValue("BodyguardAttack", &BodyguardAttack);
  TraceValue("BossFightActive", &BossFightActive);
}
