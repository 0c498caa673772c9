// The terrain: height-map orientation and scale, the height under a point, the
// mesh the renderer and the collision system take, and a bad height map.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_files.h"
#include "engine/engine.h"
#include "tests/support/grey_bmp.h"
#include "runtime/core/engine_state.h"
#include "runtime/terrain/terrain_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using test_support::greyBmp;

std::string writeFile(const std::string& name, const Bytes& bytes) {
  const std::string path = test_support::tempFile("terrain_" + name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

class Terrain : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::startEngine();
    rt::setErrorHandler([this](rt::ErrorKind kind, const std::string& message) {
      errors.push_back(std::string(rt::errorCaption(kind)) + ": " + message);
    });
  }

  // Terrain 1 from a map given as rows, top row first.
  void build(int w, int h, const Bytes& values, glm::vec3 scale = {3, 0.6f, 3}, int bits = 8) {
    const std::string file = writeFile(std::to_string(bits) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".bmp",
                                       greyBmp(w, h, values, bits));
    SetupTerrain();
    MakeObjectTerrain(1);
    SetTerrainHeightmap(1, file);
    SetTerrainScale(1, scale.x, scale.y, scale.z);
    BuildTerrain(1);
  }

  std::vector<std::string> errors;
};

TEST_F(Terrain, TopRowOfThePictureIsTheLargestZInBothFormats) {
  // 3 x 2 pixels with distinct heights: each corner of the grid must read its own pixel.
  const Bytes values = {10, 20, 30,   // top row: z = 1 * sz
                        40, 50, 60};  // bottom row: z = 0
  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    rt::startEngine();
    build(3, 2, values, {2, 0.5f, 4}, bits);
    ASSERT_EQ(ObjectExist(1), 1);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col)
        EXPECT_FLOAT_EQ(GetTerrainGroundHeight(1, col * 2.0f, (1 - row) * 4.0f), values[row * 3 + col] * 0.5f)
            << "column " << col << ", row " << row;
  }
}

TEST_F(Terrain, HeightIsInterpolatedOnTheMeshsTwoTrianglesPerCell) {
  // One cell; only the corner at (x 1, z 1) is raised. The split from (0,0) to
  // (1,1) gives different heights from bilinear interpolation or the other diagonal.
  build(2, 2, {0, 100,   // top row: (0,1) (1,1)
               0, 0},
        {1, 1, 1});
  struct Case {
    float x, z, height;
  };
  const Case cases[] = {
      {0.75f, 0.25f, 25},  // below the diagonal: rises with z only
      {0.25f, 0.75f, 25},  // above it: rises with x only
      {0.5f, 0.5f, 50},    {1, 1, 100}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.9f, 0.1f, 10},
  };
  for (const Case& c : cases) EXPECT_NEAR(GetTerrainGroundHeight(1, c.x, c.z), c.height, 1e-4) << c.x << ", " << c.z;
}

TEST_F(Terrain, HeightAgreesWithTheBuiltMeshEverywhere) {
  // A stepped and sloped map: the ground the game reads must be the surface the
  // renderer draws (and the collision system is built from).
  const int w = 5, h = 4;
  Bytes values(w * h);
  for (int i = 0; i < w * h; ++i) values[i] = static_cast<std::uint8_t>((i % w < 2 ? 0 : 120) + 7 * (i / w) + 3 * i);
  build(w, h, values);
  const rt::Object* o = rt::engine().objects.find(1);
  ASSERT_TRUE(o && o->model);
  const rt::Mesh& mesh = o->model->meshes.at(0);
  int checked = 0;
  for (float x = 0.1f; x < 12; x += 0.37f)
    for (float z = 0.05f; z < 9; z += 0.41f) {
      for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                        c = mesh.vertices[mesh.indices[t + 2]].position;
        // Barycentric coordinates of (x, z) in the triangle's footprint.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        const float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        const float l3 = 1 - l1 - l2;
        if (l1 < 0 || l2 < 0 || l3 < 0) continue;
        EXPECT_NEAR(GetTerrainGroundHeight(1, x, z), l1 * a.y + l2 * b.y + l3 * c.y, 1e-3) << x << ", " << z;
        ++checked;
        break;
      }
    }
  EXPECT_GT(checked, 500);
}

TEST_F(Terrain, ZeroOutsideTheMapAndBeforeTheBuild) {
  MakeObjectTerrain(1);
  EXPECT_EQ(GetTerrainGroundHeight(1, 1, 1), 0.0f) << "made but not built";
  rt::startEngine();
  build(3, 3, Bytes(9, 50));  // 30 everywhere, x and z from 0 to 6
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, z, height;
  };
  const Case cases[] = {
      {0, 0, 30},     {6, 6, 30},       {6, 0, 30},    {3, 3, 30},   {-0.01f, 3, 0}, {3, -0.01f, 0},
      {6.01f, 3, 0},  {3, 6.01f, 0},    {-2600, 3, 0}, {nan, 3, 0},  {3, nan, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GetTerrainGroundHeight(1, c.x, c.z), c.height) << c.x << ", " << c.z;
  rt::engine().lastError = rt::ErrorCode::None;
  EXPECT_EQ(GetTerrainGroundHeight(2, 3, 3), 0.0f);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::NoSuchObject) << "terrain 2 was never made";
}

TEST_F(Terrain, BuildMakesOneTerrainObjectWithTheGridAndItsLook) {
  const int w = 4, h = 3;
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainTexture(1, 1, 2);
  SetTerrainLight(1, 1, -0.25f, 0, 1, 0.5f, 0.78f, 0.5f);
  SetTerrainHeightmap(1, writeFile("look.bmp", greyBmp(w, h, Bytes(w * h, 5), 8)));
  SetTerrainScale(1, 3, 0.6f, 3);
  BuildTerrain(1);
  const rt::Object* o = rt::engine().objects.find(1);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, rt::ObjectKind::Terrain);
  EXPECT_TRUE(o->visible);
  EXPECT_EQ(o->position, glm::vec3(0));
  ASSERT_EQ(o->model->limbs.size(), 1u);
  ASSERT_EQ(o->model->meshes.size(), 1u);
  const rt::Mesh& mesh = o->model->meshes[0];
  EXPECT_EQ(mesh.vertices.size(), std::size_t(w * h));
  EXPECT_EQ(mesh.indices.size(), std::size_t(6 * (w - 1) * (h - 1)));
  EXPECT_EQ(o->model->boundsMax, glm::vec3(9, 3, 6));
  // The base texture spans the map once, its top row at the largest z.
  for (const rt::Vertex& v : mesh.vertices) {
    EXPECT_NEAR(v.uv.x, v.position.x / 9, 1e-6);
    EXPECT_NEAR(v.uv.y, 1 - v.position.z / 6, 1e-6);
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0)) << "flat map";
  }
  // Faces are wound like every model's outside: clockwise seen from above.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                    c = mesh.vertices[mesh.indices[t + 2]].position;
    EXPECT_LT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3;
  }
  EXPECT_EQ(o->terrain.baseImage, 1);
  EXPECT_EQ(o->terrain.detailImage, 2);
  EXPECT_EQ(o->terrain.lightDirection, glm::vec3(1, -0.25f, 0));
  EXPECT_EQ(o->terrain.lightColour, glm::vec3(1, 0.5f, 0.78f));
  EXPECT_EQ(o->terrain.lightFactor, 0.5f);
  // Settings after the build reach the object too.
  SetTerrainTexture(1, 3, 4);
  EXPECT_EQ(rt::engine().objects.find(1)->terrain.baseImage, 3);
  const rt::TerrainState& state = rt::terrainSystem(rt::engine()).terrains.at(1);
  EXPECT_EQ(state.detailImage, 4);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Terrain, ABadHeightMapIsARuntimeErrorNamingTheFileAndMakesNoObject) {
  Bytes cut = greyBmp(4, 4, Bytes(16, 1), 8);
  cut.resize(cut.size() - 10);
  const std::string truncated = writeFile("truncated.bmp", cut);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"missing", test_support::tempFile("no such map.bmp")},
      {"not a picture", writeFile("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'})},
      {"truncated", truncated},
      {"one row", writeFile("row.bmp", greyBmp(5, 1, Bytes(5, 9), 24))},
      {"too wide to build", writeFile("wide.bmp", greyBmp(2049, 2, Bytes(2049 * 2, 9)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::startEngine();
    errors.clear();
    rt::setErrorHandler([this](rt::ErrorKind kind, const std::string& message) {
      errors.push_back(std::string(rt::errorCaption(kind)) + ": " + message);
    });
    SetupTerrain();
    MakeObjectTerrain(1);
    SetTerrainHeightmap(1, c.file);
    BuildTerrain(1);
    EXPECT_EQ(ObjectExist(1), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Runtime Error: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    EXPECT_EQ(GetTerrainGroundHeight(1, 1, 1), 0.0f);
  }
}

TEST_F(Terrain, MisusedNumbersAndScalesRecordACodeAndChangeNothing) {
  rt::Engine& e = rt::engine();
  SetTerrainHeightmap(7, "x.bmp");
  EXPECT_EQ(e.lastError, rt::ErrorCode::NoSuchObject) << "terrain 7 was never made";
  BuildTerrain(7);
  EXPECT_EQ(ObjectExist(7), 0);

  MakeObjectBox(1, 1, 1, 1);
  build(2, 2, Bytes(4, 10));
  EXPECT_EQ(e.lastError, rt::ErrorCode::NumberInUse);
  EXPECT_EQ(e.objects.find(1)->kind, rt::ObjectKind::Box) << "a used number keeps its object";

  rt::startEngine();
  MakeObjectTerrain(1);
  MakeObjectTerrain(1);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::NumberInUse);
  for (glm::vec3 bad : {glm::vec3(0, 1, 3), glm::vec3(3, 1, -3)}) {
    rt::engine().lastError = rt::ErrorCode::None;
    SetTerrainScale(1, bad.x, bad.y, bad.z);
    EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::BadArgument);
  }
  EXPECT_EQ(rt::terrainSystem(rt::engine()).terrains.at(1).scale, glm::vec3(1, 1, 1));
  UpdateTerrain();  // nothing to do headless, and harmless
}

}  // namespace
