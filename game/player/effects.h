// Damage intake and player effects.
#pragma once

#include <cstdint>

// Three floating hit-text channels over the heroine: a hit takes the first
// free one; the heads-up display draws, raises and frees them.
extern std::uint8_t HitText1Active, HitText2Active, HitText3Active;
extern int HitText1Value, HitText2Value, HitText3Value;  // 0 shows as "Miss"
extern float HitText1Until, HitText2Until, HitText3Until;  // milliseconds
extern float HitText1Rise, HitText2Rise, HitText3Rise;     // pixels of upward drift
// Milliseconds: the heroine is rooted while this lies ahead of the timer.
extern int RootedUntil;

// A creature's hit on the heroine, through armour, dodge and Stoneskin; returns the new health.
int DamagePlayer(int raw);
// 'root' holds her for the given seconds; any other code does nothing. Returns 0.
int ApplyPlayerEffect(std::int32_t code, float seconds);
// Adds mana without a bound (the update clamps it); returns the new mana.
int AddPlayerMana(int amount);

void TraceEffects();
