// Camera, lights, fog and scene settings.
#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/transform.h"

using namespace rt;

// --- camera --------------------------------------------------------------------

void AutoCamOff() {}

// The angles stay as they are, so a camera that was aimed at a point has to be aimed again after
// it moves.
void PositionCamera(float x, float y, float z) { engine().camera.position = {x, y, z}; }

// The direction runs from the camera's present position, so position the camera first and point it
// afterwards.
void PointCamera(float x, float y, float z) {
  CameraState& c = engine().camera;
  const glm::vec3 d = glm::vec3(x, y, z) - c.position;
  // A target on the camera itself gives no direction; the old angles stand.
  if (d.x == 0 && d.y == 0 && d.z == 0) return;
  c.angles = anglesToward(d);
}

void MoveCamera(float distance) {
  CameraState& c = engine().camera;
  // The angles turn the +Z axis into the viewing direction, and a negative distance backs away
  // along it.
  c.position += rotationXYZ(c.angles) * glm::vec3(0, 0, 1) * distance;
}

void TurnCameraLeft(float degrees) {
  CameraState& c = engine().camera;
  // About the camera's own up axis: a quarter turn of a camera looking down at
  // something faces level to the side, so a step then circles it at its height.
  if (c.angles.x == 0 && c.angles.z == 0) {
    c.angles.y -= degrees;  // level and unrolled: the same turn, kept exact
    return;
  }
  // The turn is multiplied on the right, so it happens in the camera's own space; on the left it
  // would go about the world's Y axis. All three angles are read back from the product and may
  // change.
  c.angles = anglesOfRotation(rotationXYZ(c.angles) * glm::mat3(rotationXYZ({0, -degrees, 0})));
}

float CameraPositionX() { return engine().camera.position.x; }
float CameraPositionY() { return engine().camera.position.y; }
float CameraPositionZ() { return engine().camera.position.z; }

void SetCameraToFollow(float x, float y, float z, float angle, float distance, float height, float smooth,
                       int /*collision*/) {
  CameraState& c = engine().camera;
  const float a = glm::radians(angle);
  // The camera goes behind the point as seen along `angle`: with angle 0, distance 100 and height
  // 50 it aims for (x, y + 50, z - 100).
  const glm::vec3 target(x - std::sin(a) * distance, y + height, z - std::cos(a) * distance);
  // Above 1, a call covers 1/smooth of the remaining gap: with smooth 4, a gap of 100 shrinks to
  // 75, then 56.25. Zero and negative values jump straight there, which also keeps zero out of the
  // division.
  if (smooth <= 1)
    c.position = target;
  else
    c.position += (target - c.position) / smooth;
  PointCamera(x, y, z);
}

// --- lights ----------------------------------------------------------------------

static LightState* findLight(int light) {
  LightState* l = engine().lights.find(light);
  if (!l) recordError(ErrorCode::NoSuchLight);
  return l;
}

void MakeLight(int light) {
  if (!NumberTable<LightState>::inRange(light))
    recordError(ErrorCode::NumberOutOfRange);
  else if (!engine().lights.create(light))
    recordError(ErrorCode::NumberInUse);
}

void SetSpotLight(int light, float innerDegrees, float outerDegrees) {
  if (LightState* l = findLight(light)) {
    // Colour and position are reset as well, so ColorLight and PositionLight have to come after
    // this call to have an effect. Range and visibility are kept.
    l->spot = true;
    l->inner = innerDegrees;
    l->outer = outerDegrees;
    l->colour = {1, 1, 1};
    l->position = {0, 0, 0};
  }
}

void SetLightRange(int light, float range) {
  if (LightState* l = findLight(light)) l->range = range;
}

void ColorLight(int light, int r, int g, int b) {
  if (LightState* l = findLight(light))
    l->colour = glm::clamp(glm::vec3(r, g, b) / 255.0f, glm::vec3(0), glm::vec3(1));
}

void ShowLight(int light) {
  if (LightState* l = findLight(light)) l->shown = true;
}

void HideLight(int light) {
  if (LightState* l = findLight(light)) l->shown = false;
}

void PositionLight(int light, float x, float y, float z) {
  if (LightState* l = findLight(light)) l->position = {x, y, z};
}

void SetAmbientLight(int percent) { engine().scene.ambientPercent = std::clamp(percent, 0, 100); }

// --- fog and scene -------------------------------------------------------------------

void FogOn() { engine().scene.fog = true; }
void FogOff() { engine().scene.fog = false; }
void FogDistance(float distance) { engine().scene.fogDistance = distance; }
void FogColor(int r, int g, int b) {
  engine().scene.fogColour = glm::clamp(glm::vec3(r, g, b) / 255.0f, glm::vec3(0), glm::vec3(1));
}
void SetNormalizationOn() { engine().scene.normalization = true; }
void SetNormalizationOff() { engine().scene.normalization = false; }
// Only the low 24 bits are kept: 0xFF102030 is stored as 0x102030.
void ColorBackdrop(int colour) { engine().scene.backdrop = colour & 0xFFFFFF; }
