// Engine numbers that several parts of the game share.
#pragma once

constexpr int kPlayerModel = 1000;
constexpr int kRootVines = 1032;
constexpr int kFirstCreature = 501;  // creatures are 500 + their place in spawn order

// The shutdown deletes objects, sprites and sounds from 3 up to but not
// including this one; the rest is left to the engine's own clean-up.
constexpr int kShutdownEnd = 6000;
