// Spells and potions.
#include "game/player/spells.h"

#include "game/player/player.h"

float GlobalCooldownUntil = 0;
int StoneskinUntil = 0;
int FlamingWeaponsUntil = 0;
int MirrorImageUntil = 0;
int PlayerSkinImage = 8;
int SwordImage = 33;

// Not built yet: casts, the fireball, the spell displays and the potions.
void Player::UpdateSpells() {}
// Not built yet: the casting pose.
void Player::UpdateCastingPose() {}
