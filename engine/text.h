// Text and 2-D colour.
#pragma once

#include <string>

// The font of every later text, by family name; an unknown family falls back to a serif font.
void SetTextFont(const std::string& family);

// Text height in pixels for every later text.
void SetTextSize(int size);

// Queues a text for the frame that the next Sync presents, top-left at (x, y),
// in the colour of the last Ink. Off-screen parts are clipped; blanks are kept.
void Text(int x, int y, const std::string& text);

// Decimal text: whole numbers as "%d", floats as "%.12g" of the 32-bit value
// (176.7f gives "176.699996948", 2.0f gives "2"). A double is taken as a float.
std::string Str(int value);
std::string Str(float value);
std::string Str(double value);

// Sets the text colour (foreground) and the background colour, which texts do
// not draw (they lie on a transparent background).
void Ink(int foreground, int background);

// A colour value 0x00RRGGBB.
int Rgb(int r, int g, int b);

// The red component of a colour value (RgbR(255) is 0).
int RgbR(int colour);
