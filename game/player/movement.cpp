// Player movement and ground collision.
#include "game/player/movement.h"

#include "game/player/player.h"

float GroundHeight = 0;

// Not built yet: the heroine's frame.
void Player::UpdatePlayer() {}
