// Levels, regeneration and death.
#include "game/player/levels.h"

#include "engine/engine.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/story/story_state.h"

int Level2Applied = 0;
int Level3Applied = 0;
int Level4Applied = 0;
int Level5Applied = 0;
int Level6Applied = 0;
float NextHealthTick = 0;
float NextManaTick = 0;

namespace {

constexpr int kDeathCry = 55;

struct LevelBonus {
  int level;
  int* applied;
  int damage;
};

const LevelBonus kBonuses[] = {{2, &Level2Applied, 9},
                               {3, &Level3Applied, 14},
                               {4, &Level4Applied, 23},
                               {5, &Level5Applied, 33},
                               {6, &Level6Applied, 43}};

float Now() { return static_cast<float>(Timer()); }

}  // namespace

// The character sheet raised the level earlier in the frame. A level is
// rewarded only in an update that finds her at it: two level-ups while she
// lies dead or knocked out would leave the lower one unrewarded. Experience
// beyond the threshold goes with the reset; past level 6 nothing is given and
// nothing reset.
void Player::ApplyLevelBonuses() {
  for (const LevelBonus& b : kBonuses) {
    if (PlayerLevel != b.level || *b.applied == 1) continue;
    PlayerMaxHealth += 100 * b.level;
    PlayerMaxMana += 100 * b.level;
    DamageBase += b.damage;
    HealthRegenInterval -= 100;
    ManaRegenInterval -= 10;
    PlayerXp = 0;
    *b.applied = 1;
  }
}

// Only health of exactly 0 is a death: health taken below 0 this frame is
// clamped to 0 below and counted by the next update.
void Player::UpdateDeathAndRegeneration() {
  // God mode holds her at 1, unless she carries the Artifact.
  if (GodMode == 1 && ArtifactTaken == 0 && PlayerHealth <= 0) PlayerHealth = 1;
  if (PlayerHealth == 0) {
    DeathState = ScriptedDefeat == 1 ? 2 : 1;
    PlaySound(kDeathCry);
  }
  if (DeathState == 0) {
    // The tick time moves on whether or not there was room to fill.
    if (NextHealthTick < Now()) {
      if (PlayerHealth < PlayerMaxHealth) {
        PlayerHealth += 1;
        if (ArtifactTaken == 1) PlayerHealth += 5;
      }
      NextHealthTick = ArtifactTaken == 1 ? Now() + 1 : Now() + static_cast<float>(HealthRegenInterval);
    }
    if (NextManaTick < Now()) {
      if (PlayerMana < PlayerMaxMana) PlayerMana += 1;
      NextManaTick = Now() + static_cast<float>(ManaRegenInterval);
    }
  }
  if (PlayerHealth < PlayerMinHealth) PlayerHealth = PlayerMinHealth;
  if (PlayerHealth > PlayerMaxHealth) PlayerHealth = PlayerMaxHealth;
  if (PlayerMana < PlayerMinMana) PlayerMana = PlayerMinMana;
  if (PlayerMana > PlayerMaxMana) PlayerMana = PlayerMaxMana;
}

void TraceLevels() {
  TraceValue("Level2Applied", &Level2Applied);
  TraceValue("Level3Applied", &Level3Applied);
  TraceValue("Level4Applied", &Level4Applied);
  TraceValue("Level5Applied", &Level5Applied);
  TraceValue("Level6Applied", &Level6Applied);
  TraceValue("NextHealthTick", &NextHealthTick);
  TraceValue("NextManaTick", &NextManaTick);
}
