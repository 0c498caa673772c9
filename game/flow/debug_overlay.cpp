// Object numbers and debug overlay.
#include "game/flow/debug_overlay.h"

// Not built yet.
void DrawDebugOverlay() {}
