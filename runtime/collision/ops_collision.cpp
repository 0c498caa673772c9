// The collision plug-in's operations: checks and bookkeeping; the shapes and
// queries are in collision_world.cpp.
#include "engine/collision.h"
#include "runtime/collision/collision_world.h"
#include "runtime/core/engine_state.h"

using namespace rt;

namespace rt {

// The state is made on the first call, so an operation that comes before SC_Start still finds one.
// It belongs to the engine: a fresh engine starts without entries.
CollisionSystem& collisionSystem(Engine& e) {
  if (!e.collision) e.collision = std::make_shared<CollisionSystem>();
  return *e.collision;
}

}  // namespace rt

namespace {

CollisionSystem& plugin() { return collisionSystem(engine()); }

// The entries of one group, less one entry (0: none).
QueryFilter groupFilter(int group, int exclude) {
  QueryFilter f;
  f.byGroup = true;
  f.group = group;
  f.exclude = exclude;
  return f;
}

std::string number(int object) { return std::to_string(object); }

// The entry of a number the game names in an update, test or removal; a
// number without one is misuse.
CollisionEntry& needEntry(const char* operation, int object) {
  // The reference points into the entry the map holds, so it must not be used after that entry is
  // erased.
  CollisionSystem& cs = plugin();
  auto it = cs.entries.find(object);
  if (it == cs.entries.end())
    collisionError(std::string(operation) + ": object " + number(object) + " has no collision entry");
  return *it->second;
}

// The object is looked up before the old entry is touched, so a set-up for a missing object throws
// and leaves an earlier entry in place.
void setup(const char* operation, int object, int group, CollisionShape shape, int facesPerNode) {
  CollisionSystem& cs = plugin();
  const Object* o = engine().objects.find(object);
  if (!o) collisionError(std::string(operation) + ": object " + number(object) + " does not exist");
  // A second set-up replaces the entry (the melee cone at every dungeon door).
  if (auto it = cs.entries.find(object); it != cs.entries.end()) {
    // The world gets the entry while it still exists; erase then drops it. Without the erase, the
    // emplace below would find the number taken and keep the old entry.
    removeEntry(*cs.world, *it->second);
    cs.entries.erase(it);
  }
  // The entry lives on the heap, so its address stays the same when the pointer moves into the map
  // after placeEntry has seen it.
  auto entry = std::make_unique<CollisionEntry>();
  initEntry(*entry, object, *o, group, shape);
  // Set before placeEntry, which is handed only the world and the entry. It is 0 for shapes set up
  // by SC_SetupObject.
  entry->facesPerNode = facesPerNode;
  placeEntry(*cs.world, *entry);
  cs.entries.emplace(object, std::move(entry));
}

// Only slot 0 exists.
float slideAxis(int slot, int axis) {
  // A wrong slot records a code and gives 0; unlike a missing entry in needEntry, it does not end
  // the program.
  if (slot != 0) {
    recordError(ErrorCode::NumberOutOfRange);
    return 0;
  }
  return plugin().slot.slide[axis];
}

}  // namespace

// Calling it again keeps the entries already set up.
void SC_Start() { plugin(); }

void SC_SetupObject(int object, int group, int shape) {
  // Checked before the cast, so only 0, 1 and 2 become a CollisionShape; 3 or -1 ends in a
  // Collision Error.
  if (shape < 0 || shape > 2)
    collisionError("SC_SetupObject: object " + number(object) + ": unknown shape " + number(shape));
  setup("SC_SetupObject", object, group, static_cast<CollisionShape>(shape), 0);
}

void SC_SetupComplexObject(int object, int group, int facesPerNode) {
  if (facesPerNode < 1)
    collisionError("SC_SetupComplexObject: object " + number(object) + ": " + number(facesPerNode) + " faces per node");
  setup("SC_SetupComplexObject", object, group, CollisionShape::Polygons, facesPerNode);
}

void SC_AllowObjectScaling(int object) {
  CollisionSystem& cs = plugin();
  auto it = cs.entries.find(object);
  if (it == cs.entries.end()) {
    // A number without an entry only records a code here, where SC_UpdateObject would throw.
    recordError(ErrorCode::NoSuchObject);
    return;
  }
  it->second->scaling = true;  // from the next SC_UpdateObject on
}

void SC_SetObjectCollisionOn(int object) {
  if (!plugin().entries.count(object)) recordError(ErrorCode::NoSuchObject);
}

void SC_UpdateObject(int object) {
  CollisionEntry& e = needEntry("SC_UpdateObject", object);
  const Object* o = engine().objects.find(object);
  if (!o) {
    // The entry outlives its object; with nothing to copy it stays as it was.
    recordError(ErrorCode::NoSuchObject);
    return;
  }
  // The snapshot comes first because placeEntry sees the entry and not the object: in the other
  // order the world would get the state of the previous update.
  snapshotEntry(e, *o);
  placeEntry(*plugin().world, e);
}

void SC_RemoveObject(int object) {
  CollisionEntry& e = needEntry("SC_RemoveObject", object);
  CollisionSystem& cs = plugin();
  // `e` refers to the entry that the next line erases, so the world must be done with it first.
  removeEntry(*cs.world, e);
  cs.entries.erase(object);
}

int SC_ObjectCollision(int objectA, int objectB) {
  CollisionEntry& a = needEntry("SC_ObjectCollision", objectA);
  CollisionEntry& b = needEntry("SC_ObjectCollision", objectB);
  return entriesOverlap(plugin(), a, b) ? 1 : 0;
}

int SC_RayCast(int object, float x1, float y1, float z1, float x2, float y2, float z2, int exclude) {
  QueryFilter f;
  // Object 0 leaves `only` at its default, naming no single entry; any other number must have an
  // entry. `exclude` is passed on without such a check.
  if (object != 0) f.only = &needEntry("SC_RayCast", object);
  f.exclude = exclude;
  return castRay(plugin(), f, {x1, y1, z1}, {x2, y2, z2});
}

int SC_SphereCastGroup(int group, float x1, float y1, float z1, float x2, float y2, float z2, float radius,
                       int exclude) {
  return castSphere(plugin(), groupFilter(group, exclude), {x1, y1, z1}, {x2, y2, z2}, radius);
}

int SC_SphereSlideGroup(int group, float x1, float y1, float z1, float x2, float y2, float z2, float radius,
                        int exclude) {
  return slideSphere(plugin(), groupFilter(group, exclude), {x1, y1, z1}, {x2, y2, z2}, radius);
}

int SC_SphereSlide(int object, float x1, float y1, float z1, float x2, float y2, float z2, float radius, int exclude) {
  QueryFilter f;
  if (object != 0) f.only = &needEntry("SC_SphereSlide", object);
  f.exclude = exclude;
  return slideSphere(plugin(), f, {x1, y1, z1}, {x2, y2, z2}, radius);
}

float SC_GetCollisionSlideX(int slot) { return slideAxis(slot, 0); }
float SC_GetCollisionSlideY(int slot) { return slideAxis(slot, 1); }
float SC_GetCollisionSlideZ(int slot) { return slideAxis(slot, 2); }
