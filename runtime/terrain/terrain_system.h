// The terrain plug-in's state: one entry per terrain number, the settings the
// game gives before BuildTerrain, and the height grid once built.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/media/media.h"

namespace rt {

struct Engine;
struct Model;

struct TerrainState {
  // --- settings, as given ---
  std::string heightmapFile;
  glm::vec3 scale{1, 1, 1};  // world units per pixel on x and z, per height step on y
  glm::vec3 lightDirection{1, -0.25f, 0};
  glm::vec3 lightColour{1, 1, 1};
  float lightFactor = 0.5f;
  int baseImage = 0;
  int detailImage = 0;

  // --- the built grid (empty until BuildTerrain succeeds) ---
  bool built = false;
  int columns = 0;             // vertices along x (the picture's width)
  int rows = 0;                // vertices along z (the picture's height)
  glm::vec2 spacing{1, 1};     // x and z scale the grid was built with
  std::vector<float> heights;  // world heights, index k * columns + i; k counts up world z

  float heightAt(int i, int k) const { return heights[static_cast<std::size_t>(k) * columns + i]; }
  // The surface under (x, z) on the mesh's own triangles; 0 outside the grid.
  float groundHeight(float x, float z) const;
};

struct TerrainSystem {
  bool started = false;
  std::map<int, TerrainState> terrains;
};

// The plug-in's state in the engine, made on first use.
TerrainSystem& terrainSystem(Engine& e);

// Fills `terrain`'s grid from a decoded height map (picture row 0 = largest z)
// and returns the mesh that shows it: one limb, one mesh, two triangles per
// cell split along the same diagonal that groundHeight interpolates on, UVs
// 0..1 over the map.
std::shared_ptr<Model> buildTerrainGrid(TerrainState& terrain, const media::HeightMap& map);

}  // namespace rt
