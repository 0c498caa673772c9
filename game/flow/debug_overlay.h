#pragma once

extern int DebugOverlayOn;  // 1 while the overlay is shown (the player's update adds its own lines)
extern int DebugKeyLatch;   // the X key's latch

// The X-key debug overlay, once per running frame.
void DrawDebugOverlay();
