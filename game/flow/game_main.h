#pragma once

// The game's entry: set-up, the main loop until the window closes, shutdown.
void GameMain();

// Main-loop state that other parts of the game read or write.
extern int HudShown;             // 1 in every running frame
extern int DeathCameraStarted;   // 1 once the death camera was set up; never reset
extern int KnockoutAnimStarted;  // 1 once the knock-out fall was started; never reset
extern int ReviveDone;           // 1 once the wake-up at the camp was done; never reset
extern int FadeAlpha;            // 0..255, alpha of the black fade sprite
extern int CullCursor;           // where distance culling starts its walk (3: from object 4)
