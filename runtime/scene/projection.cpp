/*
 * Builds the camera's matrices and maps world points to pixels. projectToScreen shares viewMatrix
 * but does its own perspective divide, so a change to projectionMatrix's field of view or aspect
 * must be repeated there.
 */
#include "runtime/scene/projection.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/engine_state.h"
#include "runtime/scene/transform.h"

namespace rt {

glm::mat4 viewMatrix(const CameraState& c) {
  // A rotation's transpose is its inverse, so no general matrix inversion is needed.
  const glm::mat3 r = glm::transpose(rotationXYZ(c.angles));
  glm::mat4 v(r);
  v[3] = glm::vec4(-(r * c.position), 1);
  return v;
}

glm::mat4 projectionMatrix(const CameraState& c, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(c.fovYDegrees), aspect, c.nearRange, c.farRange);
}

ScreenPoint projectToScreen(const CameraState& c, int width, int height, const glm::vec3& point) {
  const glm::vec3 q = glm::vec3(viewMatrix(c) * glm::vec4(point, 1));
  ScreenPoint s;
  // Written so that an undefined point (NaN) counts as behind the camera too.
  if (!(q.z > 1e-4f) || std::isnan(q.x) || std::isnan(q.y)) {
    s.x = s.y = kBehindCamera;
    return s;
  }
  const float t = std::tan(glm::radians(c.fovYDegrees) / 2);
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  const float nx = q.x / (q.z * t * aspect);
  // At depth z the view's half height is z * t: with 90 degrees (t = 1), y 5 at z 10 gives 0.5,
  // row 120 of 480.
  const float ny = q.y / (q.z * t);
  const double px = (nx + 1.0) * 0.5 * width;
  const double py = (1.0 - ny) * 0.5 * height;
  // Far-off points stay well inside int range.
  auto clampPixel = [](double v) { return static_cast<int>(v < -1e6 ? -1e6 : (v > 1e6 ? 1e6 : v)); };
  s.x = clampPixel(px);
  s.y = clampPixel(py);
  // Tests px and py before truncation, since -0.5 would become pixel 0 and pass.
  s.inView = q.z >= c.nearRange && q.z <= c.farRange && px >= 0 && px < width && py >= 0 && py < height;
  return s;
}

}  // namespace rt
