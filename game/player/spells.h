// Spells and potions: the values the rest of the heroine's frame reads.
#pragma once

#include <cstdint>

extern float GlobalCooldownUntil;  // milliseconds: every cast and potion stops her until then
extern int StoneskinUntil;         // milliseconds
extern int FlamingWeaponsUntil;    // milliseconds
extern int MirrorImageUntil;       // milliseconds
extern int PlayerSkinImage;        // on the model and the mirror images: 8, or 23 under Stoneskin
extern int SwordImage;             // on the swords: 33, or 34 under Flaming Weapons
extern float FireballReadyAt;      // milliseconds: the fireball's own cooldown
extern float ShockwaveUntil;       // milliseconds: the creature loop deals Shockwave damage while it lies ahead
extern float HealUntil;            // milliseconds: Light Healing heals every frame until then

// Toolbar click flags: a pending cast of its slot, cleared by the cast that succeeds.
extern int FireballClicked, ShockwaveClicked, HealClicked, MirrorImageClicked;
extern int StoneskinClicked, FlamingWeaponsClicked, HpPotionClicked, MpPotionClicked;
// Key latches: set by a successful cast, cleared in every frame in which the key is up.
extern int FireballKeyLatch, ShockwaveKeyLatch, HealKeyLatch, MirrorImageKeyLatch;
extern int StoneskinKeyLatch, FlamingWeaponsKeyLatch, HpPotionKeyLatch, MpPotionKeyLatch;

extern std::uint8_t FireballInFlight;  // 1 while the fireball object 1018 flies
extern int FireballTarget;             // the creature it flies to (SelectedTarget at the cast)
extern std::uint8_t FireballLaunched;  // the launch sound of the current fireball has played
extern int FireballBaseDamage;         // 600
extern int FireballDamage;             // the last fireball hit
extern float FireballTextUntil;        // milliseconds: its number shows until then
extern int FireballTextRise;           // pixels the number has risen
extern int FlamingBonus;               // what Flaming Weapons added to DamageBase
extern std::uint8_t FlamingBonusApplied;
extern int FlamingLoopOn;              // the flaming loop sound runs for the current cast

// Registers the spells' timers, click flags, key latches and fireball values with the headless trace.
void TraceSpells();
