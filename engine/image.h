// Images and sprites. Images and sprites are separate number spaces.
#pragma once

#include <string>

// Loads a picture (.bmp, .jpg, .png, .tga, .dds) under a number, replacing an
// older image of that number. A file that cannot be read reports "Runtime
// Error" and leaves the number without a picture.
void LoadImage(const std::string& file, int image);

// Pixels of exactly this colour become transparent in every later load of a
// file other than .dds, .png and .tga.
void SetImageColorKey(int r, int g, int b);

// Creates a visible sprite showing the image, in the image's size, with its
// top-left at (x, y); on an existing sprite it moves it and sets the image,
// keeping its visibility, stretch and alpha.
void Sprite(int sprite, int x, int y, int image);

// Draws the sprite once into the next presented frame at (x, y), hidden or
// not, with its picture, stretch and alpha as they are now. Does not move it.
void PasteSprite(int sprite, int x, int y);

// Visibility only: a hidden sprite keeps position, picture and stretch and can still be pasted.
void HideSprite(int sprite);
void ShowSprite(int sprite);

void DeleteSprite(int sprite);

// Scales the sprite to these percentages of its image's size (0 and above 100 allowed).
void StretchSprite(int sprite, int xPercent, int yPercent);

// 0 transparent .. 255 opaque.
void SetSpriteAlpha(int sprite, int alpha);

// The sprite's top-left position; 0 for a missing sprite.
int SpriteX(int sprite);
int SpriteY(int sprite);

// 1 while the sprite is shown, else 0 (also for a missing sprite).
int SpriteVisible(int sprite);
