// Heads-up display and toolbar.
#include "game/player/player.h"

// Not built yet.
void Player::DrawHud() {}
