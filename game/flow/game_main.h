#pragma once

// The game's entry: set-up, the main loop until the window closes, shutdown.
void GameMain();
