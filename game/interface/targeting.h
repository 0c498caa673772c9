#pragma once

#include <cstdint>

// The selected creature's number, 1000 when none. Starts at 0, which the
// first targeting pass replaces by 1000.
extern int SelectedTarget;
// 1 while the pointer is over the interface: targeting ignores clicks (copied each running frame).
extern int TargetingBlocked;
// The selected creature's position, refreshed every frame.
extern float TargetX, TargetY, TargetZ;
// The pointer lies in the pick rectangle of the creature being tested.
extern std::uint8_t MouseOverCreature;
// The pointer is over a loot bag this frame (set by the loot window, cleared by targeting).
extern std::uint8_t MouseOverLootBag;
// The selection sound: 0 idle, 1 due after a selecting click, 2 played.
extern int TargetSelectSoundState;
