/*
 * Draws into an in-memory grid of RGBA pixels and computes tiling noise. The curved shapes and
 * lines measure each pixel centre's distance to the rim, then call set for the inside and blend
 * for the soft edge; polygons use set alone, and rectangles, gradients and text go through
 * fillRect. Clipping in set, blend and fillRect lets callers draw partly outside the picture. The
 * noise functions touch no canvas and depend only on their arguments.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "stb_easy_font.h"

namespace assetgen {

// Rounds and saturates, so brightening cannot wrap: 200 scaled by 1.5 gives 300, stored as 255.
static std::uint8_t toByte(double v) {
  return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

Rgba mixColour(Rgba a, Rgba b, double t) {
  return {toByte(mix(a.r, b.r, t)), toByte(mix(a.g, b.g, t)), toByte(mix(a.b, b.b, t)),
          toByte(mix(a.a, b.a, t))};
}

Rgba scaleColour(Rgba c, double f) {
  return {toByte(c.r * f), toByte(c.g * f), toByte(c.b * f), c.a};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, fill) {}

void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[std::size_t(y) * width_ + x] = c;
}

void Canvas::blend(int x, int y, Rgba c, double alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Rgba& p = pixels_[std::size_t(y) * width_ + x];
  double t = clamp01(alpha * c.a / 255.0);
  // Never blend into the colour key or into full transparency: a soft edge
  // there would leave a pink or dark fringe that no longer keys out.
  if (p.r == 255 && p.g == 0 && p.b == 255 && p.a == 255) {
    // The key pixel is either replaced by the opaque colour or left as it is, so the shape's edge
    // falls at half coverage.
    if (t >= 0.5) p = Rgba{c.r, c.g, c.b, 255};
    return;
  }
  // There is no colour underneath to mix with, so the pixel takes c unmixed and keeps the coverage
  // as its alpha: t = 0.25 stores 64.
  if (p.a == 0) {
    p = Rgba{c.r, c.g, c.b, std::uint8_t(std::lround(t * 255))};
    return;
  }
  Rgba out = mixColour(p, c, t);
  // mixColour has interpolated alpha too; the pixel's own is put back.
  out.a = p.a;
  p = out;
}

void Canvas::fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) set(i, j, c);
}

// The border grows inward from the given rectangle, so its outer size stays w by h.
void Canvas::frameRect(int x, int y, int w, int h, int t, Rgba c) {
  fillRect(x, y, w, t, c);
  fillRect(x, y + h - t, w, t, c);
  fillRect(x, y, t, h, c);
  fillRect(x + w - t, y, t, h, c);
}

void Canvas::verticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
  for (int j = 0; j < h; ++j) {
    // Dividing by h - 1 makes the last row exactly `bottom`: five rows get 0, 0.25, 0.5, 0.75 and
    // 1. A single row takes `top` and avoids dividing by zero.
    Rgba c = mixColour(top, bottom, h > 1 ? double(j) / (h - 1) : 0.0);
    fillRect(x, y + j, w, 1, c);
  }
}

// Shapes are drawn with a one-pixel soft edge (coverage by distance) so the
// pictures do not look jagged; over the colour key the edge stays hard (blend).
void Canvas::fillEllipse(double cx, double cy, double rx, double ry, Rgba c) {
  int x0 = int(std::floor(cx - rx - 1)), x1 = int(std::ceil(cx + rx + 1));
  int y0 = int(std::floor(cy - ry - 1)), y1 = int(std::ceil(cy + ry + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      double d = std::sqrt(dx * dx + dy * dy);
      // Exact for a circle. On an ellipse the smaller radius sets the scale, so the soft edge
      // widens along the long axis: with radii 10 and 4, one pixel inside the long end gives 0.4.
      double edge = (1.0 - d) * std::min(rx, ry);  // pixels inside the rim
      if (edge >= 0.5) set(x, y, c);
      else if (edge > -0.5) blend(x, y, c, edge + 0.5);
    }
}

void Canvas::fillCircle(double cx, double cy, double r, Rgba c) { fillEllipse(cx, cy, r, r, c); }

void Canvas::ring(double cx, double cy, double r0, double r1, Rgba c) {
  int x0 = int(std::floor(cx - r1 - 1)), x1 = int(std::ceil(cx + r1 + 1));
  int y0 = int(std::floor(cy - r1 - 1)), y1 = int(std::ceil(cy + r1 + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // The nearer rim decides, and the value is negative outside the band. With radii 5 and 8,
      // distance 6 gives 1 and is solid; 8.2 gives -0.2 and blends at 0.3.
      double edge = std::min(d - r0, r1 - d);
      if (edge >= 0.5) set(x, y, c);
      else if (edge > -0.5) blend(x, y, c, edge + 0.5);
    }
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, Rgba c) {
  double half = thickness / 2;
  int bx0 = int(std::floor(std::min(x0, x1) - half - 1)), bx1 = int(std::ceil(std::max(x0, x1) + half + 1));
  int by0 = int(std::floor(std::min(y0, y1) - half - 1)), by1 = int(std::ceil(std::max(y0, y1) + half + 1));
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = by0; y <= by1; ++y)
    for (int x = bx0; x <= bx1; ++x) {
      double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // Clamping the projection to the segment rounds the ends. A line of zero length keeps t at 0
      // and becomes a dot.
      double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
      double d = std::hypot(px - t * dx, py - t * dy);
      double edge = half - d;
      if (edge >= 0.5) set(x, y, c);
      else if (edge > -0.5) blend(x, y, c, edge + 0.5);
    }
}

void Canvas::fillPolygon(const std::vector<Vec2>& pts, Rgba c) {
  if (pts.size() < 3) return;
  double ymin = pts[0].y, ymax = pts[0].y;
  for (const Vec2& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  for (int y = std::max(0, int(std::floor(ymin))); y <= std::min(height_ - 1, int(std::ceil(ymax))); ++y) {
    double sy = y + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      // The half-open test counts a vertex shared by two edges once where the outline passes
      // through it, and skips horizontal edges, so the division below never meets zero and
      // crossings come in pairs.
      if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
        xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
    // Filling between alternate crossings leaves overlaps of the outline empty by the even-odd
    // rule. The right end is exclusive: crossings 2.4 and 5.6 fill pixels 2 to 5.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = int(std::lround(xs[i])); x < int(std::lround(xs[i + 1])); ++x) set(x, y, c);
  }
}

void Canvas::text(int x, int y, const std::string& s, int scale, Rgba c) {
  // stb_easy_font's capitals start about one unit below the requested top.
  static char buffer[200000];
  std::string copy = s;
  unsigned char colour[4] = {255, 255, 255, 255};
  int quads = stb_easy_font_print(0, 0, copy.data(), colour, buffer, sizeof buffer);
  for (int q = 0; q < quads; ++q) {
    // Each quad is four vertices of 16 bytes, starting with x and y as floats; the bounding box of
    // the four becomes one filled rectangle.
    const float* v = reinterpret_cast<const float*>(buffer + q * 4 * 16);
    float minx = v[0], maxx = v[0], miny = v[1], maxy = v[1];
    for (int k = 1; k < 4; ++k) {
      const float* p = reinterpret_cast<const float*>(buffer + (q * 4 + k) * 16);
      minx = std::min(minx, p[0]), maxx = std::max(maxx, p[0]);
      miny = std::min(miny, p[1]), maxy = std::max(maxy, p[1]);
    }
    fillRect(x + int(std::lround(minx * scale)), y + int(std::lround((miny - 1) * scale)),
             int(std::lround((maxx - minx) * scale)), int(std::lround((maxy - miny) * scale)), c);
  }
}

int Canvas::textWidth(const std::string& s, int scale) {
  std::string copy = s;
  // The reported width includes one unit of trailing spacing.
  return (stb_easy_font_width(copy.data()) - 1) * scale;
}

void Canvas::textCentred(int cx, int y, const std::string& s, int scale, Rgba c) {
  text(cx - textWidth(s, scale) / 2, y, s, scale, c);
}

void Canvas::textShadowed(int x, int y, const std::string& s, int scale, Rgba c, Rgba shadow) {
  // Halving would give 0 at scale 1 and hide the shadow under the text, hence the minimum of one
  // pixel. The shadow is drawn first so that the letters cover it.
  int off = std::max(1, scale / 2);
  text(x + off, y + off, s, scale, shadow);
  text(x, y, s, scale, c);
}

static double lattice(int x, int y, int period, unsigned seed) {
  // The remainder of a negative number is negative in C++, so the period is added before the
  // second one: -1 with period 8 becomes 7.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double tiledNoise(double x, double y, int period, unsigned seed) {
  // floor, unlike a plain cast, keeps the fractions in 0 to 1 for negative input: -0.3 lies in
  // cell -1 at 0.7.
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  double fx = x - ix, fy = y - iy;
  // This easing has zero slope at both ends, so neighbouring cells join without creases.
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  double c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return mix(mix(a, b, sx), mix(c, d, sx), sy);
}

double tiledFractal(double x, double y, int period, unsigned seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * tiledNoise(x, y, period, seed + unsigned(o) * 101u);
    norm += amp;
    amp *= 0.5;
    // The period doubles along with the coordinates, so every octave still repeats over the same
    // distance as the first.
    x *= 2, y *= 2, period *= 2;
  }
  // Dividing by the summed weights keeps the result in 0 to 1; three octaves weigh 1 + 0.5 + 0.25
  // = 1.75. At least one octave is needed, or the sum is zero.
  return sum / norm;
}

}  // namespace assetgen
