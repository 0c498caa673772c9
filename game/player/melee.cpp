// Melee combo.
#include "game/player/melee.h"

#include "engine/engine.h"
#include "game/player/animation.h"
#include "game/player/player.h"
#include "game/player/spells.h"

int ComboA = 0, ComboB = 0, ComboC = 1;
int MeleeActive = 0;
float MeleeReadyAt = 0;
float LungeUntil = 0;
float SwingSoundAt = 0;
std::uint8_t SwingPlayed = 1;
int SwingSound = 2;
int AttackAnimSpeed = 0;
int AttackKeyLatch = 0;
int CombatRoll = 0;

namespace {

constexpr int kE = 18;

// The three swings in the order they follow each other; each is chosen by the
// flag of the swing before it and sets its own.
struct Swing {
  int& before;
  int& after;
  char anim;
  int speed, soundDelay, duration;
};

float Now() { return static_cast<float>(Timer()); }

}  // namespace

// The lunge, the E key, the swing sound and the swing state. Not run while the
// global cooldown or a conversation holds her: a due sound then waits, and
// MeleeActive stays set until she is free again.
void Player::UpdateMeleeInput() {
  // W walks against the look vector: the lunge steps the same way, also while rooted.
  if (LungeUntil > Now()) {
    PosX = NewXValue(PosX, AngleY, -0.4f);
    PosZ = NewZValue(PosZ, AngleY, -0.4f);
  }

  if (AttackKeyLatch != 1 && KeyState(kE) == 1) {
    if (SwingSound > 4) SwingSound = 2;
    if (MeleeReadyAt < Now()) {
      const Swing swings[] = {{ComboA, ComboB, 'g', 81, 270, 615},
                              {ComboB, ComboC, 'f', 75, 300, 780},
                              {ComboC, ComboA, 'e', 71, 550, 825}};
      MeleeActive = 1;
      LungeUntil = static_cast<float>(Timer() + 50);
      for (const Swing& s : swings) {
        if (s.before == 0) continue;
        SwingSoundAt = static_cast<float>(Timer() + s.soundDelay);
        s.before = 0;
        s.after = 1;
        AttackAnimSpeed = s.speed;
        MeleeReadyAt = static_cast<float>(Timer() + s.duration);
        SwingPlayed = 0;
        break;
      }
    }
    // A press during a running swing is used up.
    AttackKeyLatch = 1;
  }
  if (KeyState(kE) != 1) AttackKeyLatch = 0;

  if (SwingSoundAt < Now() && SwingPlayed != 1) {
    // Under Flaming Weapons the flaming swing plays instead; the cycle still moves on.
    if (FlamingWeaponsUntil > Timer())
      PlaySound(5, 9000);
    else
      PlaySound(SwingSound);
    SwingSound += 1;
    SwingPlayed = 1;
  }

  if (MeleeReadyAt > Now()) {
    if (ComboA == 1) AnimState = 'e';
    if (ComboB == 1) AnimState = 'g';
    if (ComboC == 1) AnimState = 'f';
  } else {
    MeleeActive = 0;
  }
}

// The cone takes the model's place as the previous frame left it; its
// collision entry follows once the model is placed, for the creature loop of
// the next frame. Turned a quarter so that it reaches the way she walks.
void Player::PlaceMeleeCone() {
  PositionObject(1001, ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000));
  RotateObject(1001, AngleX, AngleY + 90, AngleZ);
}

// 4, 8, ... 48 from the start, then a cycle of thirty values from -50 to 49.
void Player::AdvanceCombatRoll() {
  if (CombatRoll >= 0 && CombatRoll < 50) CombatRoll += 4;
  if (CombatRoll >= -50 && CombatRoll < 0) CombatRoll += 3;
  if (CombatRoll >= 50) CombatRoll = -50;
}

void TraceMelee() {
  TraceValue("ComboA", &ComboA);
  TraceValue("ComboB", &ComboB);
  TraceValue("ComboC", &ComboC);
  TraceValue("MeleeActive", &MeleeActive);
  TraceValue("MeleeReadyAt", &MeleeReadyAt);
  TraceValue("LungeUntil", &LungeUntil);
  TraceValue("SwingSoundAt", &SwingSoundAt);
  TraceValue("SwingPlayed", &SwingPlayed);
  TraceValue("SwingSound", &SwingSound);
  TraceValue("AttackAnimSpeed", &AttackAnimSpeed);
  TraceValue("AttackKeyLatch", &AttackKeyLatch);
  TraceValue("CombatRoll", &CombatRoll);
}
