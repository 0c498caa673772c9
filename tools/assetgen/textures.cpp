// Textures of the 3-D objects (the terrain's are in terrain.cpp).
#include <cmath>

#include "generators.h"
#include "palette.h"
#include "picture_files.h"

namespace assetgen {
namespace {

// Each pixel's fractal noise value is the mixing weight between the two colours. The cell count
// handed to the noise is size / cell cut to a whole number, so pick a cell that divides the size:
// 128 / 16 gives 8 whole cells, and the pattern can then repeat at the edges.
Canvas noiseTexture(int size, Rgba dark, Rgba light, double cell, unsigned seed, int octaves = 4) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      c.set(x, y, mixColour(dark, light, tiledFractal(x / cell, y / cell, int(size / cell), seed, octaves)));
  return c;
}

// Rock: noise with darker cracks along noise ridges.
Canvas rockTexture(int size, Rgba dark, Rgba light, unsigned seed) {
  // The cracks come from a second noise field, with its own seed so that they don't follow the
  // light and dark patches.
  Canvas c = noiseTexture(size, dark, light, 16, seed);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // For sizes below 24 the integer division gives 0, so one cell is used instead.
      double n = tiledFractal(x / 24.0, y / 24.0, size / 24 ? size / 24 : 1, seed + 9, 3);
      // Only values from just above 0.48 to just below 0.52 are darkened. That narrow band follows
      // the line where the noise crosses its middle, which gives thin winding cracks, not blots.
      if (std::fabs(n - 0.5) < 0.02) c.set(x, y, scaleColour(c.get(x, y), 0.55));
    }
  return c;
}

Canvas woodWall() {
  Canvas c(256, 256);
  const int planks = 6;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      int plank = x * planks / 256;
      // Dividing x by 3 and y by 40 stretches the noise into long vertical streaks. The offset of
      // 3.1 per plank moves each plank to another stretch of noise, so the grain doesn't run on
      // across the gaps.
      double grain = tiledNoise(x / 3.0, y / 40.0 + plank * 3.1, 256, 31);
      Rgba base = mixColour(rgb(96, 62, 34), rgb(150, 104, 58), 0.3 + 0.5 * grain + 0.05 * (plank % 3));
      int inPlank = x % (256 / planks);
      if (inPlank < 3) base = rgb(46, 30, 18);  // gaps between planks
      c.set(x, y, base);
    }
  // Cross battens and nails.
  for (int yb : {40, 208}) {
    // The battens are drawn after the planks because they cover them; the darker strip along the
    // bottom two rows of each reads as its shadow.
    c.fillRect(0, yb, 256, 14, rgb(110, 72, 38));
    c.fillRect(0, yb + 12, 256, 2, rgb(60, 38, 20));
    for (int p = 0; p < planks; ++p) c.fillCircle(p * 256.0 / planks + 21, yb + 7, 2, rgb(60, 60, 64));
  }
  return c;
}

Canvas flameSprite() {
  // Magenta around the flame: the colour key cuts it out.
  Canvas c(64, 128, kMagenta);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) {
      double v = y / 127.0;  // 0 top .. 1 bottom
      // The half-width grows from 0 at the top to 28 x 0.75 = 21 pixels at the bottom. The sway
      // fades to nothing there, so the foot of the flame stays centred.
      double width = 28 * std::pow(v, 0.7) * (1 - 0.25 * v);
      double sway = 4 * std::sin(v * 9) * (1 - v);
      double d = std::fabs(x + 0.5 - 32 - sway);
      // Pixels outside the outline keep the pure key colour. Blending them would leave a magenta
      // fringe that the key doesn't match.
      if (d > width) continue;
      // The weight is 1 on the flame's axis and falls to 0 at its outline. Near the tip the width
      // is below 1 pixel, and the floor of 1 keeps the division from blowing up.
      double core = 1 - d / std::max(1.0, width);
      Rgba col = mixColour(rgb(200, 40, 10), rgb(255, 150, 20), core);
      col = mixColour(col, rgb(255, 240, 150), smoothstep(0.55, 1.0, core) * v);
      c.set(x, y, col);
    }
  return c;
}

Canvas flamesPattern(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double n = tiledFractal(x / 12.0, y / 6.0, size / 12, 41, 4);
      // The sine adds horizontal bands of heat to the noise, and the clamp is needed because the
      // sum can leave 0..1. With n = 0.5 at y = 0, t is 0.7 - 0.2 = 0.5, which is still below the
      // pale tips that start at 0.7.
      double t = clamp01(n * 1.4 - 0.2 + 0.25 * std::sin(y * 0.2));
      Rgba col = mixColour(rgb(120, 10, 0), rgb(255, 120, 10), t);
      c.set(x, y, mixColour(col, rgb(255, 236, 140), smoothstep(0.7, 1.0, t)));
    }
  return c;
}

Canvas darkSwordGlow() {
  Canvas c(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      double n = tiledFractal(x / 16.0, y / 16.0, 8, 51, 3);
      Rgba steel = mixColour(rgb(30, 32, 40), rgb(80, 84, 100), n);
      // The distance to the nearer side is counted in units of 12 pixels: column 0 gives 0 and is
      // pure blue, column 6 gives 0.5, and from column 12 inward only steel is left.
      double edge = std::min(x, 127 - x) / 12.0;  // glow toward the u edges (the blade's edges)
      c.set(x, y, mixColour(rgb(90, 170, 255), steel, smoothstep(0, 1, edge)));
    }
  return c;
}

Canvas rustyShield() {
  Canvas c(128, 128, rgb(70, 40, 24));
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      double n = tiledFractal(x / 10.0, y / 10.0, 12, 61, 4);
      Rgba col = mixColour(rgb(130, 40, 28), rgb(168, 92, 44), n);
      if (n > 0.68) col = rgb(120, 70, 40);  // rust spots
      c.set(x, y, col);
    }
  // Rim and boss go on after the pixel loop, which writes the whole canvas and would erase them.
  c.ring(64, 64, 54, 62, rgb(96, 90, 84));      // iron rim
  c.fillCircle(64, 64, 14, rgb(140, 132, 120));  // boss
  c.ring(64, 64, 14, 17, rgb(70, 64, 60));
  return c;
}

Canvas targetRing() {
  // The ring maps u around and v across its width.
  Canvas c(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      double v = y / 127.0, u = x / 127.0;
      double band = std::sin(v * kPi);  // bright in the middle of the band
      // Eight brightness waves run around the ring, between 0.5 and 1. The first and last columns
      // both sit on a crest, so the pattern meets itself where the ring closes.
      double ticks = 0.75 + 0.25 * std::cos(u * 2 * kPi * 8);
      Rgba col = mixColour(rgb(60, 0, 0), rgb(255, 200, 40), band * ticks);
      c.set(x, y, col);
    }
  return c;
}

Canvas vinePattern() {
  Canvas c = noiseTexture(128, rgb(20, 48, 16), rgb(44, 96, 30), 16, 71);
  // A fixed seed makes stems and leaves repeat from run to run. Adding or removing a draw shifts
  // the position of everything drawn after it.
  Rng rng(72);
  for (int i = 0; i < 6; ++i) {
    double x = rng.range(0, 128);
    for (int y = 0; y < 128; y += 2) {
      double xx = x + 8 * std::sin(y * 0.08 + i);
      c.line(xx, y, xx + 2 * std::sin(y * 0.08 + i + 0.1), y + 2, 4, rgb(70, 120, 40));
    }
    for (int k = 0; k < 5; ++k) {
      // The leaf uses the same sine as its stem, with the same i, so it stays attached. Change
      // both formulas together.
      double y = rng.range(0, 128), xx = x + 8 * std::sin(y * 0.08 + i);
      c.fillEllipse(xx + 6, y, 6, 3, rgb(90, 170, 60));
    }
  }
  return c;
}

Canvas lightning() {
  Canvas c(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      c.set(x, y, mixColour(rgb(10, 20, 70), rgb(40, 70, 170), tiledFractal(x / 16.0, y / 16.0, 8, 81, 3)));
  Rng rng(82);
  for (int bolt = 0; bolt < 4; ++bolt) {
    double x = rng.range(10, 118), y = 0;
    while (y < 128) {
      // Each step goes down by at least 8 pixels, which ends the loop after 16 segments at most.
      // The last segment may pass the bottom edge, so the bolt doesn't stop short of it.
      double nx = x + rng.range(-14, 14), ny = y + rng.range(8, 20);
      c.line(x, y, nx, ny, 5, rgb(120, 170, 255));
      // The thin white core must follow the wider blue stroke, which is left showing on both sides
      // as a glow.
      c.line(x, y, nx, ny, 2, rgb(240, 248, 255));
      x = nx, y = ny;
    }
  }
  return c;
}

Canvas paleLight() {
  Canvas c(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // v is 0 in the middle of the band and 1 at both edges. With n = 0.5 the weight runs from
      // 0.15 to 0.95; stronger noise at the edges can take it past 1, hence the clamp.
      double v = std::fabs(y / 127.0 - 0.5) * 2;  // across the ring's band
      double n = tiledFractal(x / 16.0, y / 16.0, 8, 91, 3);
      c.set(x, y, mixColour(rgb(230, 245, 255), rgb(60, 110, 200), clamp01(v * 0.8 + 0.3 * n)));
    }
  return c;
}

Canvas leather() {
  Canvas c = noiseTexture(128, rgb(86, 54, 30), rgb(140, 94, 54), 8, 101);
  for (int x = 0; x < 128; x += 8) c.fillRect(x, 20, 4, 2, rgb(210, 190, 150));  // stitching
  // Starting at 4 shifts this row by half a stitch against the upper one. Both rows lie 20 pixels
  // from their edge.
  for (int x = 4; x < 128; x += 8) c.fillRect(x, 106, 4, 2, rgb(210, 190, 150));
  return c;
}

Canvas enemyPlate() {
  Canvas c(64, 8, rgb(30, 0, 0));
  // The gradient leaves a one-pixel border of the dark fill on each side.
  c.verticalGradient(1, 1, 62, 6, rgb(255, 70, 60), rgb(150, 0, 0));
  return c;
}

}  // namespace

// The encoder has to match the file name's extension. The flame is stored as BMP because JPEG
// compression would alter the magenta around it and spoil the colour key.
void addTextures(AssetSet& out) {
  out.add("bandit1.dds", encodeDdsDxt1(drawAtlas(banditPalette(), 256, AtlasStyle::Plain, 1)));
  out.add("monster.jpg", encodeJpg(drawAtlas(lizardPalette(), 256, AtlasStyle::Scales, 2)));
  out.add("minotaur 1 MELEE_D2.dds", encodeDdsArgb(drawAtlas(minotaurPalette(), 256, AtlasStyle::Fur, 3)));
  out.add("knight.dds", encodeDdsDxt1(drawAtlas(knightPalette(), 128, AtlasStyle::Plate, 4)));
  out.add("tree elf MELEE_D2.dds", encodeDdsArgb(drawAtlas(heroinePalette(), 256, AtlasStyle::Plain, 5)));
  out.add("leather.jpg", encodeJpg(leather()));
  out.add("WoodWall.jpg", encodeJpg(woodWall()));
  out.add("rock003.bmp", encodeBmp24(rockTexture(128, rgb(70, 66, 62), rgb(150, 142, 130), 6)));
  out.add("rock064.bmp", encodeBmp24(rockTexture(128, rgb(84, 76, 68), rgb(176, 168, 150), 7)));
  out.add("flame.bmp", encodeBmp24(flameSprite()));
  out.add("tx_w_darksword_glow.jpg", encodeJpg(darkSwordGlow()));
  out.add("background2.bmp", encodeBmp24(flamesPattern(128)));
  out.add("shield_rbd.jpg", encodeJpg(rustyShield()));
  out.add("ring.jpg", encodeJpg(targetRing()));
  out.add("vine.jpg", encodeJpg(vinePattern()));
  out.add("lightening.jpg", encodeJpg(lightning()));
  out.add("light2.bmp", encodeBmp24(paleLight()));
  out.add("enemyhp.png", encodePng(enemyPlate()));
}

}  // namespace assetgen
