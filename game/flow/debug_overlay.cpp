// Debug overlay.
#include "game/flow/debug_overlay.h"

#include "engine/engine.h"
#include "game/flow/object_numbers.h"
#include "game/interface/panels.h"

// Lets a key press switch a block of diagnostic text on and off, and while it is on prints frame
// rate, polygon count, the position of object 1000 and several counters afresh at each call. The
// key is read before the early return, so it also works while the text is hidden.
int DebugOverlayOn = 0;
int DebugKeyLatch = 0;

void DrawDebugOverlay() {
  constexpr int kKeyX = 45;
  // Holding the key for ten frames flips the flag once, because the latch opens again only in a
  // frame that sees the key up.
  if (DebugKeyLatch == 0 && KeyState(kKeyX) == 1) {
    DebugOverlayOn = DebugOverlayOn != 0 ? 0 : 1;
    DebugKeyLatch = 1;
  }
  if (KeyState(kKeyX) == 0) DebugKeyLatch = 0;
  if (DebugOverlayOn == 0) return;

  Text(0, 90, "FPS    : ");
  Text(110, 90, Str(ScreenFps()));
  Text(0, 105, "POLYS  : ");
  Text(110, 105, Str(Statistic(1)));
  Text(0, 120, "X   : ");
  Text(110, 120, Str(ObjectPositionX(1000)));
  Text(0, 135, "Y   : ");
  Text(110, 135, Str(ObjectPositionY(1000)));
  Text(0, 150, "Z   : ");
  Text(110, 150, Str(ObjectPositionZ(1000)));
  Text(0, 165, "FreeObj  : ");
  Text(110, 165, Str(FreeObjectCounter));
  Text(0, 180, "FreeObjSC: ");
  Text(110, 180, Str(CollisionObjectCounter));
  Text(0, 195, "Creatures: ");
  Text(110, 195, Str(CreatureObjectCounter - 500));  // made so far, removed ones included
  Text(260, 235, Str(MouseX()));
  Text(200, 165, "frame  : ");
  Text(330, 165, Str(ObjectFrame(52)));  // Thorin's animation frame
  Text(200, 180, "mapX: ");
  Text(330, 180, Str(PlayerMapX));
  Text(200, 200, "mapY: ");
  Text(330, 200, Str(PlayerMapY));
}
