// The stand-in models as the engine loads them: every model file the game
// names loads without a Runtime Error, and the facts the game's logic relies
// on hold (the heroine's limbs, the animation frames, the melee cone's reach).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/geometry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(VALDREN_BUILD_DIR) / "Assets";

// The game's own way of naming them.
std::string gamePath(const std::string& name) { return std::string(VALDREN_BUILD_DIR) + "/Assets//" + name; }

struct ModelFile {
  const char* name;
  int highestFrame;  // the highest animation frame the game plays or tests; 0 for a static model
};

// Every model file the game loads.
const ModelFile kModels[] = {
    {"tree elf MELEE.X", 2640},  {"creature.X", 564},       {"minotaur 1 MELEE.X", 2552},
    {"bandit1.x", 881},          {"dwarf2.x", 250},         {"dwarf1.x", 359},
    {"L-Knight-Idle.x", 30},     {"flame.X", 410},          {"swordanimated.x", 200},
    {"daggeranimated.x", 100},   {"targetring.X", 6000},    {"healspell.X", 200},
    {"shockwave.X", 3500},       {"fireball.X", 24},        {"meleecone.X", 0},
    {"dagger.x", 0},             {"shield.X", 0},           {"vines.X", 0},
    {"ngt.x", 0},                {"lootbag.X", 0},          {"wall.x", 0},
    {"wallCorner.x", 0},         {"gate to hell.3DS", 0},   {"trans.X", 0},
    {"deadknight.X", 0},         {"campfire.X", 0},         {"dungeonx.X", 0},
    {"Old_church2 (1).x", 0},    {"hut.X", 0},
};

class StandInModels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no stand-in assets in " << kAssets << " (build the assets target)";
    rt::startEngine();
    rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
  }
  void TearDown() override { rt::stopEngine(); }

  static const rt::Object& object(int n) { return *rt::engine().objects.find(n); }
  static std::size_t triangleCorners(int n) {
    std::vector<glm::vec3> corners;
    rt::collectTriangles(object(n), corners);
    return corners.size();
  }
};

TEST_F(StandInModels, EveryModelLoadsAndReachesItsHighestFrame) {
  int number = 1;
  for (const ModelFile& m : kModels) {
    SCOPED_TRACE(m.name);
    LoadObject(gamePath(m.name), number);
    ASSERT_EQ(ObjectExist(number), 1);
    const rt::Model& model = *object(number).model;
    EXPECT_FALSE(model.meshes.empty());
    EXPECT_GE(model.lastFrame, m.highestFrame);
    ++number;
  }
  for (const std::string& message : rt::engine().reported) ADD_FAILURE() << message;
}

TEST_F(StandInModels, TheHeroineHasTheLimbsTheGameUses) {
  LoadObject(gamePath("tree elf MELEE.X"), 1000);
  ASSERT_EQ(ObjectExist(1000), 1);
  const rt::Model& model = *object(1000).model;
  ASSERT_GE(model.limbs.size(), 38u);

  // Weapons ride on limbs 2 and 35, the shield on 37: all on the body, in
  // the idle pose as in the walk.
  std::vector<glm::mat4> pose;
  for (float frame : {209.0f, 300.0f})
    for (int limb : {2, 35, 37}) {
      model.pose(frame, pose);
      const glm::vec3 at(pose[limb][3]);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(at[axis], model.boundsMin[axis] - 1) << "limb " << limb << " at frame " << frame;
        EXPECT_LE(at[axis], model.boundsMax[axis] + 1) << "limb " << limb << " at frame " << frame;
      }
    }

  // Limb 3 is removed at spawn: it has geometry to lose, the mirror images
  // cloned afterwards lack it too, and the glue limbs keep their numbers.
  const std::size_t whole = triangleCorners(1000);
  rt::engine().lastError = rt::ErrorCode::None;
  RemoveLimb(1000, 3);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::None);
  EXPECT_LT(triangleCorners(1000), whole);
  CloneObject(1098, 1000);
  EXPECT_EQ(triangleCorners(1098), triangleCorners(1000));
  MakeObjectBox(1010, 1, 1, 1);
  for (int limb : {2, 35, 37}) GlueObjectToLimb(1010, 1098, limb);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::None);
}

TEST_F(StandInModels, TheMeleeConeReachesForwardAlongLocalX) {
  LoadObject(gamePath("meleecone.X"), 1001);
  ASSERT_EQ(ObjectExist(1001), 1);
  glm::vec3 lo, hi;
  ASSERT_TRUE(rt::modelBounds(object(1001), lo, hi));
  EXPECT_NEAR(hi.x, 28, 2);   // 7 world units at its 25 % scale
  EXPECT_GE(lo.x, -0.01f);    // nothing behind the heroine
  EXPECT_LE(lo.y, 0);         // down to the ground, where creature spheres sit
}

}  // namespace
