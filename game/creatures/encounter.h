#pragma once

#include <cstdint>

// The creature number of the Minotaur Bodyguard, written while its encounter runs.
extern int BodyguardCreature;
// 1 from a teleport of the Unknown Assailant until his missile hits the heroine.
extern std::uint8_t BossMissileInFlight;
