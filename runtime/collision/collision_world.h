// Inside the collision plug-in: the Bullet world, the entries' Bullet objects
// and the queries. Only runtime/collision includes this.
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "runtime/collision/collision_system.h"
#include "runtime/collision/mesh_tree.h"

namespace rt {

struct Object;

// Bullet's collision world, used for its broadphase and its query machinery;
// nothing here ever simulates.
struct CollisionWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
};

struct CollisionEntry {
  int object = 0;
  int group = 0;
  CollisionShape shape = CollisionShape::Polygons;
  int facesPerNode = 0;  // SC_SetupComplexObject; Bullet's tree goes down to single faces anyway
  bool scaling = false;

  // The object's transform as last taken (set-up or SC_UpdateObject).
  glm::vec3 position{0};
  glm::vec3 angles{0};
  glm::vec3 size{100};  // scale in percent; follows the object only with scaling allowed
  float radius = 0;     // the object's SetObjectRadius as last taken
  bool radiusSet = false;

  // The object's geometry at set-up, in model space (the entry keeps it after
  // the object is gone).
  std::shared_ptr<const std::vector<glm::vec3>> corners;  // polygons: three per triangle
  bool hasBounds = false;
  glm::vec3 lo{0}, hi{0};

  // Derived from the above by placeEntry.
  glm::mat3 rotation{1};
  float sphereRadius = 0;
  glm::vec3 boxHalf{0};
  glm::vec3 centre{0};  // world centre of the sphere or box

  // What Bullet sees. No body when the object had no geometry to collide with.
  std::vector<glm::vec3> scaledCorners;  // polygons at a size other than 100 %
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<MeshTree> tree;  // a polygon shape's, unless Bullet built its own
  std::unique_ptr<btCollisionShape> bulletShape;
  std::unique_ptr<btCollisionObject> body;
  glm::vec3 builtSize{-1};
  float builtRadius = -1;

  const std::vector<glm::vec3>& worldScaleCorners() const { return scaledCorners.empty() ? *corners : scaledCorners; }
};

// Takes the object's geometry and first snapshot.
void initEntry(CollisionEntry& e, int number, const Object& o, int group, CollisionShape shape);
// Takes the object's transform (its scale and radius only when allowed).
void snapshotEntry(CollisionEntry& e, const Object& o);
// Rebuilds the Bullet shape if its size changed, then moves the body.
void placeEntry(CollisionWorld& w, CollisionEntry& e);
void removeEntry(CollisionWorld& w, CollisionEntry& e);

// Which entries a query may meet.
struct QueryFilter {
  bool byGroup = false;
  int group = 0;
  const CollisionEntry* only = nullptr;  // one entry, or every entry when null (and !byGroup)
  int exclude = 0;                       // an entry number to skip; 0 none
  std::vector<const CollisionEntry*> ignored;

  bool accepts(const CollisionEntry* e) const;
};

// Each fills cs.slot and returns the object hit (0 none).
int castRay(CollisionSystem& cs, const QueryFilter& f, glm::vec3 from, glm::vec3 to);
int castSphere(CollisionSystem& cs, QueryFilter f, glm::vec3 from, glm::vec3 to, float radius);
int slideSphere(CollisionSystem& cs, QueryFilter f, glm::vec3 from, glm::vec3 to, float radius);
bool entriesOverlap(CollisionSystem& cs, const CollisionEntry& a, const CollisionEntry& b);

// Whether a point lies inside the entry's shape (spheres and boxes: at least
// `depth` deep). Polygons count as solid: the point is inside when a ray from
// it upward leaves the mesh more often than it enters (for a height field: the
// point is below the surface).
bool entryContains(const CollisionEntry& e, glm::vec3 p, float depth = 0);

}  // namespace rt
