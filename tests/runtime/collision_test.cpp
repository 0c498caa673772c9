// The collision plug-in: entries and their snapshots, shapes and sizes, ray
// casts, sphere casts, slides, overlap tests, and every misuse.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_files.h"
#include "engine/engine.h"
#include "tests/support/grey_bmp.h"
#include "runtime/collision/collision_system.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/model.h"
#include "runtime/terrain/terrain_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using test_support::greyBmp;

// The gap a slide leaves between the sphere and the surface that stopped it, so expected end
// positions subtract it. Where a result may rest anywhere within that gap, the checks add it to
// their tolerance instead.
constexpr float kSkin = 0.01f;

// A fresh engine and an error list for each test, with helpers that build entries in the game's
// call order. Helpers end with SC_UpdateObject because an entry copies its object's transform at
// set-up and at update, not when the object moves. Tests that loop over cases restart the engine
// themselves, so the same object numbers can be made again.
class Collision : public ::testing::Test {
 protected:
  // The handler goes in after the engine has started, and tests that restart the engine call
  // quiet() again in the same order.
  void SetUp() override {
    rt::startEngine();
    quiet();
    SC_Start();
  }

  // Messages are collected in the form "caption: message", so a test can tell the kind of error
  // from how the text starts. The handler captures this fixture and writes into errors.
  void quiet() {
    errors.clear();
    rt::setErrorHandler([this](rt::ErrorKind kind, const std::string& message) {
      errors.push_back(std::string(rt::errorCaption(kind)) + ": " + message);
    });
  }

  // Terrain 1 at 3 x 0.6 x 3 from rows of heights (top row = largest z), and
  // its collision mesh as the game sets it up.
  void terrain(int w, int h, const Bytes& values) {
    const std::string file = test_support::tempFile("collision_map_" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
    const Bytes bmp = greyBmp(w, h, values);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before SetTerrainHeightmap opens it. A named stream left open here could
    // leave the map half written.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    SetupTerrain();
    MakeObjectTerrain(1);
    SetTerrainHeightmap(1, file);
    // A pixel is 3 units wide in x and z, and a grey step is 0.6 high: value 20 gives ground at
    // 12, and 40 pixels span 39 x 3 = 117 units.
    SetTerrainScale(1, 3, 0.6f, 3);
    BuildTerrain(1);
    // The terrain goes into group 10 while box() and ball() default to 9, so group queries can ask
    // for the ground or the scenery separately.
    SC_SetupComplexObject(1, 10, 2);
  }
  void flatTerrain(std::uint8_t value) { terrain(40, 40, Bytes(40 * 40, value)); }

  // A box object, set up and updated like the game's scenery.
  void box(int n, glm::vec3 at, glm::vec3 size, int shape = 0, int group = 9, float ay = 0) {
    // The size is in full side lengths centred on the position: a box 3 wide at x 50 has faces at
    // 48.5 and 51.5. Shape 0 is polygons, 1 a sphere and 2 a box.
    MakeObjectBox(n, size.x, size.y, size.z);
    SC_SetupObject(n, group, shape);
    SC_AllowObjectScaling(n);
    PositionObject(n, at.x, at.y, at.z);
    RotateObject(n, 0, ay, 0);
    SC_UpdateObject(n);
  }
  // A sphere entry in the game's order: set-up, radius, scale, position, update.
  void ball(int n, glm::vec3 at, float radius, glm::vec3 scale = glm::vec3(100), int group = 9) {
    // The unit box is just a carrier for the entry. What queries meet is the radius times the
    // largest scale: 2.5 at (15, 10, 15) percent becomes 0.375.
    MakeObjectBox(n, 1, 1, 1);
    SC_SetupObject(n, group, 1);
    SC_AllowObjectScaling(n);
    SetObjectRadius(n, radius);
    ScaleObject(n, scale.x, scale.y, scale.z);
    PositionObject(n, at.x, at.y, at.z);
    SC_UpdateObject(n);
  }
  // The heroine's sphere 1000 at `at` (radius 4.5 at 6 %) and her melee cone
  // 1001 turned to her heading: a wedge with its apex edge at her feet reaching
  // 7 units forward, 3 to each side, from 1 below her feet to 4 above. Like
  // the stand-in model it holds double-sided sheets across its inside.
  void heroine(glm::vec3 at, float heading) {
    // Group 1 keeps her sphere out of casts and slides that ask for group 9 or 10. Queries over
    // every entry still meet it.
    ball(1000, at, 4.5f, glm::vec3(6), 1);
    auto model = std::make_shared<rt::Model>();
    model->limbs.push_back(rt::Limb{"cone", -1, glm::mat4(1), {}});
    rt::Mesh mesh;
    // Appends a vertex and returns its index, so faces can share corners. The indices stay valid
    // while the vertex vector grows, which pointers would not.
    const auto corner = [&mesh](float x, float y, float z) {
      mesh.vertices.push_back(rt::Vertex{{x, y, z}, {0, 1, 0}, {0, 0}});
      return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    };
    // Model units, shrunk to a quarter by the 25 percent scale below: 28 becomes 7 ahead, 12
    // becomes 3 to the side, and heights -4 and 16 become -1 and 4.
    const std::uint32_t a = corner(0, -4, 0), b = corner(28, -4, -12), c = corner(28, -4, 12);
    const std::uint32_t a2 = corner(0, 16, 0), b2 = corner(28, 16, -12), c2 = corner(28, 16, 12);
    // Clockwise seen from outside.
    for (std::uint32_t i : {a, c, b, a2, b2, c2, a, b, b2, a, b2, a2, b, c, c2, b, c2, b2, c, a, a2, c, a2, c2})
      mesh.indices.push_back(i);
    // Thirteen level sheets, at heights -2.5 to 15.5 in model units. In the world they lie 0.375
    // apart, from 0.625 below her feet to 3.875 above.
    for (float y = -2.5f; y < 16; y += 1.5f) {
      const std::uint32_t p = corner(0, y, 0), q = corner(28, y, -12), r = corner(28, y, 12);
      // The same triangle goes in with both windings, so a sheet has a front face whether it is
      // met from above or from below.
      for (std::uint32_t i : {p, q, r, p, r, q}) mesh.indices.push_back(i);
    }
    model->meshes.push_back(mesh);
    model->computeBounds();
    // The object is created straight in the engine's table instead of being loaded, so its kind,
    // model and limb flags must be filled in by hand before the set-up reads them. limbRemoved
    // needs one flag for the model's one limb.
    rt::Object& cone = *rt::engine().objects.create(1001);
    cone.kind = rt::ObjectKind::Model;
    cone.model = model;
    cone.limbRemoved = {false};
    SC_SetupObject(1001, 0, 0);
    SC_AllowObjectScaling(1001);
    ScaleObject(1001, 25, 25, 25);
    HideObject(1001);
    PositionObject(1001, at.x, at.y, at.z);
    // The wedge points along its local x, while her look vector at heading 0 is -z. The extra 90
    // degrees turn the one onto the other.
    RotateObject(1001, 0, heading + 90, 0);
    SC_UpdateObject(1001);
  }
  // Where the heroine's W key takes her: along her look vector, backwards.
  static glm::vec3 ahead(float heading, float distance) {
    // Heading 0 gives -z, 90 gives -x and 180 gives +z. A negative distance yields a point behind
    // her.
    const float a = glm::radians(heading);
    return -distance * glm::vec3(std::sin(a), 0, std::cos(a));
  }

  static glm::vec3 slide() { return {SC_GetCollisionSlideX(0), SC_GetCollisionSlideY(0), SC_GetCollisionSlideZ(0)}; }
  // A reference to the live result, which the next query overwrites, so read it before casting
  // again. After a miss it holds object 0 and the end of the path.
  static const rt::CollisionResult& slot() { return rt::collisionSystem(rt::engine()).slot; }
  static rt::CollisionEntryView view(int n) {
    // EXPECT_TRUE does not leave the function, so a missing entry is reported with its number and
    // the caller goes on with a default view.
    rt::CollisionEntryView v;
    EXPECT_TRUE(rt::viewCollisionEntry(rt::collisionSystem(rt::engine()), n, v)) << n;
    return v;
  }
  // Object 0 asks for every entry, and exclude 0 leaves none out.
  static int ray(int object, glm::vec3 a, glm::vec3 b, int exclude = 0) {
    return SC_RayCast(object, a.x, a.y, a.z, b.x, b.y, b.z, exclude);
  }
  static int slideAll(glm::vec3 a, glm::vec3 b, float r, int exclude) {
    return SC_SphereSlide(0, a.x, a.y, a.z, b.x, b.y, b.z, r, exclude);
  }

  std::vector<std::string> errors;
};

// Both arguments are copied first, so a call such as slide() runs once. The do/while makes the
// macro a single statement that takes a semicolon, also after an unbraced if.
#define EXPECT_VEC_NEAR(actual, expected, tolerance)       \
  do {                                                     \
    const glm::vec3 a_ = (actual), e_ = (expected);        \
    EXPECT_NEAR(a_.x, e_.x, tolerance) << "x";             \
    EXPECT_NEAR(a_.y, e_.y, tolerance) << "y";             \
    EXPECT_NEAR(a_.z, e_.z, tolerance) << "z";             \
  } while (0)

// --- misuse --------------------------------------------------------------------------------

TEST_F(Collision, MisuseShowsACollisionErrorAndEndsTheProgram) {
  // Object 5 exists but has no entry, 77 has neither, and 301 has both. That separates errors
  // about the object from errors about the entry.
  MakeObjectBox(5, 1, 1, 1);  // an object without an entry
  box(301, {0, 0, 0}, {1, 1, 1});
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // The lambdas run later, in the loop, against the engine's state at that moment, so the order of
  // the cases matters: "remove twice" leaves no entry 301 behind.
  const Case cases[] = {
      {"set up a missing object as polygons", [] { SC_SetupObject(77, 9, 0); }},
      {"set up a missing object as a sphere", [] { SC_SetupObject(77, 9, 1); }},
      {"set up a missing object as a box", [] { SC_SetupObject(77, 9, 2); }},
      {"set up the terrain before it is built", [] { SC_SetupComplexObject(1, 10, 2); }},
      {"an unknown shape", [] { SC_SetupObject(5, 9, 3); }},
      {"no faces per node", [] { SC_SetupComplexObject(5, 10, 0); }},
      {"update without an entry", [] { SC_UpdateObject(5); }},
      {"remove without an entry", [] { SC_RemoveObject(5); }},
      {"remove twice", [] { SC_RemoveObject(301); SC_RemoveObject(301); }},
      {"test against a missing entry", [] { SC_ObjectCollision(301, 5); }},
      {"test from a missing entry", [] { SC_ObjectCollision(5, 301); }},
      {"ray at a missing entry", [] { SC_RayCast(5, 0, 0, 0, 1, 1, 1, 0); }},
      {"slide against a missing entry", [] { SC_SphereSlide(5, 0, 0, 0, 1, 1, 1, 1, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the entry back after a case that removed it. Otherwise the tests between 301 and 5
    // would fail on the wrong number. The error list is cleared after this, so what remains comes
    // from the call under test.
    if (rt::collisionSystem(rt::engine()).entries.count(301) == 0) box(301, {0, 0, 0}, {1, 1, 1});
    errors.clear();
    EXPECT_THROW(c.call(), rt::EngineAbort);
    // Must be an ASSERT: the next line reads errors[0], which needs an element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Collision Error: ", 0), 0u) << errors[0];
  }
}

// The counterpart of the misuse test: these calls neither throw nor reach the error handler. At
// most they set lastError, and the program goes on.
TEST_F(Collision, OtherOddCallsRecordACodeAndGoOn) {
  rt::Engine& e = rt::engine();
  box(301, {10, 0, 0}, {2, 2, 2});
  // An excluded number need not have an entry (the target ring).
  EXPECT_EQ(ray(0, {0, 0, 0}, {20, 0, 0}, 1083), 301);
  EXPECT_EQ(SC_SphereCastGroup(4, 0, 0, 0, 20, 0, 0, 1, 0), 0) << "a group without entries";
  for (const auto& call : {std::function<void()>([] { SC_AllowObjectScaling(5); }),
                           std::function<void()>([] { SC_SetObjectCollisionOn(5); })}) {
    // Reset before each call, so a code left by the previous one cannot satisfy the check.
    e.lastError = rt::ErrorCode::None;
    call();
    EXPECT_EQ(e.lastError, rt::ErrorCode::NoSuchObject);
  }
  // The argument is a slot index, and 1 is out of range. The missed cast above left x 20 in slot
  // 0, so the 0 returned by the X reader is not that slot's value.
  for (const auto& read : {SC_GetCollisionSlideX, SC_GetCollisionSlideY, SC_GetCollisionSlideZ}) {
    e.lastError = rt::ErrorCode::None;
    EXPECT_EQ(read(1), 0.0f);
    EXPECT_EQ(e.lastError, rt::ErrorCode::NumberOutOfRange);
  }
  SC_SetObjectCollisionOn(301);  // entries are active from their set-up anyway
  EXPECT_TRUE(errors.empty());
}

// --- entries -------------------------------------------------------------------------------

TEST_F(Collision, EntriesTakeTheTransformOnlyAtUpdateIgnoreVisibilityAndOutliveTheObject) {
  for (int shape : {0, 1, 2}) {
    SCOPED_TRACE(shape);
    rt::startEngine();
    quiet();
    // With side 4 the three shapes present the same front: the polygons and the box have a face 2
    // from the centre, and the sphere's default radius is half the largest side, also 2. A ray
    // from the origin therefore stops at 20 - 2 = 18 for each of them, and at 38 after the move.
    MakeObjectBox(567, 4, 4, 4);
    PositionObject(567, 20, 0, 0);
    HideObject(567);
    SC_SetupObject(567, 9, shape);  // set-up takes the first snapshot
    EXPECT_EQ(ray(0, {0, 0, 0}, {60, 0, 0}), 567);
    EXPECT_NEAR(slot().point.x, 18, 1e-3) << "hidden, yet it blocks";
    PositionObject(567, 40, 0, 0);
    EXPECT_EQ(ray(0, {0, 0, 0}, {60, 0, 0}), 567);
    EXPECT_NEAR(slot().point.x, 18, 1e-3) << "no update yet";
    SC_UpdateObject(567);
    EXPECT_EQ(ray(0, {0, 0, 0}, {60, 0, 0}), 567);
    EXPECT_NEAR(slot().point.x, 38, 1e-3);
    // Deleted first, removed after: the entry stays until its removal.
    DeleteObject(567);
    EXPECT_EQ(ray(0, {0, 0, 0}, {60, 0, 0}), 567);
    // Cleared so that the code checked below can come from SC_UpdateObject alone, not from a call
    // before it.
    rt::engine().lastError = rt::ErrorCode::None;
    SC_UpdateObject(567);
    EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::NoSuchObject) << "nothing to copy: kept as it was";
    EXPECT_EQ(ray(0, {0, 0, 0}, {60, 0, 0}), 567);
    // Removal goes by the entry's number and does not need the object, which is already deleted
    // here.
    EXPECT_NO_THROW(SC_RemoveObject(567));
    EXPECT_EQ(ray(0, {0, 0, 0}, {60, 0, 0}), 0);
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(Collision, ASecondSetUpReplacesTheEntry) {
  ball(1001, {10, 0, 0}, 2);
  EXPECT_EQ(SC_SphereCastGroup(9, 0, 0, 0, 20, 0, 0, 1, 0), 1001);
  // Same object, new group and shape. The old entry must vanish from group 9, not live on beside
  // the new one.
  SC_SetupObject(1001, 0, 0);
  EXPECT_EQ(view(1001).group, 0);
  EXPECT_EQ(view(1001).shape, rt::CollisionShape::Polygons);
  EXPECT_FALSE(view(1001).scaling) << "a new entry starts without scaling";
  EXPECT_EQ(SC_SphereCastGroup(9, 0, 0, 0, 20, 0, 0, 1, 0), 0);
  EXPECT_EQ(SC_SphereCastGroup(0, 0, 0, 0, 20, 0, 0, 1, 0), 1001);
  // The cast sphere of radius 1 stops with its centre at 10 - 0.5 - 1 = 8.5. Against the old
  // sphere of radius 2 it would have stopped at 7.
  EXPECT_NEAR(slot().slide.x, 10 - 0.5f - 1, kSkin + 1e-3) << "the unit box's face, not the old sphere";
}

TEST_F(Collision, SphereRadiusIsTheObjectRadiusTimesItsLargestScale) {
  struct Case {
    const char* what;
    bool setRadius;
    float radius;
    glm::vec3 scale;
    bool scaling;
    float expected;
  };
  // Scales are percentages and the largest axis counts: the lizard gets 2.5 x 0.15 = 0.375,
  // ignoring its 10. The box is 2 x 4 x 6, so without a usable radius the size is 6 / 2 = 3, and
  // at 50 percent 1.5. A negative radius counts as unset.
  const Case cases[] = {
      {"heroine", true, 4.5f, {6, 6, 6}, true, 0.27f},
      {"lizard", true, 2.5f, {15, 10, 15}, true, 0.375f},
      {"minotaur", true, 2.0f, {15, 10, 15}, true, 0.3f},
      {"bandit", true, 0.2f, {8, 8, 8}, true, 0.016f},
      {"unset: half the bounds' largest side", false, 0, {100, 100, 100}, true, 3},
      {"negative: the bounds, scaled", true, -50, {50, 20, 10}, true, 1.5f},
      {"without scaling: the size at set-up", true, 4.5f, {6, 6, 6}, false, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::startEngine();
    quiet();
    MakeObjectBox(501, 2, 4, 6);
    SC_SetupObject(501, 9, 1);
    if (c.scaling) SC_AllowObjectScaling(501);
    // Set after the set-up, so the update has to pick the radius up. The last case shows it does
    // so even without scaling, when it takes the 4.5 but leaves the 6 percent out.
    if (c.setRadius) SetObjectRadius(501, c.radius);
    ScaleObject(501, c.scale.x, c.scale.y, c.scale.z);
    PositionObject(501, 10, 5, 0);
    SC_UpdateObject(501);
    EXPECT_NEAR(view(501).sphereRadius, c.expected, 1e-5);
    // What queries meet: a ray along x stops at the sphere's surface.
    EXPECT_EQ(ray(0, {-10, 5, 0}, {10, 5, 0}), 501);
    EXPECT_NEAR(slot().point.x, 10 - c.expected, 2e-3);
  }
}

TEST_F(Collision, BoxesAndMeshesAreScaledThenTurnedAroundTheirObject) {
  struct Case {
    const char* what;
    int shape;
    glm::vec3 size, scale;
    float heading;
    // The ray runs on through the centre to the opposite point, so it crosses the whole shape and
    // the first surface is the one on this side.
    glm::vec3 from;     // a ray from here through the object's centre...
    float reach;        // ...meets its surface this far from the centre
  };
  // The wall rays follow its turned thin axis, (cos 59, 0, -sin 59), and so meet it at half of 3.
  // The 500 percent along z makes the half length 5, and the 90 degree turn lays that onto x;
  // turning before scaling would give 1. A scale of 0 puts top and bottom in the centre plane, and
  // a negative one counts by its size.
  const Case cases[] = {
      {"wall polygons, turned 59", 0, {3, 60, 50}, {100, 100, 100}, 59, {10 * std::cos(glm::radians(59.0f)), 0, -10 * std::sin(glm::radians(59.0f))}, 1.5f},
      {"wall box, turned 59", 2, {3, 60, 50}, {100, 100, 100}, 59, {10 * std::cos(glm::radians(59.0f)), 0, -10 * std::sin(glm::radians(59.0f))}, 1.5f},
      {"stretched along z, then turned onto x", 0, {2, 2, 2}, {100, 100, 500}, 90, {20, 0, 0}, 5},
      {"the same as a box", 2, {2, 2, 2}, {100, 100, 500}, 90, {20, 0, 0}, 5},
      {"stretched along z, seen along z after the turn", 0, {2, 2, 2}, {100, 100, 500}, 90, {0, 0, 20}, 1},
      {"flattened", 0, {2, 2, 2}, {100, 0, 100}, 0, {0, 20, 0}, 0},
      {"mirrored", 2, {2, 2, 2}, {-300, 100, 100}, 0, {20, 0, 0}, 3},
  };
  const glm::vec3 centre(50, 20, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::startEngine();
    quiet();
    MakeObjectBox(301, c.size.x, c.size.y, c.size.z);
    SC_SetupObject(301, 9, c.shape);
    SC_AllowObjectScaling(301);
    ScaleObject(301, c.scale.x, c.scale.y, c.scale.z);
    PositionObject(301, centre.x, centre.y, centre.z);
    RotateObject(301, 0, c.heading, 0);
    SC_UpdateObject(301);
    // An ASSERT because after a miss the slot's point would be the end of the ray, and the
    // distance below would mean nothing.
    ASSERT_EQ(ray(0, centre + c.from, centre - c.from), 301);
    EXPECT_NEAR(glm::length(slot().point - centre), c.reach, 2e-3);
  }
}

TEST_F(Collision, WithoutScalingAnEntryKeepsItsSetUpSizeButFollowsTheObject) {
  MakeObjectBox(301, 2, 2, 2);
  SC_SetupObject(301, 9, 0);
  // Scaling was not allowed, so the update takes the position but not the 300 percent: the near
  // face is at 10 - 1 = 9. Once allowed and updated, it is at 10 - 3 = 7.
  ScaleObject(301, 300, 300, 300);
  PositionObject(301, 10, 0, 0);
  SC_UpdateObject(301);
  ASSERT_EQ(ray(0, {0, 0, 0}, {20, 0, 0}), 301);
  EXPECT_NEAR(slot().point.x, 9, 1e-3);
  SC_AllowObjectScaling(301);
  EXPECT_EQ(ray(0, {0, 0, 0}, {20, 0, 0}), 301);
  EXPECT_NEAR(slot().point.x, 9, 1e-3) << "scaling follows from the next update";
  SC_UpdateObject(301);
  EXPECT_EQ(ray(0, {0, 0, 0}, {20, 0, 0}), 301);
  EXPECT_NEAR(slot().point.x, 7, 1e-3);
}

// --- rays --------------------------------------------------------------------------------

TEST_F(Collision, RayReportsTheFirstEntryOnTheSegment) {
  // Along x the entries fill 8.5 to 11.5 (polygons), 18.5 to 21.5 (a box) and 29 to 31 (a sphere),
  // with gaps between them to start and end rays in.
  box(301, {10, 0, 0}, {3, 60, 50});
  box(302, {20, 0, 0}, {3, 60, 50}, 2);
  ball(501, {30, 0, 0}, 1);
  struct Case {
    const char* what;
    int object;
    glm::vec3 from, to;
    int exclude;
    int hit;
    float x;  // of the hit point, or of the end when nothing is hit
  };
  // A ray that starts inside a shape does not meet that shape, whichever kind it is: from 30.5
  // towards 0 it leaves the sphere unseen and stops at 21.5, the box's far side. A ray that ends
  // inside a shape does meet it, at the face where it enters.
  const Case cases[] = {
      {"forwards", 0, {-10, 0, 0}, {40, 0, 0}, 0, 301, 8.5f},
      {"backwards", 0, {40, 0, 0}, {-10, 0, 0}, 0, 501, 31},
      {"excluding the first", 0, {-10, 0, 0}, {40, 0, 0}, 301, 302, 18.5f},
      {"only the second", 302, {-10, 0, 0}, {40, 0, 0}, 0, 302, 18.5f},
      {"only an entry off the line", 501, {-10, 5, 0}, {40, 5, 0}, 0, 0, 40},
      {"stopping short", 0, {-10, 0, 0}, {5, 0, 0}, 0, 0, 5},
      {"out of a sphere it starts in", 0, {30, 0, 0}, {45, 0, 0}, 0, 0, 45},
      {"out of a sphere it starts in, on to a wall", 0, {30.5f, 0, 0}, {0, 0, 0}, 0, 302, 21.5f},
      {"out of a wall it starts in", 0, {20, 0, 0}, {0, 0, 0}, 0, 301, 11.5f},
      {"out of a mesh it starts in", 0, {10, 0, 0}, {40, 0, 0}, 0, 302, 18.5f},
      {"ending inside a wall", 0, {-10, 0, 0}, {10, 0, 0}, 0, 301, 8.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ray(c.object, c.from, c.to, c.exclude), c.hit);
    EXPECT_EQ(slot().object, c.hit);
    EXPECT_NEAR(SC_GetCollisionSlideX(0), c.x, 1e-3);
    if (c.hit) {
      // The rays run both ways along x, so the normal may point either way and its size is
      // compared. After a miss there is no face to check.
      EXPECT_NEAR(std::abs(slot().normal.x), 1, 1e-3) << "a face across the ray";
    }
  }
}

TEST_F(Collision, LineOfSightReachesTheHeroinePastHerMeleeCone) {
  // Ground at 12, with a ridge 60 high along world z 30.
  Bytes values(40 * 40, 20);
  // Rows run from the largest z down, so z 30, which is 10 pixels from the low edge, is row 39 -
  // 10 = 29. Value 100 gives 60.
  for (int x = 0; x < 40; ++x) values[(39 - 10) * 40 + x] = 100;
  terrain(40, 40, values);
  const glm::vec3 p(60, 12, 60);
  const float heading = 30;
  heroine(p, heading);
  struct Creature {
    const char* what;
    int number;
    glm::vec3 at;
    // plate is the height above the creature where its ray starts; radius and scale go to ball().
    float radius, scale, plate;
  };
  const Creature creatures[] = {
      {"a lizard in front, in the cone", 501, p + ahead(heading, 4), 2.5f, 15, 4},
      {"a minotaur ahead to the side", 502, p + ahead(heading + 20, 6), 2.0f, 15, 8},
      {"a bandit at her side, close", 503, p + ahead(heading + 90, 2.9f), 0.2f, 8, 6},
      {"a dwarf behind her", 504, p + ahead(heading + 180, 5), 0.2f, 80, 5},
  };
  // They are all placed before the first ray, so every creature is also a possible obstacle for
  // the others' rays.
  for (const Creature& c : creatures) ball(c.number, c.at, c.radius, glm::vec3(c.scale));
  for (const Creature& c : creatures) {
    SCOPED_TRACE(c.what);
    // The rays end at p, which is both the centre of sphere 1000 and a point on the cone's apex
    // edge. The answer has to be the sphere, also where the ray runs through the cone.
    EXPECT_EQ(ray(0, c.at + glm::vec3(0, c.plate, 0), p, 1083), 1000);
  }
  // A wall between still blocks, inside the cone too.
  box(301, p + ahead(heading, 2), {8, 8, 0.5f}, 0, 9, heading);
  EXPECT_EQ(ray(0, creatures[0].at + glm::vec3(0, 4, 0), p, 1083), 301);
  EXPECT_EQ(ray(0, creatures[3].at + glm::vec3(0, 5, 0), p, 1083), 1000) << "the wall is in front, the dwarf behind";
  // A point in the cone but outside her sphere: the cone is what is met.
  const glm::vec3 inCone = p + ahead(heading, 1.5f) + ahead(heading + 90, 0.3f) + glm::vec3(0, 1, 0);
  // At 1.5 ahead the wedge reaches about 0.64 to the side, so 0.3 is inside it, and the point is
  // about 1.8 from p, well clear of the 0.27 sphere. Coming from the dwarf behind her, the ray
  // passes some 1.9 above p and stops short of the wall.
  EXPECT_EQ(ray(0, creatures[3].at + glm::vec3(0, 5, 0), inCone, 1083), 1001);
  // A ridge between: the terrain blocks.
  EXPECT_EQ(ray(0, {60, 20, 15}, p, 1083), 1);
  // Her feet a hair below the ground: the ground is not what the ray aims at.
  const glm::vec3 sunk = p - glm::vec3(0, 0.005f, 0);
  // She consists of two entries at one spot, so both must be moved and updated together, or her
  // cone would stay at the old height.
  for (int n : {1000, 1001}) {
    PositionObject(n, sunk.x, sunk.y, sunk.z);
    SC_UpdateObject(n);
  }
  EXPECT_EQ(ray(0, creatures[3].at + glm::vec3(0, 5, 0), sunk, 1083), 1000);
  EXPECT_EQ(ray(0, creatures[2].at + glm::vec3(0, 6, 0), sunk, 1083), 1000);
}

// The same with the stand-in models, set up as the game does it.
TEST_F(Collision, StandInHeroineAndConeLetCreaturesSeeAndBeHit) {
  const std::string assets = std::string(VALDREN_BUILD_DIR) + "/Assets/";
  if (!std::filesystem::exists(assets + "meleecone.X") || !std::filesystem::exists(assets + "tree elf MELEE.X"))
    GTEST_SKIP() << "no stand-in assets in " << assets;
  flatTerrain(20);  // ground at 12
  const glm::vec3 p(60, 12, 60);
  for (float heading : {0.0f, 30.0f, 135.0f, 250.0f}) {
    SCOPED_TRACE(heading);
    // Deleting an object leaves its entry in place; the set-ups below then replace the entry under
    // the same number. On the first pass there is nothing to delete.
    for (int n : {1000, 1001, 501, 502}) DeleteObject(n);
    LoadObject(assets + "tree elf MELEE.X", 1000);
    SC_SetupObject(1000, 1, 1);
    SC_AllowObjectScaling(1000);
    SetObjectRadius(1000, 4.5f);
    PositionObject(1000, p.x, p.y, p.z);
    ScaleObject(1000, 6, 6, 6);
    RotateObject(1000, 0, heading, 0);
    LoadObject(assets + "meleecone.X", 1001);
    SC_SetupObject(1001, 0, 0);
    SC_AllowObjectScaling(1001);
    ScaleObject(1001, 25, 25, 25);
    PositionObject(1001, p.x, p.y, p.z);
    RotateObject(1001, 0, heading + 90, 0);
    // Position, scale, radius and turn were given after the set-ups, so the entries do not have
    // them until these two updates.
    SC_UpdateObject(1000);
    SC_UpdateObject(1001);
    // The streamed text is evaluated when the assertion fails, and then the list has a first
    // element to show.
    ASSERT_EQ(errors.size(), 0u) << errors[0];
    ball(501, p + ahead(heading, 4), 2.5f, {15, 10, 15});  // a lizard in front
    // A negative distance puts the bandit behind her, where the cone does not reach. The lizard, 4
    // ahead, is well within its 7.
    ball(502, p + ahead(heading, -4), 0.2f, {8, 8, 8});    // a bandit behind
    EXPECT_EQ(SC_ObjectCollision(1001, 501), 1);
    EXPECT_EQ(SC_ObjectCollision(1001, 502), 0);
    for (float plate : {4.0f, 5.0f, 6.0f, 8.0f}) {
      EXPECT_EQ(ray(0, p + ahead(heading, 4) + glm::vec3(0, plate, 0), p, 1083), 1000) << "in front, plate " << plate;
      EXPECT_EQ(ray(0, p + ahead(heading, -4) + glm::vec3(0, plate, 0), p, 1083), 1000) << "behind, plate " << plate;
    }
  }
}

TEST_F(Collision, TerrainHeightAgreesWithARayDownOntoTheTerrainEntry) {
  const std::string standIn = std::string(VALDREN_BUILD_DIR) + "/Assets/map.bmp";
  int w = 0, h = 0;
  if (std::filesystem::exists(standIn)) {
    SetupTerrain();
    MakeObjectTerrain(1);
    SetTerrainHeightmap(1, standIn);
    SetTerrainScale(1, 3, 0.6f, 3);
    BuildTerrain(1);
    ASSERT_EQ(ObjectExist(1), 1) << standIn;
    SC_SetupComplexObject(1, 10, 2);
  } else {
    // Steps, ridges and slopes in every direction.
    w = 48;
    h = 40;
    Bytes values(w * h);
    // Sums above 255 wrap in the cast, which adds cliffs: the last pixel gives 235 + 117 + 81 =
    // 433 and is stored as 177.
    for (int i = 0; i < w * h; ++i) values[i] = static_cast<std::uint8_t>((i % w) * 5 + (i / w) * 3 + (i * 37 % 11) * 9);
    terrain(w, h, values);
  }
  const rt::TerrainState& t = rt::terrainSystem(rt::engine()).terrains.at(1);
  EXPECT_EQ(view(1).group, 10);
  // A grid of columns x rows points has one cell fewer each way, and a cell is split into two
  // triangles.
  EXPECT_EQ(view(1).triangles, 2 * (t.columns - 1) * (t.rows - 1));
  const float maxX = (t.columns - 1) * 3.0f, maxZ = (t.rows - 1) * 3.0f;
  int samples = 0;
  // Fractions of the map's extent, 21 by 19 and so 399 samples. The uneven steps put them at
  // varied places within the cells, not just on grid points, so both triangles of a cell get
  // sampled.
  for (float fx = 0.013f; fx < 1; fx += 0.0479f)
    for (float fz = 0.007f; fz < 1; fz += 0.0531f) {
      const float x = fx * maxX, z = fz * maxZ;
      ASSERT_EQ(ray(1, {x, 1000, z}, {x, -1000, z}), 1) << x << ", " << z;
      // After a ray the slide readers return the hit point. Both sides must split a cell along the
      // same diagonal, or they would disagree away from the grid points.
      EXPECT_NEAR(SC_GetCollisionSlideY(0), GetTerrainGroundHeight(1, x, z), 2e-3) << x << ", " << z;
      ++samples;
    }
  // Guards against a loop that ran too little, for instance over an empty terrain, and so proved
  // nothing.
  EXPECT_GT(samples, 300);
}

TEST_F(Collision, ATerrainOfMoreTrianglesThanOneBulletTreePartIsMetEverywhere) {
  // 1026 x 1026 pixels: 2 x 1025 x 1025 triangles, past the 2^21 one part of
  // Bullet's compressed tree can number. The last rows (largest z) are the
  // triangles beyond that.
  const int side = 1026;
  Bytes values(side * side);
  for (int i = 0; i < side * side; ++i) values[i] = static_cast<std::uint8_t>((i % side) / 9 + (i / side) / 5);
  terrain(side, side, values);
  // 2 x 1025 x 1025 is 2101250, which is 4098 above 2^21 = 2097152. A row of cells holds 2050
  // triangles, so the excess is about the last two rows.
  ASSERT_GT(view(1).triangles, 1 << 21);
  const float far = (side - 1) * 3.0f;
  // The last two points lie 2 and 1 short of the far edge at z 3075, within the last row of cells,
  // which is 3 deep.
  for (glm::vec2 p : {glm::vec2(10, 10), glm::vec2(far / 2, far / 2), glm::vec2(far - 5, far - 2), glm::vec2(7, far - 1)}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    ASSERT_EQ(ray(1, {p.x, 1000, p.y}, {p.x, -1000, p.y}), 1);
    EXPECT_NEAR(SC_GetCollisionSlideY(0), GetTerrainGroundHeight(1, p.x, p.y), 2e-3);
    const float g = GetTerrainGroundHeight(1, p.x, p.y);
    // The sphere's centre drops from 2.6 to 2.4 above the ground and touches at 2.5. This checks
    // that sphere queries reach the late triangles as rays do.
    EXPECT_EQ(SC_SphereCastGroup(10, p.x, g + 2.6f, p.y, p.x, g + 2.4f, p.y, 2.5f, 0), 1);
  }
}

// --- sphere casts ------------------------------------------------------------------------------

TEST_F(Collision, SphereCastFillsTheSlidePositionWithTheCentreAtContact) {
  flatTerrain(20);  // ground at 12
  box(301, {30, 13, 30}, {4, 2, 4});
  const float r = 2.5f;
  struct Case {
    const char* what;
    int group;
    glm::vec3 from;
    float drop;
    int exclude;
    int hit;
    float slideY;
  };
  // The box top is at 14 and its edge at x 32, half a unit from the sphere's centre line, so
  // contact comes at sqrt(2.5² - 0.5²), about 2.45, above the top. A sphere 0.5 into the ground is
  // reported at 14.5, higher than it started, but one sunk to its centre meets nothing. Misses
  // give the end of the path.
  const Case cases[] = {
      {"onto the terrain", 10, {60, 12 + r + 0.1f, 60}, 0.2f, 0, 1, 12 + r},
      {"resting on it", 10, {60, 12 + r + kSkin, 60}, 0.2f, 0, 1, 12 + r},
      {"too high", 10, {60, 12 + r + 0.3f, 60}, 0.2f, 0, 0, 12 + 0.1f + r},
      {"another group", 9, {60, 12 + r + 0.1f, 60}, 0.2f, 0, 0, 12 - 0.1f + r},
      {"the terrain excluded", 10, {60, 12 + r + 0.1f, 60}, 0.2f, 1, 0, 12 - 0.1f + r},
      {"fallen a little into the ground: it meets the surface", 10, {60, 12 + r - 0.5f, 60}, 0.2f, 0, 1, 12 + r},
      {"sunk to its centre in the ground", 10, {60, 12, 60}, 0.2f, 0, 0, 11.8f},
      {"onto a box top", 9, {30, 14 + r + 0.1f, 30}, 0.2f, 0, 301, 14 + r},
      {"onto a box edge", 9, {32.5f, 17, 30}, 1, 0, 301, 14 + std::sqrt(r * r - 0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 to = c.from - glm::vec3(0, c.drop, 0);
    EXPECT_EQ(SC_SphereCastGroup(c.group, c.from.x, c.from.y, c.from.z, to.x, to.y, to.z, r, c.exclude), c.hit);
    // The reported centre may rest up to a skin off the surface, hence the wider tolerance on y.
    // The path is vertical, so x and z must come back unchanged.
    EXPECT_NEAR(SC_GetCollisionSlideY(0), c.slideY, kSkin + 2e-3);
    EXPECT_NEAR(SC_GetCollisionSlideX(0), c.from.x, 1e-4);
    EXPECT_NEAR(SC_GetCollisionSlideZ(0), c.from.z, 1e-4);
  }
  // Cast again over flat ground, because the loop's last case left the box edge's result in the
  // slot. Contact is at centre height 14.5.
  SC_SphereCastGroup(10, 60, 14.6f, 60, 60, 14.4f, 60, r, 0);
  EXPECT_VEC_NEAR(slot().normal, glm::vec3(0, 1, 0), 1e-3);
  EXPECT_NEAR(slot().point.y, 12, 2e-3);
}

// --- slides --------------------------------------------------------------------------------------

TEST_F(Collision, SlideStopsASkinShortAndCarriesTheRestAlongTheSurface) {
  box(301, {50, 10, 0}, {3, 60, 50});     // faces at x 48.5 and 51.5, z from -25 to 25
  box(302, {30, 10, -26.5f}, {50, 60, 3});  // across its end: a corner at (48.5, -25)
  // The furthest x the centre can reach in front of the wall: 48.5 - 2.5 - 0.01 = 45.99.
  const float r = 2.5f, stop = 48.5f - r - kSkin;
  struct Case {
    const char* what;
    int group;
    glm::vec3 from, to;
    int hit;
    glm::vec3 end;
  };
  // In the corner case the sphere reaches the wall first, at z -20.99, and then slides along it
  // until 302's face at z -25 stops it at -22.49. The entry returned is the first one met, 301. At
  // x 47 the sphere overlaps the face by 1: moving off counts as no hit, while moving along it
  // first pushes the sphere back to 45.99.
  const Case cases[] = {
      {"head on", 9, {40, 10, 0}, {60, 10, 0}, 301, {stop, 10, 0}},
      {"at an angle", 9, {40, 10, 0}, {60, 10, 10}, 301, {stop, 10, 10}},
      {"along the face", 9, {stop, 10, -5}, {stop, 10, 5}, 0, {stop, 10, 5}},
      {"away from a face it overlaps", 9, {47, 10, 0}, {40, 10, 0}, 0, {40, 10, 0}},
      {"along a face it overlaps: out first, then the whole move", 9, {47, 10, -5}, {47, 10, 5}, 301,
       {stop, 10, 5}},
      {"past the wall's end", 9, {40, 10, 30}, {60, 10, 30}, 0, {60, 10, 30}},
      {"another group", 10, {40, 10, 0}, {60, 10, 0}, 0, {60, 10, 0}},
      {"no move", 9, {40, 10, 0}, {40, 10, 0}, 0, {40, 10, 0}},
      {"into the corner", 9, {40, 10, -15}, {60, 10, -35}, 301, {stop, 10, -25 + r + kSkin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SC_SphereSlideGroup(c.group, c.from.x, c.from.y, c.from.z, c.to.x, c.to.y, c.to.z, r, 0), c.hit);
    EXPECT_VEC_NEAR(slide(), c.end, 2e-3);
  }
  // Every entry, one entry, or every entry but one.
  EXPECT_EQ(slideAll({40, 10, 0}, {60, 10, 0}, r, 0), 301);
  EXPECT_EQ(SC_SphereSlide(301, 40, 10, 0, 60, 10, 0, r, 0), 301);
  // With 301 excluded the path is free to its end. Box 302 is still there, but its face at z -25
  // is too far away to touch.
  EXPECT_EQ(slideAll({40, 10, 0}, {60, 10, 0}, r, 301), 0);
  EXPECT_NEAR(SC_GetCollisionSlideX(0), 60, 1e-4);
}

TEST_F(Collision, SlideClimbsATerrainSlope) {
  Bytes values(20 * 20);
  for (int i = 0; i < 20 * 20; ++i) values[i] = static_cast<std::uint8_t>((i % 20) * 10);  // rises 2 per unit of x
  terrain(20, 20, values);
  const float r = 2.5f, x = 20, ground = GetTerrainGroundHeight(1, x, 30);
  // A sphere on a slope touches it off to the side, so its centre lies r x sqrt(5), about 5.59,
  // above the ground straight below. The extra 0.05 is about 0.022 measured square to the slope,
  // more than the skin.
  const float rest = ground + r * std::sqrt(1 + 2.0f * 2.0f) + 0.05f;  // just off the 2:1 slope
  // A level move of 1 towards the rising side, so the rest of the move has to turn uphill.
  EXPECT_EQ(SC_SphereSlideGroup(10, x, rest, 30, x + 1, rest, 30, r, 0), 1);
  const glm::vec3 end = slide();
  EXPECT_GT(end.y, rest) << "pushed up the slope";
  EXPECT_LT(end.x, x + 1);
  EXPECT_NEAR(end.z, 30, 1e-3);
  // Still resting on the surface: its distance from the slope's plane is the radius.
  const float distance = (end.y - GetTerrainGroundHeight(1, end.x, end.z)) / std::sqrt(1 + 2.0f * 2.0f);
  EXPECT_NEAR(distance, r, 2 * kSkin);
}

TEST_F(Collision, SlidesIgnoreShapesTheyStartInside) {
  Bytes values(20 * 20);
  for (int i = 0; i < 20 * 20; ++i) values[i] = static_cast<std::uint8_t>((i % 20) * 10);
  terrain(20, 20, values);
  const glm::vec3 c(20, GetTerrainGroundHeight(1, 20, 30), 30);
  ball(501, c, 2.5f, {15, 10, 15});
  box(301, c + glm::vec3(6, 0, 0), {1, 20, 20});
  // The creature's step at ground height: out of its own sphere and the
  // ground under it, against the wall beyond.
  EXPECT_EQ(slideAll(c, c + glm::vec3(10, 0, 0), 2.5f, 1), 301);
  // The wall is 1 thick and centred 6 away, so its near face is 5.5 from the start and the centre
  // stops 2.99 along.
  EXPECT_NEAR(SC_GetCollisionSlideX(0), c.x + 5.5f - 2.5f - kSkin, 2e-3);
  EXPECT_EQ(slideAll(c, c + glm::vec3(10, 0, 0), 2.5f, 0), 301) << "sunk to its centre: the ground is ignored too";
  EXPECT_EQ(slideAll(c, c + glm::vec3(0, 0, 3), 2.5f, 1), 0);
  EXPECT_VEC_NEAR(slide(), c + glm::vec3(0, 0, 3), 1e-3);
  // A mesh is not solid to a sphere inside it: a room's far wall stops it and
  // its floor holds it.
  box(302, {20, 80, 30}, {30, 10, 30});
  // The room spans x 5 to 35 and y 75 to 85. The sphere starts at its centre, touches no wall, and
  // meets the far one from within; asking for group 9 leaves the terrain out.
  EXPECT_EQ(SC_SphereSlideGroup(9, 20, 80, 30, 40, 80, 30, 2.5f, 0), 302);
  EXPECT_NEAR(SC_GetCollisionSlideX(0), 35 - 2.5f - kSkin, 2e-3);
  EXPECT_EQ(SC_SphereCastGroup(9, 20, 75 + 2.6f, 30, 20, 75 + 2.4f, 30, 2.5f, 0), 302);
  EXPECT_NEAR(SC_GetCollisionSlideY(0), 75 + 2.5f, kSkin + 2e-3);
}

TEST_F(Collision, AChasingLizardReachesStrikingDistance) {
  // A lizard chases the standing heroine, as the creature attack steps it: its
  // entry updated, then a 2.5 sphere slid from its position toward her at
  // ground height against every entry but the terrain, the cone's hits ignored.
  struct Case {
    const char* what;
    float heading;  // the heroine's, which turns her cone toward or away from the lizard
    glm::vec3 start;
  };
  const Case cases[] = {
      {"from in front", 0, {60, 12, 30}},
      {"from behind", 180, {60, 12, 30}},
      {"on a diagonal", 45, {40, 12, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::startEngine();
    quiet();
    flatTerrain(20);
    const glm::vec3 p(60, 12, 60);
    heroine(p, c.heading);
    ball(501, c.start, 2.5f, {15, 10, 15});
    glm::vec3 at = c.start;
    bool near = false;
    // 200 steps of 0.3 cover 60 units, twice the longest start distance of 30, so a lizard that is
    // not held up arrives well before the limit.
    for (int frame = 0; frame < 200 && !near; ++frame) {
      // Brings the lizard's own entry to where the last step put it. The one exclusion below goes
      // to the terrain, so its own sphere is passed over just because the slide starts inside it.
      SC_UpdateObject(501);
      const glm::vec3 d = glm::normalize(glm::vec3(p.x - at.x, 0, p.z - at.z));
      glm::vec3 next = at + d * 0.3f;
      const int r = slideAll(at, next, 2.5f, 1);
      // A hit on the cone does not shorten the step: the lizard takes the full 0.3 it planned.
      // Other hits move it to where the slide ended.
      if (r > 0 && r != 1001) next = slide();
      at = glm::vec3(next.x, GetTerrainGroundHeight(1, next.x, next.z), next.z);
      PositionObject(501, at.x, at.y, at.z);
      // Each axis is compared by itself, so the region is a square: on the diagonal it counts as
      // near from about 7 away.
      near = std::abs(at.x - p.x) <= 5 && std::abs(at.z - p.z) <= 5;
    }
    EXPECT_TRUE(near) << "stopped at " << at.x << ", " << at.z;
    // 2.5 is the sliding radius and 0.27 that of her sphere; their sum is the least distance
    // between the centres, with 0.05 of slack.
    EXPECT_GT(glm::length(at - p), 2.5f + 0.27f - 0.05f) << "but not through her sphere";
  }
}

// --- overlap tests -------------------------------------------------------------------------------

TEST_F(Collision, MeleeConeOverlapsTheSpheresItTouchesOrHolds) {
  const glm::vec3 p(60, 12, 60);
  heroine(p, 0);  // the cone reaches toward -z, 3 to each side at 7 ahead
  const float sideAt4 = 3 * 4 / 7.0f;  // the wedge's half width 4 ahead
  struct Case {
    const char* what;
    glm::vec3 offset;
    int overlap;
  };
  // The sphere's radius is 0.375, and distances count square to the faces. Off the side, 0.3 along
  // x is about 0.28 from the face and overlaps, while 0.5 is about 0.46 and does not. The far face
  // is at 7, so 7.3 overlaps and 7.5 does not; the top is at 4 and the bottom at -1.
  const Case cases[] = {
      {"well inside", {0, 0, -4}, 1},
      {"at her feet", {0, 0, -0.5f}, 1},
      {"across a side face", {sideAt4 + 0.3f, 0, -4}, 1},
      {"just off a side face", {sideAt4 + 0.5f, 0, -4}, 0},
      {"across the far face", {0, 0, -7.3f}, 1},
      {"beyond the far face", {0, 0, -7.5f}, 0},
      {"behind her", {0, 0, 2}, 0},
      {"above the cone", {0, 4.5f, -4}, 0},
      {"under it, touching", {0, -1.2f, -4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ball(501, p + c.offset, 2.5f, {15, 10, 15});
    EXPECT_EQ(SC_ObjectCollision(1001, 501), c.overlap);
    EXPECT_EQ(SC_ObjectCollision(501, 1001), c.overlap) << "either order";
    // The entry outlives its object, so both are cleared for the next case to make 501 anew.
    SC_RemoveObject(501);
    DeleteObject(501);
  }
  // The test reads the entries as last updated, not the objects.
  ball(501, p + glm::vec3(0, 0, -4), 2.5f, {15, 10, 15});
  PositionObject(501, p.x, p.y, p.z + 10);
  EXPECT_EQ(SC_ObjectCollision(1001, 501), 1);
  SC_UpdateObject(501);
  EXPECT_EQ(SC_ObjectCollision(1001, 501), 0);
}

TEST_F(Collision, OverlapBetweenOtherShapes) {
  // 301 reaches 1 from the origin on each axis and 302 reaches 20. 303 fills x 0.5 to 2.5 and 304
  // fills 1.9 to 3.9. Sphere 501 comes down to y 0.9, just into 301, and up to 4.9, just into 502,
  // which starts at 4.8.
  box(301, {0, 0, 0}, {2, 2, 2}, 0);    // a mesh
  box(302, {0, 0, 0}, {40, 40, 40}, 0);  // a hollow mesh around it
  box(303, {1.5f, 0, 0}, {2, 2, 2}, 2); // a box crossing the first's face
  ball(501, {0, 2.9f, 0}, 2);
  ball(502, {0, 6.8f, 0}, 2);
  ball(503, {30, 0, 0}, 1);
  box(304, {2.9f, 0, 0}, {2, 2, 2}, 0);  // a mesh crossing 303
  struct Case {
    int a, b, overlap;
  };
  // 303 and 501 barely meet: the box's nearest edge is about 1.97 from the sphere's centre,
  // against a radius of 2. Meshes inside 302 overlap it although no surfaces touch, while 503
  // outside does not. An entry also overlaps itself.
  const Case cases[] = {
      {301, 501, 1}, {501, 502, 1}, {502, 301, 0}, {301, 303, 1}, {303, 501, 1},
      {302, 301, 1},  // wholly inside a closed mesh
      {302, 503, 0}, {301, 304, 0}, {303, 304, 1}, {302, 304, 1}, {503, 503, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SC_ObjectCollision(c.a, c.b), c.overlap) << c.a << " and " << c.b;
}

}  // namespace
