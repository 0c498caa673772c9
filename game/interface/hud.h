// Heads-up display and toolbar.
#pragma once

// Left-button latch shared by the toolbar and targeting: 1 once a press has
// been used, until a frame in which no button is held.
extern int ClickLatch;
// Milliseconds left of each buff, recomputed every frame.
extern int StoneskinLeft, FlamingWeaponsLeft, MirrorImageLeft;
