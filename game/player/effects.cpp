// Damage intake and player effects.
#include "game/player/player.h"

// Not built yet: the root effect and the vines.
void Player::UpdateRoot() {}
