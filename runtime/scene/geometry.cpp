/*
 * Flattens an object's frame 0 pose into a plain list of triangle corners, then folds that same
 * list into a box. The bounds thus follow the collision triangles, removed limbs included.
 */
#include "runtime/scene/geometry.h"

#include <limits>

#include "runtime/scene/object.h"

namespace rt {

void collectTriangles(const Object& o, std::vector<glm::vec3>& corners) {
  if (!o.model) return;
  std::vector<glm::mat4> rest;
  o.model->pose(0, rest);
  for (const Mesh& m : o.model->meshes) {
    // Limbs past the end of limbRemoved count as present.
    if (m.limb >= 0 && m.limb < static_cast<int>(o.limbRemoved.size()) && o.limbRemoved[m.limb]) continue;
    const glm::mat4 t = m.limb >= 0 && m.limb < static_cast<int>(rest.size()) ? rest[m.limb] : glm::mat4(1);
    // A trailing incomplete triple is dropped: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t idx = m.indices[i + k];
        if (idx >= m.vertices.size()) continue;
        corners.push_back(glm::vec3(t * glm::vec4(m.vertices[idx].position, 1)));
      }
  }
}

bool modelBounds(const Object& o, glm::vec3& lo, glm::vec3& hi) {
  std::vector<glm::vec3> corners;
  collectTriangles(o, corners);
  if (corners.empty()) return false;
  // Starting inside out lets the first corner set both ends.
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = -lo;
  for (const glm::vec3& p : corners) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return true;
}

}  // namespace rt
