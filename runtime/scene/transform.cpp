#include "runtime/scene/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/engine_state.h"

namespace rt {

glm::mat3 rotationXYZ(const glm::vec3& a) {
  const glm::vec3 r = glm::radians(a);
  const float cx = std::cos(r.x), sx = std::sin(r.x);
  const float cy = std::cos(r.y), sy = std::sin(r.y);
  const float cz = std::cos(r.z), sz = std::sin(r.z);
  // Column-major; each is the standard rotation about its axis.
  const glm::mat3 rx(1, 0, 0, 0, cx, sx, 0, -sx, cx);
  const glm::mat3 ry(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
  const glm::mat3 rz(cz, sz, 0, -sz, cz, 0, 0, 0, 1);
  return rz * ry * rx;
}

glm::mat4 localTransform(const glm::vec3& position, const glm::vec3& angles, const glm::vec3& scale) {
  glm::mat4 m(rotationXYZ(angles));
  m[0] *= scale.x / 100.0f;
  m[1] *= scale.y / 100.0f;
  m[2] *= scale.z / 100.0f;
  m[3] = glm::vec4(position, 1);
  return m;
}

glm::vec3 anglesToward(const glm::vec3& d) {
  const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
  return glm::degrees(glm::vec3(std::atan2(-d.y, horizontal), std::atan2(d.x, d.z), 0.0f));
}

glm::vec3 anglesOfRotation(const glm::mat3& m) {
  // m = Rz * Ry * Rx: its bottom row is (-sin y, cos y sin x, cos y cos x).
  const float sy = std::clamp(-m[0][2], -1.0f, 1.0f);
  glm::vec3 r;
  r.y = std::asin(sy);
  if (std::abs(sy) < 0.99999f) {
    r.x = std::atan2(m[1][2], m[2][2]);
    r.z = std::atan2(m[0][1], m[0][0]);
  } else {
    // Looking straight along Y: X and Z turn about the same axis; put it all in X.
    r.x = std::atan2(-m[2][1], m[1][1]);
    r.z = 0;
  }
  return glm::degrees(r);
}

glm::mat4 worldTransform(const Engine& e, int number) {
  const Object* o = e.objects.find(number);
  if (!o) return glm::mat4(1);
  glm::mat4 local = localTransform(o->position, o->angles, o->scale);
  // A chain of glues is at most a few links long; the bound stops a cycle.
  const Object* cur = o;
  glm::mat4 result = local;
  for (int depth = 0; depth < 8 && cur->glueTarget; ++depth) {
    const Object* target = e.objects.find(cur->glueTarget);
    if (!target) return o->lastWorld;  // the target went: stay where last drawn
    glm::mat4 limb(1);
    if (target->model && cur->glueLimb >= 0 &&
        cur->glueLimb < static_cast<int>(target->model->limbs.size())) {
      std::vector<glm::mat4> pose;
      target->model->pose(target->anim.frame, pose);
      limb = pose[cur->glueLimb];
    }
    result = localTransform(target->position, target->angles, target->scale) * limb * result;
    cur = target;
  }
  return result;
}

}  // namespace rt
