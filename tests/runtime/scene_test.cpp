// Transforms, projection and the camera.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/model.h"
#include "runtime/scene/projection.h"
#include "runtime/scene/transform.h"

namespace {

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::startEngine();
    SetDisplayMode(1024, 768, 32);
    MakeObjectCube(1, 1);
  }
};

TEST_F(Scene, FacingFollowsTheAngleConvention) {
  struct Case {
    glm::vec3 angles;
    glm::vec3 facing;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},   {{0, 90, 0}, {1, 0, 0}},   {{0, 270, 0}, {-1, 0, 0}},
      {{0, -90, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}}, {{0, 450, 0}, {1, 0, 0}},
      {{90, 90, 0}, {0, -1, 0}}, {{0, 0, 90}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    PositionObject(1, 0, 0, 0);
    RotateObject(1, c.angles.x, c.angles.y, c.angles.z);
    MoveObject(1, 2);
    EXPECT_NEAR(ObjectPositionX(1), 2 * c.facing.x, 1e-4) << c.angles.x << "," << c.angles.y << "," << c.angles.z;
    EXPECT_NEAR(ObjectPositionY(1), 2 * c.facing.y, 1e-4) << c.angles.x << "," << c.angles.y;
    EXPECT_NEAR(ObjectPositionZ(1), 2 * c.facing.z, 1e-4) << c.angles.x << "," << c.angles.y;
  }
  // X is applied before Y: pitch down, then turn to +X.
  RotateObject(1, 90, 90, 0);
  PositionObject(1, 0, 0, 0);
  MoveObjectUp(1, 1);
  EXPECT_NEAR(ObjectPositionX(1), 1, 1e-4) << "the rotated up axis";
}

TEST_F(Scene, PointObjectTurnsTowardThePointSoStepsReachIt) {
  PositionObject(1, 10, 0, 10);
  PointObject(1, 13, 0, 14);
  EXPECT_NEAR(ObjectAngleY(1), glm::degrees(std::atan2(3.0f, 4.0f)), 1e-3);
  const float x = NewXValue(10, ObjectAngleY(1), 5), z = NewZValue(10, ObjectAngleY(1), 5);
  EXPECT_NEAR(x, 13, 1e-4);
  EXPECT_NEAR(z, 14, 1e-4);
  // In 3-D the pitch comes along and MoveObject flies to the point.
  PointObject(1, 10, 3, 14);
  MoveObject(1, 5);
  EXPECT_NEAR(ObjectPositionX(1), 10, 1e-3);
  EXPECT_NEAR(ObjectPositionY(1), 3, 1e-3);
  EXPECT_NEAR(ObjectPositionZ(1), 14, 1e-3);
  // Pointing at its own position changes nothing.
  const float ay = ObjectAngleY(1);
  PointObject(1, ObjectPositionX(1), ObjectPositionY(1), ObjectPositionZ(1));
  EXPECT_EQ(ObjectAngleY(1), ay);
}

TEST_F(Scene, DrawTurnRestoresTheHeading) {
  for (float a : {0.0f, 37.25f, 270.0f, 359.9f, 721.5f}) {
    YRotateObject(1, a);
    YRotateObject(1, ObjectAngleY(1) + 180);
    YRotateObject(1, ObjectAngleY(1) - 180);
    EXPECT_NEAR(ObjectAngleY(1), a, 1e-3);
  }
}

TEST_F(Scene, ProjectionOfPointsAroundTheCamera) {
  PositionCamera(0, 0, 0);
  PointCamera(0, 0, 10);
  struct Case {
    glm::vec3 p;
    int x, y;
    int inView;
  };
  const Case cases[] = {
      {{0, 0, 10}, 512, 384, 1},               // straight ahead: the centre
      {{0, 0, 2999}, 512, 384, 1},             // within range
      {{0, 0, 3001}, 512, 384, 0},             // beyond the far range
      {{0, 0, 0.5f}, 512, 384, 0},             // nearer than the near range
      {{0, 0, -10}, rt::kBehindCamera, rt::kBehindCamera, 0},  // behind
      {{100, 0, 10}, -1, -1, 0},               // far off to the right: off screen (x checked below)
  };
  for (const Case& c : cases) {
    PositionObject(1, c.p.x, c.p.y, c.p.z);
    if (c.x >= 0 || c.x == rt::kBehindCamera) {
      EXPECT_EQ(ObjectScreenX(1), c.x) << c.p.z;
      EXPECT_EQ(ObjectScreenY(1), c.y) << c.p.z;
    }
    EXPECT_EQ(ObjectInScreen(1), c.inView) << c.p.x << " " << c.p.z;
  }
  PositionObject(1, 100, 0, 10);
  EXPECT_GT(ObjectScreenX(1), 1024);
  // Right is +x, up is +y (screen y grows downward).
  PositionObject(1, 1, 1, 10);
  EXPECT_GT(ObjectScreenX(1), 512);
  EXPECT_LT(ObjectScreenY(1), 384);
  // Hidden objects project all the same.
  HideObject(1);
  EXPECT_EQ(ObjectInScreen(1), 1);
  // A position the game's maths left undefined reads as behind the camera, not as garbage.
  for (glm::vec3 p : {glm::vec3(NAN, 0, 10), glm::vec3(0, NAN, 10), glm::vec3(0, 0, NAN)}) {
    PositionObject(1, p.x, p.y, p.z);
    EXPECT_EQ(ObjectScreenX(1), rt::kBehindCamera) << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(ObjectScreenY(1), rt::kBehindCamera);
    EXPECT_EQ(ObjectInScreen(1), 0);
  }
}

TEST_F(Scene, FollowCameraEasesTowardAPointBehindTheHeading) {
  // Heading 90, distance -12: the point is measured behind the angle
  // (x - sin a * d, z - cos a * d), so it lies 12 along +X.
  PositionCamera(0, 0, 0);
  SetCameraToFollow(100, 10, 100, 90, -12, 6, 1, 1);
  EXPECT_NEAR(CameraPositionX(), 112, 1e-4);
  EXPECT_NEAR(CameraPositionY(), 16, 1e-4);
  EXPECT_NEAR(CameraPositionZ(), 100, 1e-4);
  // W walks against the heading, so this point stays behind her as she walks.
  const float walkX = NewXValue(100, 90, -0.3f);
  EXPECT_LT(walkX, 100);
  // Easing: a sixth of the way per call.
  PositionCamera(0, 0, 0);
  SetCameraToFollow(60, 0, 0, 90, 0, 0, 6, 1);
  EXPECT_NEAR(CameraPositionX(), 10, 1e-4);
  SetCameraToFollow(60, 0, 0, 90, 0, 0, 6, 1);
  EXPECT_NEAR(CameraPositionX(), 10 + 50.0f / 6, 1e-4);
}

TEST_F(Scene, CameraTurnsMovesAndOrbits) {
  PositionCamera(0, 0, 0);
  PointCamera(0, 0, 10);
  MoveCamera(-10);
  EXPECT_NEAR(CameraPositionZ(), -10, 1e-4);
  TurnCameraLeft(90);
  MoveCamera(1);
  EXPECT_NEAR(CameraPositionX(), -1, 1e-4) << "turning left faces -X";
  // A quarter turn, a small step and pointing back circles the point at a growing radius.
  PositionCamera(0, 0, -10);
  float lastRadius = 10;
  for (int i = 0; i < 100; ++i) {
    PointCamera(0, 0, 0);
    TurnCameraLeft(90);
    MoveCamera(0.1f);
    PointCamera(0, 0, 0);
    const float r = std::hypot(CameraPositionX(), CameraPositionZ());
    EXPECT_GE(r, lastRadius);
    lastRadius = r;
  }
  EXPECT_LT(lastRadius, 10.1f);
  // Looking down at the point, the same orbit keeps the camera's height: each
  // quarter turn faces level to the side.
  PositionCamera(0, 15, -10);
  lastRadius = 10;
  for (int i = 0; i < 300; ++i) {
    PointCamera(0, 0, 0);
    const float x = CameraPositionX(), z = CameraPositionZ();
    TurnCameraLeft(90);
    MoveCamera(0.1f);
    ASSERT_NEAR(CameraPositionY(), 15, 1e-3) << "step " << i;
    ASSERT_NEAR(std::hypot(CameraPositionX() - x, CameraPositionZ() - z), 0.1f, 1e-4) << "step " << i;
    const float r = std::hypot(CameraPositionX(), CameraPositionZ());
    EXPECT_GE(r, lastRadius - 1e-4f);
    lastRadius = r;
  }
  // Four quarter turns of a pitched camera look the way it looked before.
  PositionCamera(3, 8, -4);
  PointCamera(10, 0, 7);
  const glm::vec3 before = rt::rotationXYZ(rt::engine().camera.angles) * glm::vec3(0, 0, 1);
  for (int i = 0; i < 4; ++i) TurnCameraLeft(90);
  const glm::vec3 after = rt::rotationXYZ(rt::engine().camera.angles) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(before, after), 0, 1e-4);
}

TEST_F(Scene, BoxFacesWindLikeModelsAndShowTheirPictureUnmirrored) {
  const auto box = rt::makeBoxModel(2, 4, 6);
  const rt::Mesh& m = box->meshes[0];
  ASSERT_EQ(m.indices.size(), 36u);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const rt::Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    // Clockwise seen from outside, in our left-handed space: the cross product points out.
    EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0) << i;
  }
  // The front face (seen from -Z, x to the right): u grows to the right, v downward.
  for (const rt::Vertex& v : m.vertices) {
    if (v.normal != glm::vec3(0, 0, -1)) continue;
    EXPECT_EQ(v.uv.x, v.position.x > 0 ? 1.0f : 0.0f);
    EXPECT_EQ(v.uv.y, v.position.y > 0 ? 0.0f : 1.0f);
  }
  EXPECT_EQ(box->boundsMax, glm::vec3(1, 2, 3));
}

TEST_F(Scene, BillboardAndOrientationCopies) {
  PositionCamera(0, 5, 0);
  PointCamera(10, 0, 10);
  SetObjectToCameraOrientation(1);
  EXPECT_EQ(ObjectAngleY(1), rt::engine().camera.angles.y);
  EXPECT_EQ(ObjectAngleX(1), rt::engine().camera.angles.x);
  MakeObjectCube(2, 1);
  RotateObject(2, 1, 2, 3);
  SetObjectToObjectOrientation(1, 2);
  EXPECT_EQ(ObjectAngleZ(1), 3);
}

}  // namespace
