// The collision plug-in's state, as tests and a debug view may read it. The
// Bullet objects behind each entry stay inside collision_world.h.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct Engine;

enum class CollisionShape { Polygons = 0, Sphere = 1, Box = 2 };

// Result slot 0: what the last query met.
struct CollisionResult {
  int object = 0;           // the entry hit, 0 for none
  glm::vec3 point{0};       // where it was touched
  glm::vec3 normal{0};      // the surface's normal there, facing the query
  glm::vec3 slide{0};       // ray: the hit point; cast: the sphere's centre at contact; slide: the end point
};

struct CollisionEntry;  // collision_world.h
struct CollisionWorld;  // collision_world.h

struct CollisionSystem {
  CollisionSystem();
  ~CollisionSystem();
  CollisionSystem(const CollisionSystem&) = delete;
  CollisionSystem& operator=(const CollisionSystem&) = delete;

  std::unique_ptr<CollisionWorld> world;
  std::map<int, std::unique_ptr<CollisionEntry>> entries;
  CollisionResult slot;
};

// The plug-in's state in the engine, made on first use.
CollisionSystem& collisionSystem(Engine& e);

// An entry as it stands now (world space).
struct CollisionEntryView {
  int group = 0;
  CollisionShape shape = CollisionShape::Polygons;
  bool scaling = false;
  glm::vec3 position{0};  // the snapshot of the object's transform
  glm::vec3 angles{0};
  glm::vec3 size{100};    // the scale (percent) the shape is built for
  float sphereRadius = 0; // spheres
  glm::vec3 boxHalf{0};   // boxes
  int triangles = 0;      // polygons
};

// False when the object has no entry.
bool viewCollisionEntry(const CollisionSystem& cs, int object, CollisionEntryView& out);

}  // namespace rt
