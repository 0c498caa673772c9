// Spells and potions: the values the rest of the heroine's frame reads.
#pragma once

extern float GlobalCooldownUntil;  // milliseconds: every cast and potion stops her until then
extern int StoneskinUntil;         // milliseconds
extern int FlamingWeaponsUntil;    // milliseconds
extern int MirrorImageUntil;       // milliseconds
extern int PlayerSkinImage;        // on the model and the mirror images: 8, or 23 under Stoneskin
extern int SwordImage;             // on the swords: 33, or 34 under Flaming Weapons
