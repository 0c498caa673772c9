// The collision meshes' tree is Bullet's own, node for node. Built both ways
// over the ground, a model, a soup of odd triangles and the smallest meshes,
// the two trees match in every field a query reads, so every query answers as
// it did with Bullet's build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "runtime/collision/mesh_tree.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/geometry.h"
#include "tests/support/grey_bmp.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

// Reads the parts of a tree that only the tree itself may read.
struct Peek : btQuantizedBvh {
  // Bullet keeps these members protected. Naming them through the derived struct satisfies the
  // access rule, yet the resulting member pointer belongs to btQuantizedBvh, so it works on any
  // tree without casting it to a Peek.
  static const btVector3& aabbMin(const btQuantizedBvh& t) { return t.*(&Peek::m_bvhAabbMin); }
  static const btVector3& aabbMax(const btQuantizedBvh& t) { return t.*(&Peek::m_bvhAabbMax); }
  static const btVector3& quantization(const btQuantizedBvh& t) { return t.*(&Peek::m_bvhQuantization); }
  static int nodeCount(const btQuantizedBvh& t) { return t.*(&Peek::m_curNodeIndex); }
  static int headerCount(const btQuantizedBvh& t) { return t.*(&Peek::m_subtreeHeaderCount); }
  static const QuantizedNodeArray& nodes(const btQuantizedBvh& t) { return t.*(&Peek::m_quantizedContiguousNodes); }
  static const BvhSubtreeInfoArray& headers(const btQuantizedBvh& t) { return t.*(&Peek::m_SubtreeHeaders); }
};

// A triangle soup as the collision entries hand it to Bullet: indices 0, 1,
// 2, ... over the corners, in parts of at most `perPart` triangles.
struct Soup {
  // Corners must be declared before indices, whose size is taken from them during construction.
  // The mesh keeps raw pointers into both vectors, so neither may be resized afterwards, and the
  // soup must outlive any shape built on its mesh.
  std::vector<glm::vec3> corners;
  std::vector<int> indices;
  btTriangleIndexVertexArray mesh;

  Soup(std::vector<glm::vec3> c, std::size_t perPart) : corners(std::move(c)), indices(corners.size()) {
    std::iota(indices.begin(), indices.end(), 0);
    const std::size_t triangles = corners.size() / 3;
    // Splits 100000 triangles at 40000 a part into 40000, 40000 and 20000. A perPart of zero would
    // never advance.
    for (std::size_t first = 0; first < triangles; first += perPart) {
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(std::min(perPart, triangles - first));
      // Index values count over the whole soup, not from the part's start: the part beginning at
      // triangle 40000 starts with index 120000. That is why each part is given the full vertex
      // array.
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data() + 3 * first);
      // Bullet's index stride is the bytes from one triangle to the next, not from one index to
      // the next.
      part.m_triangleIndexStride = static_cast<int>(3 * sizeof(int));
      part.m_numVertices = static_cast<int>(corners.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(&corners[0].x);
      part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
      mesh.addIndexedMesh(part, PHY_INTEGER);
    }
  }
};

// Compares exactly, with no tolerance, since the claim is identity. The fourth float of a
// btVector3 is no coordinate and is left out.
void expectSameVector(const btVector3& a, const btVector3& b, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << what << " " << k;
}

void expectBulletsTree(const std::vector<glm::vec3>& corners, std::size_t perPart = 1u << 20) {
  // Each build gets a mesh of its own. The soups come first so that they are destroyed after the
  // shapes pointing into them; likewise the tree is declared before the shape that uses it.
  Soup bullets(corners, perPart), ours(corners, perPart);
  btBvhTriangleMeshShape expected(&bullets.mesh, true, true);
  std::unique_ptr<rt::MeshTree> tree;
  const std::unique_ptr<btBvhTriangleMeshShape> shape = rt::makeMeshShape(ours.mesh, ours.corners, tree);
  // A null tree means makeMeshShape fell back to Bullet, and there would be nothing of ours to
  // compare.
  ASSERT_TRUE(tree) << "left to Bullet's own build";
  ASSERT_EQ(shape->getOptimizedBvh(), tree.get());

  expectSameVector(shape->getLocalAabbMin(), expected.getLocalAabbMin(), "shape's bounds, min");
  expectSameVector(shape->getLocalAabbMax(), expected.getLocalAabbMax(), "shape's bounds, max");
  const btQuantizedBvh& a = *expected.getOptimizedBvh();
  const btQuantizedBvh& b = *tree;
  expectSameVector(Peek::aabbMin(b), Peek::aabbMin(a), "tree's bounds, min");
  expectSameVector(Peek::aabbMax(b), Peek::aabbMax(a), "tree's bounds, max");
  expectSameVector(Peek::quantization(b), Peek::quantization(a), "quantization");
  EXPECT_TRUE(tree->isQuantized());
  ASSERT_EQ(Peek::nodeCount(b), Peek::nodeCount(a));
  ASSERT_EQ(Peek::nodes(b).size(), Peek::nodes(a).size());
  // Two empty trees would pass the loop below without a single comparison.
  ASSERT_GT(Peek::nodeCount(a), 0);
  for (int i = 0; i < Peek::nodeCount(a); ++i) {
    const btQuantizedBvhNode& x = Peek::nodes(a)[i];
    const btQuantizedBvhNode& y = Peek::nodes(b)[i];
    ASSERT_EQ(std::memcmp(x.m_quantizedAabbMin, y.m_quantizedAabbMin, sizeof x.m_quantizedAabbMin), 0) << "node " << i;
    ASSERT_EQ(std::memcmp(x.m_quantizedAabbMax, y.m_quantizedAabbMax, sizeof x.m_quantizedAabbMax), 0) << "node " << i;
    // One int serves both kinds of node: a leaf packs its part and triangle numbers, an inner node
    // holds the negated count of nodes to skip. Equality therefore fixes the tree's layout and the
    // order of its triangles.
    ASSERT_EQ(x.m_escapeIndexOrTriangleIndex, y.m_escapeIndexOrTriangleIndex) << "node " << i;
  }
  ASSERT_EQ(Peek::headerCount(b), Peek::headerCount(a));
  ASSERT_EQ(Peek::headers(b).size(), Peek::headers(a).size());
  for (int i = 0; i < Peek::headers(a).size(); ++i) {
    const btBvhSubtreeInfo& x = Peek::headers(a)[i];
    const btBvhSubtreeInfo& y = Peek::headers(b)[i];
    // Fields are compared singly because the header also carries padding, which no query reads.
    ASSERT_EQ(std::memcmp(x.m_quantizedAabbMin, y.m_quantizedAabbMin, sizeof x.m_quantizedAabbMin), 0) << "header " << i;
    ASSERT_EQ(std::memcmp(x.m_quantizedAabbMax, y.m_quantizedAabbMax, sizeof x.m_quantizedAabbMax), 0) << "header " << i;
    ASSERT_EQ(x.m_rootNodeIndex, y.m_rootNodeIndex) << "header " << i;
    ASSERT_EQ(x.m_subtreeSize, y.m_subtreeSize) << "header " << i;
  }
}

// The ground the game stands on: the stand-in height map when there is one,
// else hills of the same size, as the terrain object's triangles.
std::vector<glm::vec3> groundCorners() {
  std::string map = std::string(VALDREN_BUILD_DIR) + "/Assets/map.bmp";
  if (!fs::exists(map)) {
    test_support::Bytes heights(256 * 256);
    // Column and row drive the two waves, and heights stay between 30 and 150, within a byte.
    for (int i = 0; i < 256 * 256; ++i) heights[i] = static_cast<std::uint8_t>(90 + 60 * std::sin(i % 256 * 0.05) * std::cos(i / 256 * 0.04));
    const test_support::Bytes bmp = test_support::greyBmp(256, 256, heights);
    map = test_support::tempFile("hills.bmp");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // terrain reads it.
    std::ofstream(map, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  }
  rt::startEngine();
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainHeightmap(1, map);
  SetTerrainScale(1, 3, 0.6f, 3);
  BuildTerrain(1);
  std::vector<glm::vec3> corners;
  // Copies the corners out while the engine still runs. If the object is missing the result is
  // empty, which the caller's size check catches.
  if (const rt::Object* o = rt::engine().objects.find(1)) rt::collectTriangles(*o, corners);
  rt::stopEngine();
  return corners;
}

TEST(MeshTree, IsBulletsTreeOverTheGroundInOneAndInSeveralParts) {
  const std::vector<glm::vec3> ground = groundCorners();
  // More than 100000 triangles also guarantees at least three parts at 40000 each.
  ASSERT_GT(ground.size(), 3u * 100000);
  expectBulletsTree(ground);
  expectBulletsTree(ground, 40000);
}

TEST(MeshTree, IsBulletsTreeOverAModelAndOverOddTriangles) {
  const std::string model = std::string(VALDREN_BUILD_DIR) + "/Assets/minotaur 1 MELEE.X";
  if (fs::exists(model)) {
    rt::startEngine();
    LoadObject(model, 1);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(rt::engine().objects.find(1));
    rt::collectTriangles(*rt::engine().objects.find(1), corners);
    rt::stopEngine();
    SCOPED_TRACE("model");
    expectBulletsTree(corners);
  }
  // Slivers, flat and point-like triangles, repeated corners, far-off ones.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> span(-500, 500), small(-0.001f, 0.001f);
  std::vector<glm::vec3> odd;
  for (int t = 0; t < 5000; ++t) {
    const glm::vec3 a(span(rng), span(rng), span(rng));
    switch (t % 5) {
      case 0: odd.insert(odd.end(), {a, a + glm::vec3(3, 1, 2), a + glm::vec3(-1, 4, 0)}); break;
      case 1: odd.insert(odd.end(), {a, a + glm::vec3(small(rng), 0, 0), a + glm::vec3(0, 0, small(rng))}); break;
      case 2: odd.insert(odd.end(), {a, a, a}); break;
      // A thousand identical triangles share one box, so no split by position can separate them.
      case 3: odd.insert(odd.end(), {glm::vec3(1, 2, 3), glm::vec3(1, 2, 3), glm::vec3(4, 2, 3)}); break;
      // Corners reach 5e8, stretching the tree's bounds to about 1e9 across. With 16-bit
      // quantization one step is then some 15000 units, so the ordinary triangles within 500 of
      // the origin collapse into very few steps.
      case 4: odd.insert(odd.end(), {a * 1e6f, a, -a}); break;
    }
  }
  {
    SCOPED_TRACE("odd");
    expectBulletsTree(odd);
  }
  const std::vector<glm::vec3> one = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // A tree of n triangles has 2n - 1 nodes, so these give 1, 3, 5 and 13, starting from a lone
  // leaf with no inner node.
  for (std::size_t triangles : {1, 2, 3, 7}) {
    SCOPED_TRACE(triangles);
    std::vector<glm::vec3> few;
    // Odd copies sit one unit higher, so with three or more triangles some coincide exactly.
    for (std::size_t t = 0; t < triangles; ++t)
      for (const glm::vec3& p : one) few.push_back(p + glm::vec3(0, float(t % 2), 0));
    expectBulletsTree(few);
  }
}

// What Bullet would meet as no plain number stays with Bullet's own build.
TEST(MeshTree, NaNAndHugeCornersAreLeftToBullet) {
  // The second value is finite, so a check for NaN or infinity alone would not turn it away.
  for (float bad : {std::nanf(""), 2e18f}) {
    Soup soup({{0, 0, 0}, {1, 0, 0}, {0, bad, 1}}, 100);
    std::unique_ptr<rt::MeshTree> tree;
    const auto shape = rt::makeMeshShape(soup.mesh, soup.corners, tree);
    // A null tree tells the caller that the shape uses Bullet's own build; the shape must still
    // come back with a tree inside it.
    EXPECT_FALSE(tree);
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->getOptimizedBvh());
  }
}

}  // namespace
