// Melee combo.
#include "game/player/melee.h"

#include "game/player/player.h"

int MeleeActive = 0;
int AttackAnimSpeed = 0;
int CombatRoll = 0;

// Not built yet: the lunge, the E key, the swing sound and the swing state.
void Player::UpdateMeleeInput() {}
// Not built yet: the melee cone follows the model.
void Player::PlaceMeleeCone() {}
// Not built yet.
void Player::AdvanceCombatRoll() {}
