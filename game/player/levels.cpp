// Levels, regeneration and death.
#include "game/player/player.h"

// Not built yet: the bonuses of levels 2 to 6.
void Player::ApplyLevelBonuses() {}
// Not built yet: the death test, regeneration and the clamps of health and mana.
void Player::UpdateDeathAndRegeneration() {}
