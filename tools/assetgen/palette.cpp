/*
 * Holds the fixed colours of each character kind and derives from them both a texture atlas and
 * the matching materials. Each palette function returns a reference to its own static, built on
 * the first call and kept until the program ends. atlasCell and drawAtlas share one 4 x 4 layout,
 * numbered row by row from the Role value, so a change to the grid must be made in both.
 */
#include "palette.h"

#include <cmath>

namespace assetgen {
namespace {

// Indexed by Role, so the order must follow the enum; a role without an entry here would give
// roleMaterial a null pointer to append.
const char* kRoleNames[kRoleCount] = {"Skin", "Cloth", "Cloth2", "Leather", "Hair", "Metal",
                                      "Accent", "Dark", "Bone", "Leaf", "Eye", "Glow"};

// The colours go by position: entry i belongs to the Role of value i. The tables below keep four
// to a line: skin to leather, hair to dark, bone to glow.
Palette make(const std::string& name, std::array<Rgba, kRoleCount> c) { return Palette{name, c}; }

}  // namespace

const Palette& heroinePalette() {
  static const Palette p = make("Elf", {rgb(236, 204, 172), rgb(64, 158, 62), rgb(30, 92, 44), rgb(112, 72, 40),
                                        rgb(226, 196, 110), rgb(176, 178, 188), rgb(212, 172, 58), rgb(28, 30, 28),
                                        rgb(232, 226, 204), rgb(96, 206, 70), rgb(40, 120, 210), rgb(200, 255, 160)});
  return p;
}
const Palette& lizardPalette() {
  static const Palette p = make("Lizard", {rgb(112, 150, 56), rgb(206, 192, 92), rgb(70, 100, 38), rgb(120, 88, 48),
                                           rgb(200, 82, 38), rgb(120, 120, 120), rgb(232, 204, 60), rgb(24, 30, 20),
                                           rgb(236, 230, 206), rgb(90, 170, 60), rgb(250, 200, 0), rgb(255, 230, 120)});
  return p;
}
const Palette& minotaurPalette() {
  static const Palette p = make("Minotaur", {rgb(112, 70, 44), rgb(146, 36, 30), rgb(84, 52, 34), rgb(66, 42, 28),
                                             rgb(58, 38, 24), rgb(92, 92, 98), rgb(176, 140, 60), rgb(22, 18, 16),
                                             rgb(228, 216, 184), rgb(90, 120, 60), rgb(214, 36, 30), rgb(255, 140, 60)});
  return p;
}
const Palette& banditPalette() {
  static const Palette p = make("Bandit", {rgb(206, 160, 122), rgb(132, 28, 30), rgb(44, 40, 46), rgb(92, 60, 36),
                                           rgb(50, 34, 24), rgb(152, 152, 158), rgb(182, 150, 62), rgb(20, 20, 22),
                                           rgb(220, 214, 196), rgb(70, 90, 50), rgb(60, 40, 30), rgb(160, 120, 255)});
  return p;
}
const Palette& knightPalette() {
  static const Palette p = make("Knight", {rgb(222, 178, 146), rgb(40, 70, 164), rgb(28, 40, 92), rgb(96, 64, 40),
                                           rgb(170, 170, 176), rgb(186, 190, 202), rgb(224, 182, 60), rgb(26, 26, 30),
                                           rgb(230, 224, 206), rgb(60, 110, 60), rgb(50, 80, 140), rgb(255, 240, 180)});
  return p;
}
const Palette& thorinPalette() {
  static const Palette p = make("Thorin", {rgb(222, 170, 140), rgb(58, 92, 176), rgb(36, 56, 110), rgb(104, 66, 36),
                                           rgb(204, 204, 210), rgb(160, 162, 172), rgb(204, 160, 52), rgb(28, 26, 24),
                                           rgb(226, 220, 200), rgb(70, 110, 60), rgb(40, 40, 60), rgb(255, 230, 160)});
  return p;
}
const Palette& allyPalette() {
  static const Palette p = make("Ally", {rgb(220, 166, 132), rgb(176, 92, 30), rgb(110, 60, 26), rgb(96, 62, 34),
                                         rgb(178, 64, 30), rgb(150, 152, 162), rgb(212, 180, 70), rgb(26, 24, 22),
                                         rgb(226, 220, 200), rgb(70, 110, 60), rgb(40, 40, 60), rgb(255, 230, 160)});
  return p;
}
const Palette& deadKnightPalette() {
  static const Palette p = make("DeadKnight", {rgb(170, 150, 130), rgb(110, 32, 30), rgb(62, 30, 28), rgb(72, 52, 36),
                                               rgb(90, 86, 80), rgb(118, 118, 124), rgb(150, 126, 60), rgb(24, 24, 26),
                                               rgb(210, 204, 186), rgb(60, 80, 50), rgb(30, 30, 30), rgb(120, 120, 120)});
  return p;
}

// The inset is 15 % of a cell, 0.0375, on every side. For kMetal (5) the cell is column 1, row 1,
// so both axes run from 0.2875 to 0.4625.
UvRect atlasCell(Role r) {
  int i = int(r), cx = i % 4, cy = i / 4;
  const double cell = 0.25, inset = 0.25 * 0.15;
  return {cx * cell + inset, cy * cell + inset, (cx + 1) * cell - inset, (cy + 1) * cell - inset};
}

// `size` must be at least 4, or `cell` becomes 0 and the loop divides by it. It should also be a
// multiple of 4, since leftover columns would count as a fifth cell and take the next row's role.
Canvas drawAtlas(const Palette& p, int size, AtlasStyle style, unsigned seed) {
  Canvas c(size, size);
  int cell = size / 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // With size 256 a cell is 64 pixels, so pixel (70, 130) lies in column 1, row 2: role 9,
      // kLeaf.
      int role = (y / cell) * 4 + (x / cell);
      // Cells 12 to 15, the bottom row, belong to no role; the test keeps the index inside the
      // array and paints them grey.
      Rgba base = role < kRoleCount ? p.colours[std::size_t(role)] : rgb(128, 128, 128);
      double u = double(x % cell) / cell, v = double(y % cell) / cell;
      double n = tiledFractal(x / 8.0, y / 8.0, size / 8, seed, 3);
      // Noise of 0.5 leaves the colour as it is; the styles below multiply this factor further.
      double f = 0.88 + 0.24 * n;
      // The comparison relies on enum order: it takes in kSkin, kCloth and kCloth2.
      if (style == AtlasStyle::Scales && role <= kCloth2) {
        // Overlapping scale rows.
        double sx = u * 8 + ((int(v * 8) % 2) ? 0.5 : 0), sy = v * 8;
        // Distance from the middle of the scale's v = 0 edge. A point at fractions (0.5, 0.3)
        // gives 0.3 and is lightened; one at (0, 0.9) gives about 1.03 and is darkened as the gap
        // between scales.
        double d = std::hypot(sx - std::floor(sx) - 0.5, sy - std::floor(sy));
        f *= d < 0.55 ? 1.05 : 0.78;
      } else if (style == AtlasStyle::Fur && (role == kSkin || role == kHair)) {
        // The noise coordinate moves eight times faster along x than along y, which stretches the
        // pattern into streaks along y.
        f *= 0.85 + 0.3 * tiledNoise(x / 1.5, y / 12.0, size, seed + 3);
      } else if (style == AtlasStyle::Plate && role == kMetal) {
        f *= (int(v * 6) % 2) ? 1.08 : 0.92;
        // Applied on top of the band's own factor, so an edge ends at 1.08 * 0.6 = 0.648 or 0.92 *
        // 0.6 = 0.552.
        if (std::fmod(v * 6, 1.0) < 0.06) f *= 0.6;  // plate edges
      }
      c.set(x, y, scaleColour(base, f));
    }
  return c;
}

// Dividing by 510 makes the emissive colour half the diffuse one: the Elf glow (200, 255, 160)
// emits about (0.39, 0.5, 0.31). Other roles keep the black default.
Material roleMaterial(const Palette& p, Role r, const std::string& texture) {
  Rgba c = p.colour(r);
  Material m = colourMaterial(p.name + kRoleNames[r], c.r, c.g, c.b, texture);
  if (r == kGlow || r == kEye) m.emissive = {c.r / 510.0, c.g / 510.0, c.b / 510.0};
  return m;
}

}  // namespace assetgen
