// An RGBA picture in memory with the few drawing operations the stand-in
// pictures need: shapes, gradients, smooth noise and block-letter text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math.h"

namespace assetgen {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba rgb(int r, int g, int b, int a = 255) {
  return Rgba{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
}

// The colour key: pure magenta is transparent in .bmp and .jpg pictures.
constexpr Rgba kMagenta = rgb(255, 0, 255);

Rgba mixColour(Rgba a, Rgba b, double t);
Rgba scaleColour(Rgba c, double f);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = rgb(0, 0, 0));

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Rgba>& pixels() const { return pixels_; }

  Rgba get(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void set(int x, int y, Rgba c);
  // Mixes `c` over the pixel by `alpha` (0..1) times c.a/255; keeps the pixel's alpha.
  void blend(int x, int y, Rgba c, double alpha = 1.0);

  void fill(Rgba c);
  void fillRect(int x, int y, int w, int h, Rgba c);
  void frameRect(int x, int y, int w, int h, int thickness, Rgba c);
  void verticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
  void fillCircle(double cx, double cy, double r, Rgba c);
  void ring(double cx, double cy, double r0, double r1, Rgba c);
  void fillEllipse(double cx, double cy, double rx, double ry, Rgba c);
  void line(double x0, double y0, double x1, double y1, double thickness, Rgba c);
  void fillPolygon(const std::vector<Vec2>& points, Rgba c);

  // Block letters (stb_easy_font glyphs scaled by `scale`; a capital is 7*scale
  // pixels tall). `x`, `y` is the top-left corner of the text.
  void text(int x, int y, const std::string& s, int scale, Rgba c);
  static int textWidth(const std::string& s, int scale);
  static int textHeight(int scale) { return 7 * scale; }
  void textCentred(int cx, int y, const std::string& s, int scale, Rgba c);
  // Text with a one-scale-unit dark shadow for legibility on busy backgrounds.
  void textShadowed(int x, int y, const std::string& s, int scale, Rgba c, Rgba shadow);

 private:
  int width_, height_;
  std::vector<Rgba> pixels_;
};

// Smooth value noise in [0, 1], periodic with `period` cells on both axes so
// that textures tile seamlessly.
double tiledNoise(double x, double y, int period, unsigned seed);
// Several octaves of tiledNoise, normalised to [0, 1].
double tiledFractal(double x, double y, int period, unsigned seed, int octaves);

}  // namespace assetgen
