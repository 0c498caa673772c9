// Articulated figures: a model whose limbs have a joint position and a rest
// rotation, posed by extra rotations per limb and animated over frame ranges.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model.h"
#include "palette.h"

namespace assetgen {

// Extra rotation (degrees, X then Y then Z), offset and scale of limbs
// relative to their rest transform. Axes are the figure's own (front +Z).
struct Pose {
  std::map<int, Vec3> rotation;
  std::map<int, Vec3> offset;
  std::map<int, Vec3> scale;
  void rotate(int limb, Vec3 degrees);  // adds to what is there; ignores limb -1
  void move(int limb, Vec3 delta);
  void resize(int limb, Vec3 factors);  // multiplies
};

// A frame range and the motion shown over it: `motion(u)` for u from 0 at
// `first` to 1 at `last`; keys every `step` frames (and at both ends).
struct Segment {
  int first, last, step;
  std::function<Pose(double u)> motion;
};

class Figure {
 public:
  // `frontYaw` turns the whole figure about Y in the file (180 for models
  // whose front is local -Z); poses are written in the figure's own axes.
  Figure(const std::string& name, double frontYaw = 0) : frontYaw_(frontYaw) { model_.name = name; }

  // Adds a limb whose joint sits at `offset` in its parent's axes, turned by
  // `restRotation`; the mesh is in the limb's own axes (joint at the origin).
  int add(const std::string& name, int parent, Vec3 offset, Mesh mesh, std::vector<Material> materials,
          Vec3 restRotation = {});
  // Same, with one material.
  int add(const std::string& name, int parent, Vec3 offset, Mesh mesh, const Material& material,
          Vec3 restRotation = {}) {
    return add(name, parent, offset, std::move(mesh), std::vector<Material>{material}, restRotation);
  }

  Mat4 localMatrix(int limb, const Pose& pose) const;

  // Writes the animation: keys at frame 0, at `highest` and over every
  // segment. Where segments overlap, the later one in the list wins. Frames in
  // no segment show the rest pose.
  void animate(const std::vector<Segment>& segments, int highest);

  Model& model() { return model_; }
  const Model& model() const { return model_; }
  int limbCount() const { return int(model_.limbs.size()); }

 private:
  Model model_;
  std::vector<Vec3> offsets_, restRotations_;
  double frontYaw_;
};

// A wave shape for cyclic motions: sin(2 pi cycles u), so u = 0 and u = 1 meet.
double cycle(double u, double cycles, double phase = 0);
// Piecewise-linear curve through (u, value) points, eased between points.
double keyed(double u, std::initializer_list<std::pair<double, double>> points);

}  // namespace assetgen
