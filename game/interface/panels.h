#pragma once

#include <cstdint>

// The heroine's minimap coordinates: world x and z over 4.21, truncated.
extern int PlayerMapX, PlayerMapY;
extern std::uint8_t JournalOpen;
extern std::uint8_t SpellBookOpen;
// Edge latches of Z, J and B.
extern int ControlsKeyLatch, JournalKeyLatch, SpellBookKeyLatch;

// Minimap, journal and panels, once per running frame in this order.
void UpdateMinimap();
void UpdateJournal();
void UpdateSpellBook();
