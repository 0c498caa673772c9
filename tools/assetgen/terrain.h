// The forest's height map and the two pictures drawn from it.
//
// map.bmp is 256 x 256, 8-bit grey; height = grey x 0.6 world units; 3 world
// units per pixel; column c is world x = 3c; the top row is north: row r is
// world z = 3 (255 - r). texture.jpg covers the same square (x 0..765 left to
// right, z 765..0 top to bottom); minimap.jpg is the 202 x 202 minimap with
// world (0, 0) at pixel (11, 190) and 4.21 world units per pixel, north up.
#pragma once

#include <cstdint>
#include <vector>

#include "asset_set.h"
#include "canvas.h"
#include "math.h"

namespace assetgen {

constexpr int kMapSize = 256;
constexpr double kCellSize = 3.0;
constexpr double kHeightStep = 0.6;
constexpr double kMapExtent = (kMapSize - 1) * kCellSize;  // 765
constexpr double kMinimapUnitsPerPixel = 4.21;
constexpr int kMinimapOriginX = 11, kMinimapOriginY = 190;

inline double worldXOfColumn(int column) { return column * kCellSize; }
inline double worldZOfRow(int row) { return (kMapSize - 1 - row) * kCellSize; }

// The designed ground height at world (x, z), before quantisation to grey steps.
double designHeight(double x, double z);

// The quantised map: grey values, row 0 = top (north).
struct HeightMap {
  std::vector<std::uint8_t> grey;
  double heightAtPixel(int column, int row) const { return grey[std::size_t(row) * kMapSize + column] * kHeightStep; }
  // Bilinear between pixel centres; outside the map the nearest edge.
  double heightAt(double x, double z) const;
};

HeightMap buildHeightMap();

// Ground colour at world (x, z): grass by height, rock on steep or high
// ground, trodden paths along the story routes.
Rgba groundColour(const HeightMap& map, double x, double z);

// map.bmp, texture.jpg, detail.jpg and minimap.jpg.
void addTerrainAssets(AssetSet& out);

}  // namespace assetgen
