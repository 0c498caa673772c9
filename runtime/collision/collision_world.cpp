// Collision entries over Bullet's collision library, and the queries.
//
// Shapes, as an entry builds them from its object:
// - polygons: the object's triangles at set-up (rest pose), scaled by the
//   entry's size and held in a static BVH mesh. Moving or turning the entry
//   only moves the body; the mesh is rebuilt only when the size changes.
// - sphere: centred on the object's position. Radius = SetObjectRadius, or,
//   when that is unset or negative, half the largest side of the mesh's
//   bounds; times the largest of the entry's three scale factors. So the
//   heroine's 4.5 at 6 % is 0.27 and a lizard's 2.5 at 15 % is 0.375: small
//   enough that a chasing creature's 2.5 sphere gets within striking reach.
// - box: the mesh's bounds, scaled, turned with the object.
// Triangle meshes in Bullet are two-sided and hollow. Where a query needs
// "inside" (a ray starting or ending inside, a sphere inside the melee cone),
// a polygon entry counts as solid by its crossings: see entryContains.
#include "runtime/collision/collision_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "runtime/scene/geometry.h"
#include "runtime/scene/object.h"
#include "runtime/scene/transform.h"

namespace rt {
namespace {

constexpr float kSkin = 0.01f;        // a slide stops this far short of what it meets
constexpr float kTouch = 1e-3f;       // shapes this close count as overlapping
constexpr float kMinExtent = 1e-4f;   // Bullet wants shapes of some size
constexpr int kSlidePasses = 4;
constexpr std::size_t kTrianglesPerPart = (std::size_t(1) << (31 - MAX_NUM_PARTS_IN_BITS)) - 1;
constexpr float kMinMove = 1e-5f;
// Slightly off vertical, so that an inside test's ray does not run along the
// edges between faces of axis-aligned meshes.
const glm::vec3 kInsideRayDirection = glm::normalize(glm::vec3(0.01234f, 1.0f, 0.00567f));

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btMatrix3x3 bt(const glm::mat3& m) {
  return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}
btTransform at(const glm::vec3& p) { return btTransform(btMatrix3x3::getIdentity(), bt(p)); }

const CollisionEntry* entryOf(const btCollisionObject* o) {
  return static_cast<const CollisionEntry*>(o->getUserPointer());
}
const CollisionEntry* entryOf(const btBroadphaseProxy* p) {
  return entryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

float largestFactor(const glm::vec3& sizePercent) {
  const glm::vec3 a = glm::abs(sizePercent) / 100.0f;
  return std::max({a.x, a.y, a.z});
}

// --- inside tests ----------------------------------------------------------------

// Where a ray crosses a mesh, and which way: +1 leaving through a face, -1
// entering (faces are wound clockwise seen from outside, like every model's;
// only the consistency matters, so a mirrored mesh works too).
struct Crossing {
  float fraction;
  int way;
};

// The ray's signed crossings summed: 0 when it ends outside where it started.
// Two crossings at one place the same way are one (the ray went through an
// edge between faces); a double-sided sheet's two faces cancel, so sheets
// inside a closed mesh do not change the count.
int netCrossings(std::vector<Crossing> c, float length) {
  std::sort(c.begin(), c.end(), [](const Crossing& a, const Crossing& b) { return a.fraction < b.fraction; });
  const float tolerance = std::max(1e-6f, 1e-4f / std::max(length, 1e-6f));
  int net = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    bool repeat = false;
    for (std::size_t j = i; j-- > 0 && c[i].fraction - c[j].fraction <= tolerance;)
      if (c[j].way == c[i].way) repeat = true;
    if (!repeat) net += c[i].way;
  }
  return net;
}

int crossingWay(const glm::vec3& faceNormal, const glm::vec3& direction) {
  // The models' clockwise faces give normals pointing inward: along the ray
  // means entering.
  return glm::dot(faceNormal, direction) > 0 ? -1 : 1;
}

struct CrossingCollector : btCollisionWorld::RayResultCallback {
  glm::vec3 direction;
  std::vector<Crossing> crossings;
  explicit CrossingCollector(const glm::vec3& d) : direction(d) { m_flags |= btTriangleRaycastCallback::kF_KeepUnflippedNormal; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    crossings.push_back({r.m_hitFraction, crossingWay(gl(n), direction)});
    return m_closestHitFraction;  // stays 1: every crossing is reported
  }
};

int netCrossings(const CollisionEntry& e, const glm::vec3& from, const glm::vec3& to) {
  CrossingCollector cb(to - from);
  btCollisionWorld::rayTestSingle(at(from), at(to), e.body.get(), e.bulletShape.get(), e.body->getWorldTransform(), cb);
  return netCrossings(std::move(cb.crossings), glm::length(to - from));
}

// --- query callbacks ------------------------------------------------------------------

struct RayHit {
  const CollisionEntry* entry;
  float fraction;
  glm::vec3 point;
  glm::vec3 normal;  // facing the ray
  int way;           // for meshes: +1 leaving, -1 entering
};

struct AllRayHits : btCollisionWorld::RayResultCallback {
  const QueryFilter& filter;
  btVector3 from, to;
  std::vector<RayHit> hits;
  AllRayHits(const QueryFilter& f, const btVector3& a, const btVector3& b) : filter(f), from(a), to(b) {
    m_flags |= btTriangleRaycastCallback::kF_KeepUnflippedNormal;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(entryOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const glm::vec3 d = gl(to - from);
    glm::vec3 facing = gl(n);
    if (glm::dot(facing, d) > 0) facing = -facing;
    hits.push_back({entryOf(r.m_collisionObject), r.m_hitFraction, gl(from.lerp(to, r.m_hitFraction)), facing,
                    crossingWay(gl(n), d)});
    return m_closestHitFraction;
  }
};

struct FilteredSweep : btCollisionWorld::ClosestConvexResultCallback {
  const QueryFilter& filter;
  FilteredSweep(const QueryFilter& f, const btVector3& a, const btVector3& b)
      : ClosestConvexResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(entryOf(proxy)); }
};

// The deepest penetration of a probe into each entry it meets.
struct DepthCollector : btCollisionWorld::ContactResultCallback {
  const QueryFilter& filter;
  const btCollisionObject* probe;
  std::map<const CollisionEntry*, float> deepest;  // signed distance, negative inside
  DepthCollector(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(entryOf(proxy)); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    auto [it, fresh] = deepest.emplace(entryOf(other), cp.getDistance());
    if (!fresh) it->second = std::min(it->second, cp.getDistance());
    return 0;
  }
};

struct TouchTest : btCollisionWorld::ContactResultCallback {
  bool touched = false;
  TouchTest() { m_closestDistanceThreshold = kTouch; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= kTouch) touched = true;
    return 0;
  }
};

struct SweepHit {
  const CollisionEntry* entry = nullptr;
  float fraction = 1;
  glm::vec3 point{0};
  glm::vec3 normal{0};
};

bool sweep(CollisionSystem& cs, const QueryFilter& f, const glm::vec3& from, const glm::vec3& to, float radius,
           SweepHit& out) {
  const glm::vec3 move = to - from;
  const float length = glm::length(move);
  if (length < kMinMove) return false;
  btSphereShape sphere(radius);
  FilteredSweep cb(f, bt(from), bt(to));
  cs.world->world.convexSweepTest(&sphere, at(from), at(to), cb);
  if (!cb.hasHit()) return false;
  out.entry = entryOf(cb.m_hitCollisionObject);
  out.fraction = std::clamp(static_cast<float>(cb.m_closestHitFraction), 0.0f, 1.0f);
  out.point = gl(cb.m_hitPointWorld);
  glm::vec3 n = gl(cb.m_hitNormalWorld);
  const float nl = glm::length(n);
  n = nl > 1e-6f ? n / nl : -move / length;
  if (glm::dot(n, move) > 0) n = -n;  // facing the sphere
  out.normal = n;
  return true;
}

// The entries a sphere at `centre` starts inside: its centre lies in a sphere
// or box entry, or more than half its radius is sunk into an entry. Queries
// ignore these, so that a creature's slide does not stick on its own sphere,
// and a probe at the feet of a heroine who walks on the terrain by its heights
// does not "land" 2.5 deep. Shallower overlaps stay: Bullet's sweep lets a
// sphere move out of them but not further in. A mesh the centre is merely
// within still counts (a room's walls and floor hold whoever is inside).
std::vector<const CollisionEntry*> startsInside(CollisionSystem& cs, const QueryFilter& f, const glm::vec3& centre,
                                                float radius) {
  std::vector<const CollisionEntry*> inside;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(at(centre));
  DepthCollector cb(f, &probe);
  cs.world->world.contactTest(&probe, cb);
  for (const auto& [entry, distance] : cb.deepest)
    if (-distance > radius * 0.5f) inside.push_back(entry);
  for (const auto& [number, e] : cs.entries)
    if (e->shape != CollisionShape::Polygons && f.accepts(e.get()) &&
        std::find(inside.begin(), inside.end(), e.get()) == inside.end() && entryContains(*e, centre))
      inside.push_back(e.get());
  return inside;
}

// The deepest contact of a sphere at `centre` with what the filter accepts.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
  const QueryFilter& filter;
  const btCollisionObject* probe;
  const CollisionEntry* entry = nullptr;
  float depth = 0;
  glm::vec3 outward{0};  // the way the sphere leaves the contact
  DeepestContact(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(entryOf(proxy)); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    const float d = -cp.getDistance();
    if (d <= depth) return 0;
    const bool probeIsA = a->getCollisionObject() == probe;
    // The normal lies on B and points toward A.
    glm::vec3 n = gl(cp.m_normalWorldOnB);
    if (!probeIsA) n = -n;
    const float nl = glm::length(n);
    if (nl < 1e-6f) return 0;
    depth = d;
    outward = n / nl;
    entry = entryOf(probeIsA ? b->getCollisionObject() : a->getCollisionObject());
    return 0;
  }
};

// Moves a sphere that starts a little sunk into something out along the
// contact normal, a few times over, so that a probe that fell into the ground
// between two frames reports the ground's surface instead of its own sunk
// start, and a slide from there can move. Returns the entry it met first.
// A move that already leads out of the contact is left to the sweep.
const CollisionEntry* pushOut(CollisionSystem& cs, const QueryFilter& f, glm::vec3& centre, float radius,
                              const glm::vec3& move, glm::vec3& normal) {
  const CollisionEntry* first = nullptr;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  for (int pass = 0; pass < kSlidePasses; ++pass) {
    probe.setWorldTransform(at(centre));
    DeepestContact cb(f, &probe);
    cs.world->world.contactTest(&probe, cb);
    if (!cb.entry || cb.depth <= kTouch) break;
    if (!first && glm::dot(move, cb.outward) > 1e-6f) break;
    if (!first) {
      first = cb.entry;
      normal = cb.outward;
    }
    centre += cb.outward * (cb.depth + kSkin);
  }
  return first;
}

bool meshesOverlap(CollisionSystem& cs, const CollisionEntry& a, const CollisionEntry& b) {
  const bool aSmaller = a.worldScaleCorners().size() <= b.worldScaleCorners().size();
  const CollisionEntry& small = aSmaller ? a : b;
  const CollisionEntry& other = aSmaller ? b : a;
  const std::vector<glm::vec3>& c = small.worldScaleCorners();
  const btTransform& t = small.body->getWorldTransform();
  btCollisionObject probe;
  for (std::size_t i = 0; i + 2 < c.size(); i += 3) {
    const btVector3 p0 = t * bt(c[i]), p1 = t * bt(c[i + 1]), p2 = t * bt(c[i + 2]);
    if ((p1 - p0).cross(p2 - p0).length2() < 1e-12f) continue;
    btTriangleShape triangle(p0, p1, p2);
    triangle.setMargin(0);
    probe.setCollisionShape(&triangle);
    TouchTest cb;
    cs.world->world.contactPairTest(&probe, other.body.get(), cb);
    if (cb.touched) return true;
  }
  // No faces touch: one may still lie wholly inside the other.
  const glm::vec3 smallPoint = gl(t * bt(c[0]));
  const glm::vec3 otherPoint = gl(other.body->getWorldTransform() * bt(other.worldScaleCorners()[0]));
  return entryContains(other, smallPoint) || entryContains(small, otherPoint);
}

}  // namespace

// --- entries ------------------------------------------------------------------------

CollisionSystem::CollisionSystem() : world(std::make_unique<CollisionWorld>()) {}

CollisionSystem::~CollisionSystem() {
  // Bodies leave the world before either goes.
  for (auto& [number, e] : entries) removeEntry(*world, *e);
  entries.clear();
  world.reset();
}

void initEntry(CollisionEntry& e, int number, const Object& o, int group, CollisionShape shape) {
  e.object = number;
  e.group = group;
  e.shape = shape;
  e.position = o.position;
  e.angles = o.angles;
  e.size = o.scale;
  e.radius = o.radius;
  e.radiusSet = o.radiusSet;
  auto corners = std::make_shared<std::vector<glm::vec3>>();
  collectTriangles(o, *corners);
  e.hasBounds = !corners->empty();
  if (e.hasBounds) {
    e.lo = e.hi = (*corners)[0];
    for (const glm::vec3& p : *corners) {
      e.lo = glm::min(e.lo, p);
      e.hi = glm::max(e.hi, p);
    }
  }
  if (shape == CollisionShape::Polygons) e.corners = std::move(corners);
}

void snapshotEntry(CollisionEntry& e, const Object& o) {
  e.position = o.position;
  e.angles = o.angles;
  e.radius = o.radius;
  e.radiusSet = o.radiusSet;
  if (e.scaling) e.size = o.scale;
}

void removeEntry(CollisionWorld& w, CollisionEntry& e) {
  if (e.body && e.body->getBroadphaseHandle()) w.world.removeCollisionObject(e.body.get());
}

void placeEntry(CollisionWorld& w, CollisionEntry& e) {
  e.rotation = rotationXYZ(e.angles);
  const glm::vec3 factors = e.size / 100.0f;
  bool rebuild = false;
  switch (e.shape) {
    case CollisionShape::Sphere: {
      const float base = e.radiusSet && e.radius >= 0 ? e.radius
                         : e.hasBounds                ? 0.5f * std::max({e.hi.x - e.lo.x, e.hi.y - e.lo.y, e.hi.z - e.lo.z})
                                                      : 0.0f;
      e.sphereRadius = base * largestFactor(e.size);
      e.centre = e.position;
      rebuild = e.sphereRadius != e.builtRadius;
      break;
    }
    case CollisionShape::Box:
      e.boxHalf = e.hasBounds ? 0.5f * (e.hi - e.lo) * glm::abs(factors) : glm::vec3(0);
      e.centre = e.position + e.rotation * (e.hasBounds ? 0.5f * (e.hi + e.lo) * factors : glm::vec3(0));
      rebuild = e.size != e.builtSize;
      break;
    case CollisionShape::Polygons:
      e.centre = e.position;
      rebuild = e.size != e.builtSize && e.corners && !e.corners->empty();
      break;
  }

  if (rebuild) {
    removeEntry(w, e);
    e.bulletShape.reset();
    e.tree.reset();
    e.mesh.reset();
    switch (e.shape) {
      case CollisionShape::Sphere:
        e.bulletShape = std::make_unique<btSphereShape>(std::max(e.sphereRadius, kMinExtent));
        e.builtRadius = e.sphereRadius;
        break;
      case CollisionShape::Box: {
        const glm::vec3 half = glm::max(e.boxHalf, glm::vec3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(bt(half));
        // The margin lies inside the given extents; keep it within thin boxes.
        box->setMargin(std::min({box->getMargin(), half.x, half.y, half.z}));
        e.bulletShape = std::move(box);
        e.builtSize = e.size;
        break;
      }
      case CollisionShape::Polygons: {
        const std::vector<glm::vec3>& model = *e.corners;
        e.scaledCorners.clear();
        if (factors != glm::vec3(1)) {
          e.scaledCorners.reserve(model.size());
          for (const glm::vec3& p : model) e.scaledCorners.push_back(p * factors);
        }
        const std::vector<glm::vec3>& v = e.worldScaleCorners();
        e.indices.resize(v.size());
        std::iota(e.indices.begin(), e.indices.end(), 0);
        // Bullet's compressed tree numbers a part's triangles in 21 bits: a
        // bigger mesh (a terrain over 1024 x 1024 pixels, a large model) is
        // split into parts, or its queries read past the mesh.
        e.mesh = std::make_unique<btTriangleIndexVertexArray>();
        const std::size_t triangles = v.size() / 3;
        for (std::size_t first = 0; first < triangles; first += kTrianglesPerPart) {
          btIndexedMesh part;
          part.m_numTriangles = static_cast<int>(std::min(kTrianglesPerPart, triangles - first));
          part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e.indices.data() + 3 * first);
          part.m_triangleIndexStride = static_cast<int>(3 * sizeof(int));
          part.m_numVertices = static_cast<int>(v.size());
          part.m_vertexBase = reinterpret_cast<const unsigned char*>(&v[0].x);
          part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
          e.mesh->addIndexedMesh(part, PHY_INTEGER);
        }
        e.bulletShape = makeMeshShape(*e.mesh, v, e.tree);
        e.builtSize = e.size;
        break;
      }
    }
  }
  if (!e.bulletShape) return;  // nothing to collide with
  if (!e.body) {
    e.body = std::make_unique<btCollisionObject>();
    e.body->setUserPointer(&e);
    e.body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  }
  e.body->setCollisionShape(e.bulletShape.get());
  e.body->setWorldTransform(btTransform(bt(e.rotation), bt(e.centre)));
  if (!e.body->getBroadphaseHandle())
    // Queries choose their targets themselves (QueryFilter); a mask of 0 keeps
    // the broadphase from pairing entries with one another, which nothing reads.
    w.world.addCollisionObject(e.body.get(), btBroadphaseProxy::StaticFilter, 0);
  else
    w.world.updateSingleAabb(e.body.get());
}

bool QueryFilter::accepts(const CollisionEntry* e) const {
  if (!e) return false;
  if (only && e != only) return false;
  if (byGroup && e->group != group) return false;
  if (exclude != 0 && e->object == exclude) return false;
  return std::find(ignored.begin(), ignored.end(), e) == ignored.end();
}

bool entryContains(const CollisionEntry& e, glm::vec3 p, float depth) {
  if (!e.body) return false;
  switch (e.shape) {
    case CollisionShape::Sphere:
      return glm::length(p - e.centre) < e.sphereRadius - depth;
    case CollisionShape::Box: {
      const glm::vec3 local = glm::abs(glm::transpose(e.rotation) * (p - e.centre)) + depth;
      return local.x < e.boxHalf.x && local.y < e.boxHalf.y && local.z < e.boxHalf.z;
    }
    case CollisionShape::Polygons: {
      btVector3 lo, hi;
      e.bulletShape->getAabb(e.body->getWorldTransform(), lo, hi);
      const btVector3 q = bt(p);
      for (int i = 0; i < 3; ++i)
        if (q[i] < lo[i] || q[i] > hi[i]) return false;
      const float reach = (hi - lo).length() + 1;
      return netCrossings(e, p, p + kInsideRayDirection * reach) != 0;
    }
  }
  return false;
}

// --- queries ------------------------------------------------------------------------------

// The first entry the segment meets, with two rules for shapes at its ends:
// - a shape the ray starts inside (or on, going in) does not stop it (a
//   creature's line of sight leaves its own sphere);
// - the shapes that hold the end point are what the ray is aimed at, and do
//   not hide one another: of those, the ray reports the one it enters last.
//   A ray to the heroine's centre enters the melee cone around her before her
//   sphere; both hold the end, so it reports her. Anything else met first
//   still blocks. An end within a skin of a surface is on it, not inside:
//   her feet touch the ground, and the ground must not become the target.
int castRay(CollisionSystem& cs, const QueryFilter& f, glm::vec3 from, glm::vec3 to) {
  CollisionResult result;
  result.slide = to;
  const float length = glm::length(to - from);
  if (length < kMinMove) {
    cs.slot = result;
    return 0;
  }
  AllRayHits cb(f, bt(from), bt(to));
  cs.world->world.rayTest(bt(from), bt(to), cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });

  struct Met {
    std::vector<Crossing> crossings;
    bool startInside = false;
    bool endInside = false;
  };
  std::map<const CollisionEntry*, Met> met;
  for (const RayHit& h : cb.hits) met[h.entry].crossings.push_back({h.fraction, h.way});
  const CollisionEntry* target = nullptr;  // the innermost shape holding the end
  float targetEntered = -1;
  // A ray that starts on a surface and goes in starts inside: judged a skin
  // along it (Bullet reports no crossing at the very start).
  const glm::vec3 start = from + (to - from) * (std::min(kSkin, 0.5f * length) / length);
  for (auto& [entry, m] : met) {
    m.startInside = entryContains(*entry, start);
    if (m.startInside) continue;
    // Entered from outside: a mesh holds the end when the crossings before
    // it do not sum to zero.
    if (entry->shape == CollisionShape::Polygons) {
      std::vector<Crossing> before;
      for (const Crossing& c : m.crossings)
        if (c.fraction < 1 - kSkin / length) before.push_back(c);
      m.endInside = netCrossings(std::move(before), length) != 0;
    } else {
      m.endInside = entryContains(*entry, to, kSkin);
    }
    const float entered = m.crossings.front().fraction;  // hits come sorted
    if (m.endInside && (entered > targetEntered || (entered == targetEntered && entry->object < target->object))) {
      target = entry;
      targetEntered = entered;
    }
  }
  for (const RayHit& h : cb.hits) {
    const Met& m = met[h.entry];
    if (m.startInside || (m.endInside && h.entry != target)) continue;
    result.object = h.entry->object;
    result.point = h.point;
    const float nl = glm::length(h.normal);
    result.normal = nl > 1e-6f ? h.normal / nl : glm::vec3(0);
    result.slide = h.point;
    break;
  }
  cs.slot = result;
  return result.object;
}

int castSphere(CollisionSystem& cs, QueryFilter f, glm::vec3 from, glm::vec3 to, float radius) {
  radius = std::max(radius, kMinExtent);
  f.ignored = startsInside(cs, f, from, radius);
  CollisionResult result;
  result.slide = to;
  // Starting sunk into something is meeting it: at its surface.
  glm::vec3 outward(0);
  if (const CollisionEntry* met = pushOut(cs, f, from, radius, to - from, outward)) {
    result.object = met->object;
    result.normal = outward;
    result.point = from - outward * radius;
    result.slide = from;
    cs.slot = result;
    return result.object;
  }
  SweepHit h;
  if (sweep(cs, f, from, to, radius, h)) {
    const glm::vec3 move = to - from;
    const float length = glm::length(move);
    result.object = h.entry->object;
    result.point = h.point;
    result.normal = h.normal;
    // The centre at contact, a skin short so the next probe starts outside.
    result.slide = from + move * (std::max(0.0f, h.fraction * length - kSkin) / length);
  }
  cs.slot = result;
  return result.object;
}

// Collide and slide: move until something is met, stop a skin away from it,
// and carry the rest of the move on along its surface, for a few passes.
int slideSphere(CollisionSystem& cs, QueryFilter f, glm::vec3 from, glm::vec3 to, float radius) {
  radius = std::max(radius, kMinExtent);
  f.ignored = startsInside(cs, f, from, radius);
  CollisionResult result;
  // A start sunk a little into something leaves it first, keeping the move's length.
  glm::vec3 outward(0);
  const glm::vec3 sunk = from;
  if (const CollisionEntry* met = pushOut(cs, f, from, radius, to - from, outward)) {
    result.object = met->object;
    result.normal = outward;
    result.point = from - outward * radius;
    to += from - sunk;
  }
  glm::vec3 pos = from, rest = to - from;
  for (int pass = 0; pass < kSlidePasses && glm::length(rest) >= kMinMove; ++pass) {
    SweepHit h;
    if (!sweep(cs, f, pos, pos + rest, radius, h)) {
      pos += rest;
      break;
    }
    if (result.object == 0) {
      result.object = h.entry->object;
      result.point = h.point;
      result.normal = h.normal;
    }
    pos += rest * h.fraction + h.normal * kSkin;
    rest *= 1 - h.fraction;
    rest -= h.normal * glm::dot(rest, h.normal);
  }
  result.slide = pos;
  cs.slot = result;
  return result.object;
}

bool entriesOverlap(CollisionSystem& cs, const CollisionEntry& a, const CollisionEntry& b) {
  if (!a.body || !b.body) return false;
  if (&a == &b) return true;
  if (a.shape == CollisionShape::Polygons && b.shape == CollisionShape::Polygons) return meshesOverlap(cs, a, b);
  TouchTest cb;
  cs.world->world.contactPairTest(a.body.get(), b.body.get(), cb);
  if (cb.touched) return true;
  // A sphere or box wholly inside a mesh touches none of its faces.
  if (a.shape == CollisionShape::Polygons) return entryContains(a, b.centre);
  if (b.shape == CollisionShape::Polygons) return entryContains(b, a.centre);
  return false;
}

bool viewCollisionEntry(const CollisionSystem& cs, int object, CollisionEntryView& out) {
  auto it = cs.entries.find(object);
  if (it == cs.entries.end()) return false;
  const CollisionEntry& e = *it->second;
  out.group = e.group;
  out.shape = e.shape;
  out.scaling = e.scaling;
  out.position = e.position;
  out.angles = e.angles;
  out.size = e.size;
  out.sphereRadius = e.sphereRadius;
  out.boxHalf = e.boxHalf;
  out.triangles = e.corners ? static_cast<int>(e.corners->size() / 3) : 0;
  return true;
}

}  // namespace rt
