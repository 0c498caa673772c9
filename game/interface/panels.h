#pragma once

// Minimap, journal and panels, once per running frame in this order.
void UpdateMinimap();
void UpdateJournal();
void UpdateSpellBook();
