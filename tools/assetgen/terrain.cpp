#include "terrain.h"

#include <algorithm>
#include <cmath>

#include "picture_files.h"

namespace assetgen {
namespace {

struct Point {
  double x, z;
};

// Distance from p to a polyline and the position of the closest point along
// it (0 at the first point, 1 at the last, by length).
struct PolylineHit {
  double distance, along;
};

PolylineHit nearestOnPolyline(const std::vector<Point>& line, Point p) {
  double total = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    total += std::hypot(line[i + 1].x - line[i].x, line[i + 1].z - line[i].z);
  PolylineHit best{1e18, 0};
  double before = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    Point a = line[i], b = line[i + 1];
    double dx = b.x - a.x, dz = b.z - a.z, len = std::hypot(dx, dz);
    double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (len * len), 0.0, 1.0) : 0.0;
    double d = std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
    if (d < best.distance) best = {d, total > 0 ? (before + t * len) / total : 0};
    before += len;
  }
  return best;
}

// A flat (or evenly sloping) area that overrides the ground under it and
// blends into its surroundings over `falloff` units.
struct Pad {
  std::vector<Point> line;  // one point: a round pad
  double halfWidth;
  double heightStart, heightEnd;  // along the line
  double falloff;
};

// Story places and routes. The clearing can be entered only by the corridor
// from the north-east, which crosses the ambush trigger (x 134..170,
// z 702..706) and the line of the wall that closes behind the heroine; the
// ridge round the clearing does the rest.
const Point kClearingCentre{138, 660};
const std::vector<Point> kRoute{{205, 97}, {235, 111}, {254, 218}, {274, 270}, {308, 309}, {358, 323}};
const std::vector<Point> kKnightJoin{{358, 323}, {430, 322}, {502, 312}};
const std::vector<Point> kRampToOutpost{{440, 325}, {478, 448}};
const std::vector<Point> kValley{{450, 575}, {380, 650}, {290, 718}, {215, 737}};
const std::vector<Point> kClearingCorridor{{215, 737}, {180, 718}, {156, 718}, {153, 690}};
const std::vector<Point> kCaveApproach{{575, 565}, {645, 608}};
const std::vector<Point> kGateCorridor{{675, 628}, {701, 663}, {708, 672}};

const std::vector<Pad>& pads() {
  static const std::vector<Pad> list = {
      {{{205, 97}}, 50, 16.8, 16.8, 40},           // start meadow
      {kRoute, 20, 16.8, 16.8, 30},                // Thorin's route
      {kKnightJoin, 20, 16.8, 17.4, 30},           // on to the dead knight
      {kRampToOutpost, 30, 17.4, 3.0, 30},         // down to the outpost
      {{{502, 312}}, 35, 17.4, 17.4, 30},          // dead-knight rise, flat over the ramp's top
      {{{505, 520}}, 85, 3.0, 3.0, 40},            // outpost basin
      {kValley, 20, 3.0, 16.8, 25},                // north-west valley
      {kClearingCorridor, 9, 16.8, 16.8, 6},       // through the ridge
      {{kClearingCentre}, 40, 16.8, 16.8, 6},      // Rothgar's clearing
      {kCaveApproach, 22, 3.0, 15.0, 25},          // up to the caves
      {{{675, 628}}, 35, 15.0, 15.0, 20},          // cave mouth
      {kGateCorridor, 14, 15.0, 15.0, 10},         // corridor to the gate
  };
  return list;
}

double baseHeight(double x, double z) {
  // Gentle rolling ground, 7 to 12, a little higher toward the south-west
  // uplands of the start.
  double n = tiledFractal(x / 96.0, z / 96.0, 64, 7, 3);
  double upland = 3.5 * (1 - smoothstep(120, 420, std::hypot(x - 220, z - 180)));
  return std::min(16.0, 7.0 + 5.0 * n + upland);
}

double ridgeHeight(double x, double z) {
  double r = std::hypot(x - kClearingCentre.x, z - kClearingCentre.z);
  if (r < 40) return 0;
  double crest = 38 + 2 * (tiledNoise(x / 20.0, z / 20.0, 64, 11) - 0.5);
  if (r < 92) return mix(16.8, crest, smoothstep(40, 50, r));
  return crest * (1 - smoothstep(92, 125, r));
}

double hillBehindCave(double x, double z) {
  double r = std::hypot(x - 745, z - 730);
  return 40 * (1 - smoothstep(60, 170, r));
}

double outsideWalls(double x, double z) {
  // How far outside the outer wall strips (x 14..746, z 41..754) the point is.
  double e = std::max({14 - x, x - 746, 41 - z, z - 754});
  return 25 * smoothstep(-2, 10, e);
}

}  // namespace

double designHeight(double x, double z) {
  double h = baseHeight(x, z);
  h = std::max(h, ridgeHeight(x, z));
  h = std::max(h, hillBehindCave(x, z));
  for (const Pad& pad : pads()) {
    PolylineHit hit = pad.line.size() == 1
                          ? PolylineHit{std::hypot(x - pad.line[0].x, z - pad.line[0].z), 0}
                          : nearestOnPolyline(pad.line, {x, z});
    double w = 1 - smoothstep(pad.halfWidth, pad.halfWidth + pad.falloff, hit.distance);
    if (w > 0) h = mix(h, mix(pad.heightStart, pad.heightEnd, hit.along), w);
  }
  return std::max(h, outsideWalls(x, z));
}

double HeightMap::heightAt(double x, double z) const {
  double fc = std::clamp(x / kCellSize, 0.0, double(kMapSize - 1));
  double fr = std::clamp((kMapSize - 1) - z / kCellSize, 0.0, double(kMapSize - 1));
  int c0 = std::min(int(fc), kMapSize - 2), r0 = std::min(int(fr), kMapSize - 2);
  double tc = fc - c0, tr = fr - r0;
  double top = mix(heightAtPixel(c0, r0), heightAtPixel(c0 + 1, r0), tc);
  double bottom = mix(heightAtPixel(c0, r0 + 1), heightAtPixel(c0 + 1, r0 + 1), tc);
  return mix(top, bottom, tr);
}

HeightMap buildHeightMap() {
  HeightMap map;
  map.grey.resize(std::size_t(kMapSize) * kMapSize);
  for (int row = 0; row < kMapSize; ++row)
    for (int col = 0; col < kMapSize; ++col) {
      double h = designHeight(worldXOfColumn(col), worldZOfRow(row));
      map.grey[std::size_t(row) * kMapSize + col] = std::uint8_t(std::clamp(std::lround(h / kHeightStep), 0L, 255L));
    }
  return map;
}

Rgba groundColour(const HeightMap& map, double x, double z) {
  double h = map.heightAt(x, z);
  double gx = map.heightAt(x + 1.5, z) - map.heightAt(x - 1.5, z);
  double gz = map.heightAt(x, z + 1.5) - map.heightAt(x, z - 1.5);
  double slope = std::hypot(gx, gz) / 3.0;
  double n = tiledFractal(x / 12.0, z / 12.0, 256, 3, 3);

  Rgba lowGrass = rgb(58, 104, 40), highGrass = rgb(96, 122, 52), rock = rgb(112, 104, 94), pale = rgb(150, 146, 136);
  Rgba c = mixColour(lowGrass, highGrass, smoothstep(3, 17, h));
  c = mixColour(c, rock, smoothstep(0.5, 1.2, slope));
  c = mixColour(c, pale, smoothstep(28, 38, h));
  c = scaleColour(c, 0.85 + 0.3 * n);

  // Trodden paths along the routes people walk, and bare ground at the camp.
  double path = 1e9;
  for (const auto* line : {&kRoute, &kKnightJoin, &kRampToOutpost, &kValley, &kClearingCorridor, &kCaveApproach,
                           &kGateCorridor})
    path = std::min(path, nearestOnPolyline(*line, {x, z}).distance);
  double wobble = 1.5 * (tiledNoise(x / 8.0, z / 8.0, 256, 5) - 0.5);
  Rgba dirt = scaleColour(rgb(128, 100, 62), 0.9 + 0.2 * n);
  c = mixColour(c, dirt, 1 - smoothstep(2.5, 4.5, path + wobble));
  c = mixColour(c, dirt, 1 - smoothstep(18, 26, std::hypot(x - 507, z - 515)));
  // The cave mouth is bare rock.
  c = mixColour(c, rock, 0.7 * (1 - smoothstep(20, 35, std::hypot(x - 678, z - 630))));
  // Beyond the outer walls the forest is darker.
  double e = std::max({14 - x, x - 746, 41 - z, z - 754});
  c = scaleColour(c, 1 - 0.45 * smoothstep(-2, 6, e));
  return c;
}

void addTerrainAssets(AssetSet& out) {
  HeightMap map = buildHeightMap();
  out.add("map.bmp", encodeBmpGrey8(kMapSize, kMapSize, map.grey));

  constexpr int kTextureSize = 1024;
  Canvas texture(kTextureSize, kTextureSize);
  for (int py = 0; py < kTextureSize; ++py)
    for (int px = 0; px < kTextureSize; ++px) {
      double x = (px + 0.5) / kTextureSize * kMapExtent;
      double z = kMapExtent - (py + 0.5) / kTextureSize * kMapExtent;
      texture.set(px, py, groundColour(map, x, z));
    }
  out.add("texture.jpg", encodeJpg(texture, 90));

  // A tiling detail texture around mid grey, so modulating by it keeps the
  // base colour's brightness.
  Canvas detail(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double n = tiledFractal(x / 16.0, y / 16.0, 16, 21, 4);
      int v = int(std::lround(96 + 64 * n));
      detail.set(x, y, rgb(v, v, v));
    }
  out.add("detail.jpg", encodeJpg(detail, 90));

  Canvas minimap(202, 202, rgb(12, 16, 12));
  for (int py = 0; py < 202; ++py)
    for (int px = 0; px < 202; ++px) {
      double x = (px + 0.5 - kMinimapOriginX) * kMinimapUnitsPerPixel;
      double z = (kMinimapOriginY - (py + 0.5)) * kMinimapUnitsPerPixel;
      if (x < 0 || z < 0 || x > kMapExtent || z > kMapExtent) continue;
      Rgba c = groundColour(map, x, z);
      // Contour shading so hills read on the small map.
      double h = map.heightAt(x, z);
      double shade = map.heightAt(x - 4, z + 4) - h;
      minimap.set(px, py, scaleColour(c, std::clamp(1.05 + shade * 0.08, 0.6, 1.3)));
    }
  out.add("minimap.jpg", encodeJpg(minimap, 92));
}

}  // namespace assetgen
