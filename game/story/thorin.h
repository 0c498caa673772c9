#pragma once

#include <cstdint>

extern std::uint8_t ThorinMet;  // 1 once the first approach opened his conversation
extern int ThorinTalkState;     // Thorin's conversation state

// Thorin's frame, run by the world script after Sir Rothwell's.
void UpdateThorin();
