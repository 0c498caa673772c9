// Player animation.
#include "game/player/player.h"

// Not built yet.
void Player::UpdatePlayerAnimation() {}
