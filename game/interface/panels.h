#pragma once

// The heroine's minimap coordinates: world x and z over 4.21, truncated.
extern int PlayerMapX, PlayerMapY;

// Minimap, journal and panels, once per running frame in this order.
void UpdateMinimap();
void UpdateJournal();
void UpdateSpellBook();
