// The engine's angle convention, shared by objects, the camera and the
// renderer: left-handed, y up; rotations in degrees applied X, then Y, then Z;
// facing = the rotated +Z axis. RotateY(a) takes +Z to (sin a, 0, cos a), so
// facing agrees with NewXValue/NewZValue; a positive X angle pitches +Z down.
#pragma once

#include <glm/glm.hpp>

namespace rt {

struct Object;
struct Engine;

// Rotation matrix for angles (X, Y, Z) in degrees, X applied first.
glm::mat3 rotationXYZ(const glm::vec3& anglesDegrees);

// Scale (percent), then rotation, then translation.
glm::mat4 localTransform(const glm::vec3& position, const glm::vec3& anglesDegrees,
                         const glm::vec3& scalePercent);

// The angles (X pitch, Y heading; Z 0) that turn +Z toward a direction.
glm::vec3 anglesToward(const glm::vec3& direction);

// Angles (degrees) whose rotationXYZ is this rotation matrix; Y comes out in [-90, 90].
glm::vec3 anglesOfRotation(const glm::mat3& rotation);

// The object's world transform this frame: its own transform, riding on the
// target's limb when glued (resolved through the chain of glues).
glm::mat4 worldTransform(const Engine& e, int object);

}  // namespace rt
