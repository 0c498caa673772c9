// The engine's state of one 3-D object.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/scene/model.h"

namespace rt {

struct Animation {
  enum class Mode { None, Loop, Play };
  Mode mode = Mode::None;
  float speed = 100;  // frames per Sync x 100
  float frame = 0;
  int first = 0;
  int last = 0;
};

enum class ObjectKind { Box, Model, Terrain };

// How a terrain object is drawn: the base texture stretched over the whole
// map, the detail texture tiled over it, and a directional light of its own.
struct TerrainLook {
  int baseImage = 0;
  int detailImage = 0;
  float detailRepeats = 64;  // detail tiles across the map
  glm::vec3 lightDirection{1, -0.25f, 0};
  glm::vec3 lightColour{1, 1, 1};
  float lightFactor = 0.5f;
};

struct Object {
  ObjectKind kind = ObjectKind::Box;
  std::shared_ptr<const Model> model;
  std::vector<bool> limbRemoved;  // per limb of the model
  int texture = 0;                // image of TextureObject; 0 = the model's own textures
  glm::vec3 position{0};
  glm::vec3 angles{0};            // degrees, as set
  glm::vec3 scale{100};           // percent
  bool visible = true;
  int ghostMode = -1;             // -1 not ghosted
  bool lit = true;
  int addressMode = 0;
  int mipMode = 2;                // linear mip filter unless the game asks otherwise
  float radius = 0;
  bool radiusSet = false;
  Animation anim;
  int glueTarget = 0;             // 0 = not glued
  int glueLimb = -1;
  glm::mat4 lastWorld{1};         // world transform as last resolved (kept when the glue target goes)
  TerrainLook terrain;            // kind Terrain only
};

}  // namespace rt
