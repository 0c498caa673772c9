// The camera's view and projection, shared by screen queries and the renderer.
#pragma once

#include <glm/glm.hpp>

namespace rt {

struct CameraState;

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool inView = false;  // inside the screen and within the camera's range
};

// Where a point lands when the camera sees it: pixel coordinates truncated,
// y downward. Points on or behind the camera's plane, and undefined (NaN)
// points, give (-10000, -10000).
constexpr int kBehindCamera = -10000;
ScreenPoint projectToScreen(const CameraState& camera, int width, int height, const glm::vec3& point);

// World to camera space: x right, y up, z along the view direction.
glm::mat4 viewMatrix(const CameraState& camera);
// Camera space to clip space (OpenGL depth range), left-handed.
glm::mat4 projectionMatrix(const CameraState& camera, float aspect);

}  // namespace rt
