// SDL's physical key positions to the DirectInput scan codes the game reads.
#pragma once

#include <SDL_scancode.h>

namespace rt::sdl {

// The DirectInput scan code of a key, or 0 for a key without one.
int directInputCode(SDL_Scancode key);

}  // namespace rt::sdl
