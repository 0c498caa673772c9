#pragma once

#include <cstdint>

// The heroine's minimap coordinates: world x and z over 4.21, truncated.
extern int PlayerMapX, PlayerMapY;
extern std::uint8_t JournalOpen;
extern std::uint8_t SpellBookOpen;
// Edge latches of Z, J and B.
extern int ControlsKeyLatch, JournalKeyLatch, SpellBookKeyLatch;

// The journal, the spell book and the character sheet exclude each other:
// each key toggles its own panel and closes the other two, once per press.
void PanelKey(int scanCode, int& latch, std::uint8_t& panel, std::uint8_t& other, std::uint8_t& third);

// Minimap, journal and panels, once per running frame in this order.
void UpdateMinimap();
void UpdateJournal();
void UpdateSpellBook();
