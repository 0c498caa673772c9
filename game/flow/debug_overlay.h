#pragma once

// The X-key debug overlay, once per running frame.
void DrawDebugOverlay();
