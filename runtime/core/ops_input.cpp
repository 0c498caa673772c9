// Input, as sampled at the last Sync.
#include "engine/input.h"
#include "runtime/core/engine_state.h"

using namespace rt;

// A scan code outside the key array reads as not pressed and records no error.
int KeyState(int scanCode) {
  const Engine& e = engine();
  if (scanCode < 0 || scanCode >= static_cast<int>(e.input.keys.size())) return 0;
  return e.input.keys[scanCode] ? 1 : 0;
}

int MouseX() { return engine().input.mouseX; }
int MouseY() { return engine().input.mouseY; }
// Keeps the two lowest button bits, so the result is 0 to 3.
int MouseClick() { return engine().input.buttons & 3; }
void ShowMouse() { engine().input.pointerShown = true; }
