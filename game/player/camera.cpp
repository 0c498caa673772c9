// Follow camera and distance culling.
#include "game/player/player.h"

// Not built yet: the follow camera and the culling of scenery 4 to 399.
void Player::UpdateCamera() {}
int Player::CullObjects() { return 0; }
