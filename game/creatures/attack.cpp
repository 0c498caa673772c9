// Creature attack.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/player/effects.h"
#include "game/story/story_state.h"

int LizardBiteSound = 6;
int CreatureBaseDamage = 30;
int MinotaurBaseDamage = 70;
float AttackOldX = 0, AttackOldY = 0, AttackOldZ = 0;

namespace {

// An animation frame window, both bounds excluded.
struct Window {
  float first, last;
  bool holds(float frame) const { return first < frame && frame < last; }
};

struct StrikeSound {
  Window window;
  int sound;
};

struct HitWindow {
  Window window;
  int delay, delayWithArtifact;
};

// A kind's attack: its loops and strike speed, the sounds of the strike and the
// windows in which the strike schedules a hit.
struct AttackKind {
  int runFirst, runLast, strikeFirst, strikeLast;
  int strikeSpeed, strikeSpeedWithArtifact;
  bool lizard;  // bites with the shared alternating sound instead of fixed ones
  StrikeSound sounds[4];
  int soundCount;
  HitWindow hits[3];
  int hitCount;
};

constexpr HitWindow kBanditHits[3] = {{{140, 143}, 260, 130}, {{153, 156}, 280, 140}, {{168, 171}, 280, 140}};
constexpr StrikeSound kBanditSounds[4] = {{{135, 136}, 27}, {{145, 146}, 23}, {{154, 155}, 24}, {{175, 176}, 25}};

constexpr AttackKind kLizard = {150, 210, 240, 331, 80, 80, true, {}, 0, {{{240, 244}, 1500, 1500}}, 1};
constexpr AttackKind kMinotaur = {300, 318, 2523, 2552, 40, 40, false, {{{2535, 2537}, 12}}, 1,
                                  {{{2523, 2530}, 900, 900}}, 1};
constexpr AttackKind kHumanBandit = {42,  61, 130, 207, 40, 80, false,
                                     {kBanditSounds[0], kBanditSounds[1], kBanditSounds[2], kBanditSounds[3]}, 4,
                                     {kBanditHits[0], kBanditHits[1], kBanditHits[2]}, 3};
// The Dwarven Bandit is no quicker with the Artifact about.
constexpr AttackKind kDwarvenBandit = {15,  25, 111, 191, 40, 40, false,
                                       {kBanditSounds[0], kBanditSounds[1], kBanditSounds[2], kBanditSounds[3]}, 4,
                                       {{{140, 143}, 260, 260}, {{153, 156}, 280, 280}, {{168, 171}, 280, 280}}, 3};

const AttackKind* AttackOf(int kind) {
  // In the order of KindRow.
  static constexpr const AttackKind* kinds[kKinds] = {&kLizard,      &kLizard,      &kMinotaur,     &kMinotaur,
                                                      &kHumanBandit, &kHumanBandit, &kDwarvenBandit};
  const int row = KindRow(kind);
  return row < 0 ? nullptr : kinds[row];
}

// The raw damage of a landed hit, before the heroine's armour.
int HitDamage(int kind) {
  switch (kind) {
    case 0: return CreatureBaseDamage + Rnd(20);
    case 12: return CreatureBaseDamage + Rnd(2);
    case 1:
    case 11: return MinotaurBaseDamage + Rnd(40);
    case 3:
    case 10: {
      const int damage = CreatureBaseDamage + Rnd(10);
      // Carrying the Artifact draws the bandits' full strength.
      return ArtifactTaken == 1 ? damage * 10 : damage;
    }
    case 4: return CreatureBaseDamage + Rnd(15);
    default: return 0;
  }
}

// The strike's sounds at this animation frame. In the middle zone
// (whileSilent) a fixed sound still playing is not started again; the bite is
// latched once per strike cycle either way, and unlatched late in the cycle.
void StrikeSounds(int c, const AttackKind& k, float frame, bool whileSilent) {
  const int i = c - 501;
  if (k.lizard) {
    if (Window{290, 292}.holds(frame) && BiteSoundLatch[i] == 0) {
      PlaySound(LizardBiteSound, 100);
      LizardBiteSound = LizardBiteSound == 7 ? 6 : LizardBiteSound + 1;
      BiteSoundLatch[i] = 1;
    }
    if (Window{305, 310}.holds(frame)) BiteSoundLatch[i] = 0;
    return;
  }
  for (int s = 0; s < k.soundCount; ++s)
    if (k.sounds[s].window.holds(frame) && (!whileSilent || SoundPlaying(k.sounds[s].sound) == 0))
      PlaySound(k.sounds[s].sound);
}

}  // namespace

// Runs at the heroine from afar, strikes her from close by; a strike passing
// its hit frames schedules a hit that lands after a delay, wherever she is by
// then. Then the creature slides against the world.
int Creature::CreatureAttack() {
  const int c = CreatureCursor;
  const int i = c - 501;
  const int kind = CreatureKind[i];
  const AttackKind* k = AttackOf(kind);

  TakeGroundPosition(c);
  const float x = PosX, z = PosZ, g = PosY;
  AttackOldX = x;
  AttackOldY = g;
  AttackOldZ = z;

  const float px = ObjectPositionX(1000), py = ObjectPositionY(1000), pz = ObjectPositionZ(1000);
  PointObject(c, px, g, pz);

  // Inclusive boxes on x and z, strict on the height.
  auto within = [&](float d) {
    return x - d <= px && px <= x + d && z - d <= pz && pz <= z + d && g - d < py && py < g + d;
  };
  float step = 0;
  if (within(5)) {
    if (k) {
      SetObjectSpeed(c, ArtifactTaken == 1 ? k->strikeSpeedWithArtifact : k->strikeSpeed);
      LoopObject(c, k->strikeFirst, k->strikeLast);
    }
    Chasing[i] = 0;
    if (k) StrikeSounds(c, *k, ObjectFrame(c), false);
  } else if (within(10) && Chasing[i] == 1) {
    if (k) LoopObject(c, k->runFirst, k->runLast);
    step = ArtifactTaken == 1 ? 1.3f : 0.3f;
  } else if (within(10)) {
    // She stepped back out of reach: it stands its ground and strikes on.
    if (k) {
      LoopObject(c, k->strikeFirst, k->strikeLast);
      StrikeSounds(c, *k, ObjectFrame(c), true);
    }
  } else {
    step = 0.3f;
    if (k) LoopObject(c, k->runFirst, k->runLast);
    Chasing[i] = 1;
  }
  PosX = NewXValue(x, ObjectAngleY(c), step);
  PosZ = NewZValue(z, ObjectAngleY(c), step);

  if (k && HitDueAt[i] < static_cast<float>(Timer())) {
    const float frame = ObjectFrame(c);
    for (int h = 0; h < k->hitCount; ++h)
      if (k->hits[h].window.holds(frame)) {
        const int delay = ArtifactTaken == 1 ? k->hits[h].delayWithArtifact : k->hits[h].delay;
        HitDueAt[i] = static_cast<float>(Timer() + delay);
        PendingHit[i] = 1;
      }
  }
  if (PendingHit[i] == 1 && HitDueAt[i] < static_cast<float>(Timer())) {
    DamagePlayer(HitDamage(kind));
    PendingHit[i] = 0;
  }

  // The ground's own entry is left out; the melee cone does not push creatures aside.
  const int hit = SC_SphereSlide(0, AttackOldX, g, AttackOldZ, PosX, g, PosZ, 2.5f, 1);
  if (hit > 0 && hit != 1001) {
    PosX = SC_GetCollisionSlideX(0);
    PosZ = SC_GetCollisionSlideZ(0);
  }
  PositionObject(c, PosX, g, PosZ);
  return 0;
}
