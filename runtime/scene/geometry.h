// An object's geometry for the collision system: triangles and bounds in the
// object's own (model) space, rest pose, removed limbs left out.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct Object;

// Appends the object's triangles (three corners each) in model space.
void collectTriangles(const Object& object, std::vector<glm::vec3>& corners);

// Bounds of the object's geometry in model space (rest pose). False when it has none.
bool modelBounds(const Object& object, glm::vec3& lo, glm::vec3& hi);

}  // namespace rt
