// Display and window.
#include "engine/display.h"
#include "runtime/core/engine_state.h"

using namespace rt;

// A width or height of zero or less is rejected before any field changes, so a bad call leaves the
// previous mode in place and the backend is not told. The depth is stored as given.
void SetDisplayMode(int width, int height, int depth) {
  Engine& e = engine();
  if (width <= 0 || height <= 0) {
    recordError(ErrorCode::BadArgument);
    return;
  }
  e.display.width = width;
  e.display.height = height;
  e.display.depth = depth;
  e.backend->displayChanged(e);
}

int GetScreenWidth() { return engine().display.width; }
int GetScreenHeight() { return engine().display.height; }

void SetWindowTitle(const std::string& title) {
  Engine& e = engine();
  e.display.title = title;
  e.backend->displayChanged(e);
}

void SetWindowPosition(int x, int y) {
  Engine& e = engine();
  e.display.windowX = x;
  e.display.windowY = y;
  e.backend->displayChanged(e);
}

// Sync trims presentTimes to the last 1000 ms of releases, so the length of the list is the frame
// rate. The figure changes at a Sync, not between two of them.
int ScreenFps() { return static_cast<int>(engine().presentTimes.size()); }

int Statistic(int code) { return code == 1 ? engine().trianglesLastFrame : 0; }
