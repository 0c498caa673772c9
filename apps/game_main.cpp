// The game in a real window: real clock, SDL2 window, OpenGL, sound. It reads
// no options and runs from the folder that holds Assets/.
//
// Exit status: 0 when the game ended (window closed or Escape), 1 on a
// Collision Error or when no window can be opened.
#include <cstdlib>
#include <memory>

#include "game/flow/game_main.h"
#include "runtime/backend/sdl/sdl_backend.h"
#include "runtime/core/engine_state.h"

int main(int, char**) {
  auto backend = std::make_unique<rt::SdlBackend>();
  if (!backend->ready()) {
    // Without a window there is no game to go on with.
    backend->showError(rt::errorCaption(rt::ErrorKind::Runtime), backend->failure());
    return 1;
  }
  // Without a display SDL draws offscreen, and the game would run unseen with
  // no window to close; offscreen only when asked for (tests, benchmarks).
  if (!backend->onScreen() && !std::getenv("SDL_VIDEODRIVER")) {
    backend->showError(rt::errorCaption(rt::ErrorKind::Runtime),
                       "no display to open the window on (SDL_VIDEODRIVER=offscreen runs the game unseen)");
    return 1;
  }
  rt::EngineOptions options;
  options.clock = std::make_unique<rt::RealClock>();
  options.backend = std::move(backend);
  rt::startEngine(std::move(options));
  int status = 0;
  try {
    GameMain();
  } catch (const rt::EngineAbort&) {
    status = 1;  // the message was shown already
  }
  rt::stopEngine();
  return status;
}
