// Not built yet: the game's set-up and main loop come here. Until then the
// entry only presents frames until the window closes.
#include "game/flow/game_main.h"

#include "engine/engine.h"

void GameMain() {
  while (LoopRunning()) Sync();
}
