// Text and 2-D colour.
#include <cstdio>

#include "engine/text.h"
#include "runtime/core/engine_state.h"

using namespace rt;

void SetTextFont(const std::string& family) { engine().text.font = family; }

void SetTextSize(int size) {
  if (size <= 0) {
    recordError(ErrorCode::BadArgument);
    return;
  }
  engine().text.size = size;
}

// The current ink, font and size are copied into the item, so changing them afterwards affects
// later texts and not those already queued.
void Text(int x, int y, const std::string& text) {
  Engine& e = engine();
  e.textQueue.push_back(TextItem{x, y, text, e.text.ink, e.text.font, e.text.size});
}

std::string Str(int value) {
  // The longest int, -2147483648, takes 11 characters and a terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return buf;
}

std::string Str(float value) {
  char buf[40];
  // Twelve significant digits show the float's own rounding: 0.1f gives 0.10000000149, while 1.0f
  // gives plain 1.
  std::snprintf(buf, sizeof buf, "%.12g", static_cast<double>(value));
  return buf;
}

// Narrowed to float first, so a double prints the same digits as the float overload.
std::string Str(double value) { return Str(static_cast<float>(value)); }

void Ink(int foreground, int background) {
  Engine& e = engine();
  e.text.ink = foreground & 0xFFFFFF;
  e.text.paper = background & 0xFFFFFF;
}

// Each channel keeps its low 8 bits and wraps instead of clamping: 256 becomes 0. Rgb(255, 128, 0)
// gives 0xFF8000.
int Rgb(int r, int g, int b) { return ((r & 255) << 16) | ((g & 255) << 8) | (b & 255); }

int RgbR(int colour) { return (colour >> 16) & 255; }
