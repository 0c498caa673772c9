// Scripted encounter.
#include "game/creatures/encounter.h"

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/player/effects.h"
#include "game/shared/fourcc.h"
#include "game/story/story_state.h"

int BossSceneStage = 0;
int BodyguardStage = 0;
float BodyguardWindow1Until = 0;
float BodyguardWindow2Until = 0;
float BossAttackUntil = 0;
int BodyguardCreature = 0;
int BossHealed = 0;
float BossHealUntil = 0;
int BossCastUntil = 0;
float BossPoseUntil = 0;
std::uint8_t BossMissileInFlight = 0;
std::uint8_t BossMissileSoundPlayed = 0;
int BossTeleport1Done = 0;
int BossTeleport2Done = 0;

namespace {

constexpr int kRothgar = 54, kAlly56 = 56, kAlly66 = 66, kHeroine = 1000;
constexpr int kGuardPoint = 700, kWaitPoint = 701;
constexpr int kHealEffect = 705, kMissile = 706;
constexpr int kMinotaurSwing = 12, kHealSound = 15, kKick = 27, kDwarfDeath = 30;
constexpr int kBossCast = 31, kBossHit = 32, kRootSound = 33, kTeleportSound = 34;

float Now() { return static_cast<float>(Timer()); }
float Until(int delay) { return static_cast<float>(Timer() + delay); }

void Face(int object, int target) {
  PointObject(object, ObjectPositionX(target), ObjectPositionY(target), ObjectPositionZ(target));
}

// Object a within `range` of object b on world x and on z, bounds included.
bool Near(int a, int b, float range) {
  const float ax = ObjectPositionX(a), az = ObjectPositionZ(a);
  const float bx = ObjectPositionX(b), bz = ObjectPositionZ(b);
  return ax >= bx - range && ax <= bx + range && az >= bz - range && az <= bz + range;
}

void Stand(int c, int first, int last) {
  MoveObject(c, 0);
  LoopObject(c, first, last);
}

// The Unknown Assailant walks to 701 and waits there until the bodyguard is
// done with the allies, runs to Rothgar and strikes him down when the story
// reaches its step 6. The stages fall through: one can follow another in a frame.
void AssailantCutScene(int c) {
  if (BossSceneStage == 0) {
    Face(c, kWaitPoint);
    MoveObject(c, 0.08f);
    LoopObject(c, 19, 41);
    if (Near(c, kWaitPoint, 1)) BossSceneStage = 1;
  }
  if (BossSceneStage == 1 && BodyguardStage != 2) {
    Stand(c, 377, 500);
    Face(c, kRothgar);
  }
  if (BossSceneStage == 1 && BodyguardStage == 2) {
    MoveObject(c, 0.3f);
    LoopObject(c, 42, 61);
    Face(c, kRothgar);
    if (Near(c, kRothgar, 4)) BossSceneStage = 2;
  }
  if (BossSceneStage != 2) return;
  if (StoryStep == 6 && RothgarKilled == 0) {
    BossAttackUntil = Until(2000);
    LoopObject(c, 130, 146);
    const float frame = ObjectFrame(c);
    if (frame > 138 && frame < 141 && SoundPlaying(kKick) == 0) PlaySound(kKick);
    // Once: the next frame no longer strikes.
    if (frame > 144 && frame < 147) {
      RothgarKilled = 1;
      PlaySound(kDwarfDeath);
    }
  } else {
    Stand(c, 377, 500);
    Face(c, kRothgar);
    if (BossAttackUntil < Now() && StoryStep == 6) StoryStep = 7;
  }
  if (StoryStep == 4) StoryStep = 5;
  if (RothgarKilled == 1) Face(c, kHeroine);
}

// Away to the point, with the missile charging above it.
void Teleport(Creature& self, int c) {
  if (BossTeleport1Done == 0) {
    self.PosX = 99;
    self.PosY = 17;
    self.PosZ = 655;
  } else {
    self.PosX = 169;
    self.PosY = 17;
    self.PosZ = 671;
  }
  PositionObject(c, self.PosX, self.PosY, self.PosZ);
  BossPoseUntil = Until(8000);
  ShowObject(kMissile);
  PositionObject(kMissile, self.PosX, self.PosY + 1.0f, self.PosZ);
  BossMissileInFlight = 1;
  BossCastUntil = Timer() + 5200;
  PlaySound(kTeleportSound);
  PlaySound(kRootSound);
  if (BossTeleport1Done == 0)
    BossTeleport1Done = 1;
  else if (BossTeleport2Done == 0)
    BossTeleport2Done = 1;
}

// The missile rises over its charge, holding her rooted, then flies at her;
// it hits once within 3 of her on x and on z, rising or flying.
void Missile(int c) {
  Face(c, kHeroine);
  if (BossCastUntil < Timer()) {
    if (BossMissileSoundPlayed != 1) PlaySound(kBossCast);
    Face(kMissile, kHeroine);
    MoveObject(kMissile, 0.6f);
    SetObjectSpeed(kMissile, 260);
    LoopObject(kMissile, 1, 24);
    BossMissileSoundPlayed = 1;
  } else {
    ApplyPlayerEffect(FourCharCode("root"), 4.0f);
    MoveObjectUp(kMissile, 0.015f);
    SetObjectSpeed(kMissile, 260);
    LoopObject(kMissile, 1, 24);
  }
  if (Near(kMissile, kHeroine, 3)) {
    HideObject(kMissile);
    DamagePlayer(500);
    PlaySound(kBossHit);
    BossMissileInFlight = 0;
  }
}

// The fight: the heal at a quarter of his health, a teleport with a missile at
// 1000 and at 3000 below the maximum (the second only after the heal), and
// his ordinary attack in between.
void AssailantFight(Creature& self, int c) {
  const int i = c - 501;
  ScriptedDefeat = 1;
  if (CreatureHp[i] <= 0) {
    self.RunCreatureState(FourCharCode("die"));
    return;
  }
  const int maxHp = CreatureMaxHp[i];
  if (CreatureHp[i] <= maxHp / 4 && BossHealed != 1) {
    BossHealUntil = Until(3000);
    PlaySound(kHealSound);
    BossHealed = 1;
    BossCastUntil = Timer() + 1200;
  }
  if (BossHealUntil > Now()) {
    // By the frame, with no upper bound: it may end above his maximum.
    CreatureHp[i] += 20;
    LoopObject(kHealEffect, 0, 200);
    ShowObject(kHealEffect);
    PositionObject(kHealEffect, ObjectPositionX(c), ObjectPositionY(c), ObjectPositionZ(c));
  } else {
    HideObject(kHealEffect);
    SetObjectFrame(kHealEffect, 0);
  }
  const bool first = CreatureHp[i] <= maxHp - 1000 && BossTeleport1Done != 1;
  const bool second =
      CreatureHp[i] <= maxHp - 3000 && BossTeleport2Done != 1 && BossHealed == 1 && BossHealUntil < Now();
  if (first || second) Teleport(self, c);
  if (BossMissileInFlight == 1) Missile(c);
  if (BossCastUntil < Timer() && BossPoseUntil < Now())
    self.RunCreatureState(FourCharCode("atk"));
  else
    LoopObject(c, 377, 500);
}

void BodyguardSwingSound(int c) {
  const float frame = ObjectFrame(c);
  if (frame >= 2537 && frame <= 2539) PlaySound(kMinotaurSwing);
}

// The Minotaur Bodyguard walks to 700, fights ally 56, then ally 66, then
// stands facing Rothgar; its stage and windows decide when the allies fall.
void Bodyguard(int c) {
  BodyguardCreature = c;
  ShowObject(c);
  ShowObject(HpBarObject(c));
  if (BodyguardStage == 0) {
    Face(c, kGuardPoint);
    MoveObject(c, 0.2f);
    LoopObject(c, 300, 318);
    if (Near(c, kGuardPoint, 1)) {
      BodyguardStage = 1;
      BodyguardWindow1Until = Until(3000);
    }
  }
  if (BodyguardStage == 1) {
    if (BodyguardWindow1Until > Now()) {
      Stand(c, 2523, 2552);
      BodyguardSwingSound(c);
      Face(c, kAlly56);
      BodyguardWindow2Until = Until(3800);
    } else {
      LoopObject(c, 2523, 2552);
      BodyguardSwingSound(c);
      Face(c, kAlly66);
    }
    if (BodyguardWindow2Until < Now()) BodyguardStage = 2;
  } else if (BodyguardStage == 2) {
    Face(c, kRothgar);
    LoopObject(c, 209, 232);
  }
}

}  // namespace

void ClearAssailantEffects() {
  HideObject(kMissile);
  HideObject(kHealEffect);
  BossMissileInFlight = 0;
}

int Creature::CreatureEncounter() {
  const int c = CreatureCursor;
  if (c < 501 || c > LastCreatureObject) return 0;
  const int kind = CreatureKind[c - 501];
  if (kind == 10) {
    // Shown whatever the creature loop decided about them.
    ShowObject(c);
    ShowObject(HpBarObject(c));
    if (BossFightActive == 1)
      AssailantFight(*this, c);
    else
      AssailantCutScene(c);
  }
  if (kind == 11) Bodyguard(c);
  return 0;
}

void TraceEncounter() {
  TraceValue("BossSceneStage", &BossSceneStage);
  TraceValue("BodyguardStage", &BodyguardStage);
  TraceValue("BodyguardWindow1Until", &BodyguardWindow1Until);
  TraceValue("BodyguardWindow2Until", &BodyguardWindow2Until);
  TraceValue("BossAttackUntil", &BossAttackUntil);
  TraceValue("BodyguardCreature", &BodyguardCreature);
  TraceValue("BossHealed", &BossHealed);
  TraceValue("BossHealUntil", &BossHealUntil);
  TraceValue("BossCastUntil", &BossCastUntil);
  TraceValue("BossPoseUntil", &BossPoseUntil);
  TraceValue("BossMissileInFlight", &BossMissileInFlight);
  TraceValue("BossMissileSoundPlayed", &BossMissileSoundPlayed);
  TraceValue("BossTeleport1Done", &BossTeleport1Done);
  TraceValue("BossTeleport2Done", &BossTeleport2Done);
  TraceArray("AllyState", AllyState, 2);
}
