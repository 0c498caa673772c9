// Text pictures: the game names a font family and a line height in pixels;
// fontconfig finds a file for the family, SDL_ttf draws it. A family this
// machine does not have is drawn in PT Serif (any serif when that is missing
// too): the interface sets texts side by side at fixed x, and on a 16 px line
// its figures are narrow enough for every such place, where fontconfig's own
// substitute for the game's "Elephant", DejaVu Serif, is too wide.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace rt::sdl {

// The font file fontconfig chooses for a family name; empty when none.
std::string fontFileForFamily(const std::string& family);

struct TextPicture {
  int width = 0;
  int height = 0;  // the line's (a glyph that hinting pushes out of it at a small size adds its rows)
  std::vector<std::uint8_t> rgba;  // top row first; the colour everywhere, coverage in alpha
};

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The text drawn in colour 0x00RRGGBB on a transparent background, on a
  // line `size` pixels high (the next lower line height where the face has no
  // such size). False when there is nothing to draw (an empty text, no usable
  // font).
  bool render(const std::string& family, int size, int rgb, const std::string& text, TextPicture& out);

  // The file used for a family (after the stand-in), for tests.
  std::string fileFor(const std::string& family);

 private:
  TTF_Font* font(const std::string& family, int size);

  bool ttfReady_ = false;
  std::map<std::string, std::string> files_;                // family -> file ("" = none)
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // (file, pixel height) -> font (null = failed)
  bool complained_ = false;
};

}  // namespace rt::sdl
