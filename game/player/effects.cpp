// Damage intake and player effects.
#include "game/player/effects.h"

#include "engine/engine.h"
#include "game/player/melee.h"
#include "game/player/movement.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/fourcc.h"
#include "game/story/story_state.h"

std::uint8_t HitText1Active = 0, HitText2Active = 0, HitText3Active = 0;
int HitText1Value = 0, HitText2Value = 0, HitText3Value = 0;
float HitText1Until = 0, HitText2Until = 0, HitText3Until = 0;
float HitText1Rise = 0, HitText2Rise = 0, HitText3Rise = 0;
int RootedUntil = 0;

namespace {

struct HitTextChannel {
  std::uint8_t& active;
  int& value;
  float& until;
};

}  // namespace

int DamagePlayer(int raw) {
  // No lower bound: armour above the hit would heal her (no creature hits that softly).
  int d = raw - PlayerArmour;
  if (MirrorImageUntil > Timer() && CombatRoll >= -40 && CombatRoll <= 5) d = 0;
  if (StoneskinUntil > Timer() && ArtifactTaken == 0) {
    d = d / 4;
    PlayerHealth -= d;
  } else {
    DamageReduction = 0;
    PlayerHealth -= d;
  }
  // With all three channels in use the hit counts without a text.
  HitTextChannel channels[] = {{HitText1Active, HitText1Value, HitText1Until},
                               {HitText2Active, HitText2Value, HitText2Until},
                               {HitText3Active, HitText3Value, HitText3Until}};
  for (HitTextChannel& c : channels) {
    if (c.active == 1) continue;
    c.value = d;
    c.active = 1;
    c.until = static_cast<float>(Timer() + 2000);
    break;
  }
  return PlayerHealth;
}

// Each call replaces the end time: a root renewed every frame lasts until the
// given seconds after the last call.
int ApplyPlayerEffect(std::int32_t code, float seconds) {
  if (code == FourCharCode("root"))
    RootedUntil = static_cast<int>(static_cast<double>(Timer()) + static_cast<double>(seconds) * 1000.0);
  return 0;
}

int AddPlayerMana(int amount) {
  PlayerMana += amount;
  return PlayerMana;
}

// Runs after UpdatePlayer, so a root takes hold from the next frame. The run
// values come back in every frame she is free, which is also what ends a Left
// Shift walk with the frame it was pressed in.
void Player::UpdateRoot() {
  if (RootedUntil > Timer()) {
    // Walking and strafing stop; turning, jumping, the lunge and casting go on.
    ForwardStep = 0;
    BackStep = 0;
    ShowObject(1032);
  } else {
    PositionObject(1032, -1000, -1000, -1000);
    HideObject(1032);
    WalkMode = 0;
    ForwardStep = -0.3f;
    BackStep = 0.1f;
  }
}

void TraceEffects() {
  TraceValue("HitText1Active", &HitText1Active);
  TraceValue("HitText2Active", &HitText2Active);
  TraceValue("HitText3Active", &HitText3Active);
  TraceValue("HitText1Value", &HitText1Value);
  TraceValue("HitText2Value", &HitText2Value);
  TraceValue("HitText3Value", &HitText3Value);
  TraceValue("HitText1Until", &HitText1Until);
  TraceValue("HitText2Until", &HitText2Until);
  TraceValue("HitText3Until", &HitText3Until);
  TraceValue("HitText1Rise", &HitText1Rise);
  TraceValue("HitText2Rise", &HitText2Rise);
  TraceValue("HitText3Rise", &HitText3Rise);
  TraceValue("RootedUntil", &RootedUntil);
}
