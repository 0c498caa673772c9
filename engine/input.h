// Input, sampled once per presented frame.
#pragma once

// 1 while the key with this DirectInput scan code is held, else 0.
// Escape (1) is handled by the engine: it ends LoopRunning.
int KeyState(int scanCode);

// Pointer position in window pixels, y downward.
int MouseX();
int MouseY();

// Mask of the held buttons: 1 left, 2 right (no other bits ever).
int MouseClick();

// Shows the system pointer (it is shown from the start).
void ShowMouse();
