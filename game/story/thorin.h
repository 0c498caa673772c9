// Thorin, the dwarf guide: the escort from the start to the outpost, and his conversation.
#pragma once

#include <cstdint>

extern int ThorinEscortStage;   // 0 waiting at the start; 1 to waypoint 1 and waiting; 2, 3 to waypoints 2 and 3;
                                // 4 to waypoint 4 and waiting, after a lizard kill to the heroine; 5 to the outpost
extern int ThorinTalkState;     // Thorin's conversation state, 0 to 12 (5 is never used)
extern std::uint8_t ThorinMet;  // 1 once the first approach opened his conversation
extern float ThorinGroundY;     // the terrain height under him, this frame
extern int ThorinMapX, ThorinMapY;  // his minimap coordinates

// Thorin's frame, run by the world script after Sir Rothwell's.
void UpdateThorin();

// Registers Thorin's values with the headless trace.
void TraceThorin();
