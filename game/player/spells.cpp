// Spells and potions.
#include "game/player/spells.h"

#include "game/player/player.h"

float GlobalCooldownUntil = 0;
int StoneskinUntil = 0;
int FlamingWeaponsUntil = 0;
int MirrorImageUntil = 0;
int PlayerSkinImage = 8;
int SwordImage = 33;
float FireballReadyAt = 0;
float ShockwaveUntil = 0;
float HealUntil = 0;
int FireballClicked = 0, ShockwaveClicked = 0, HealClicked = 0, MirrorImageClicked = 0;
int StoneskinClicked = 0, FlamingWeaponsClicked = 0, HpPotionClicked = 0, MpPotionClicked = 0;
int FireballKeyLatch = 0, ShockwaveKeyLatch = 0, HealKeyLatch = 0, MirrorImageKeyLatch = 0;
int StoneskinKeyLatch = 0, FlamingWeaponsKeyLatch = 0, HpPotionKeyLatch = 0, MpPotionKeyLatch = 0;
std::uint8_t FireballInFlight = 0;
int FireballTarget = 0;
std::uint8_t FireballLaunched = 0;
int FireballBaseDamage = 600;
int FireballDamage = 0;
float FireballTextUntil = 0;
int FireballTextRise = 0;
int FlamingBonus = 0;
std::uint8_t FlamingBonusApplied = 0;
int FlamingLoopOn = 0;

// Not built yet: casts, the fireball, the spell displays and the potions.
void Player::UpdateSpells() {}
// Not built yet: the casting pose.
void Player::UpdateCastingPose() {}
