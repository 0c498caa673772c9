// Display and window.
#pragma once

#include <string>

// Sets the display size and colour depth (the game asks for 1024 x 768, 32-bit).
void SetDisplayMode(int width, int height, int depth);

// The display size in pixels.
int GetScreenWidth();
int GetScreenHeight();

void SetWindowTitle(const std::string& title);

// Places the window's top-left corner on the desktop.
void SetWindowPosition(int x, int y);

// Frames presented per second, averaged over the last second of presented frames.
int ScreenFps();

// Statistic(1): triangles drawn in the last presented frame. Other codes give 0.
int Statistic(int code);
