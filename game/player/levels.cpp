// Levels, regeneration and death.
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/story/story_state.h"

// Not built yet: the bonuses of levels 2 to 6.
void Player::ApplyLevelBonuses() {}

// For now only god mode's floor: she cannot fall below 1 health, unless she
// carries the Artifact. Not built yet: the death test, regeneration and the
// clamps of health and mana.
void Player::UpdateDeathAndRegeneration() {
  if (GodMode == 1 && ArtifactTaken == 0 && PlayerHealth <= 0) PlayerHealth = 1;
}
