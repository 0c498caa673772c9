#pragma once

// The display size, read once after the display mode is set.
extern int ScreenWidth;
extern int ScreenHeight;

// One-time set-up before the main loop.
void SetupDisplayAndWorld();
void LoadSounds();
void LoadModels();
