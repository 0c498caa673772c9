// A stand-in model: a tree of limbs (frames) with rigid meshes, materials and
// one keyframed animation of whole limb transforms.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "math.h"
#include "mesh.h"

namespace assetgen {

struct Colour {
  double r = 1, g = 1, b = 1, a = 1;
};

struct Material {
  std::string name;
  Colour diffuse;
  double power = 10;
  Colour specular{0.1, 0.1, 0.1};
  Colour emissive{0, 0, 0};
  std::string texture;  // empty: none
};

struct Limb {
  std::string name;
  int parent = -1;  // index of the parent limb; -1 only for limb 0
  Mat4 rest;        // local transform relative to the parent
  Mesh mesh;        // may be empty (a joint only)
  std::vector<Material> materials;
};

// Keys of one limb: its full local transform at each of the animation's times.
struct Track {
  int limb = 0;
  std::vector<Mat4> keys;  // one per key time
};

struct Animation {
  std::string name = "Anim";
  std::vector<int> times;  // ascending engine frame numbers
  std::vector<Track> tracks;
};

struct Model {
  std::string name;
  // Limbs in file order: a limb is followed by its subtree, then by its next
  // sibling, so a limb's index is its limb number in the engine.
  std::vector<Limb> limbs;
  std::optional<Animation> animation;

  // Adds a limb under `parent` (-1 for the root) and returns its number.
  // Limbs must be added in file order, i.e. `parent` is the last added limb or
  // one of its ancestors; anything else throws.
  int addLimb(const std::string& name, int parent, const Mat4& rest, Mesh mesh,
              std::vector<Material> materials);
  int highestFrame() const { return animation && !animation->times.empty() ? animation->times.back() : 0; }
};

// A material whose diffuse colour is `c` (0..255 components).
Material colourMaterial(const std::string& name, int r, int g, int b, const std::string& texture = "");

}  // namespace assetgen
