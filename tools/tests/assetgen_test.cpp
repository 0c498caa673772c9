// Tests of the stand-in asset generator: the height map's story geometry,
// the meshes' winding, the .x writer against Assimp, the characters'
// animation ranges, and the checker that guards the build step.
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset_set.h"
#include "check.h"
#include "generators.h"
#include "mesh.h"
#include "model.h"
#include "terrain.h"
#include "xfile.h"

namespace assetgen {
namespace {

// One generated set for the whole test program (generating takes a second).
const AssetSet& generated() {
  // Built on the first call and kept until the program ends, so tests share it and must treat it
  // as read-only.
  static const AssetSet set = generateAll();
  return set;
}

// at() throws for a path the generator didn't produce, so a misspelt name fails the test at once.
const Bytes& file(const std::string& path) { return generated().files().at(path); }

// Owns one Assimp import and releases it on destruction. Copying is disabled because two owners
// would release the same scene twice. A failed import leaves the pointer null, so tests check it
// before use.
struct Scene {
  const aiScene* s = nullptr;
  explicit Scene(const Bytes& b, const char* hint = "x") {
    // Data in memory has no file name, so the hint tells Assimp which format to try. The
    // left-handed conversion brings the numbers back to those written in the file, which lets
    // tests compare them directly.
    s = aiImportFileFromMemory(reinterpret_cast<const char*>(b.data()), unsigned(b.size()),
                               aiProcess_ConvertToLeftHanded | aiProcess_Triangulate, hint);
  }
  ~Scene() { aiReleaseImport(s); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
};

// ------------------------------------------------------------ the height map

const HeightMap& heightMap() {
  static const HeightMap m = buildHeightMap();
  return m;
}

TEST(Terrain, StoryPlacesStandAtTheHeightsTheirFixedPlacementsAssume) {
  struct Place {
    const char* what;
    double x, z, height;
  };
  const Place places[] = {
      {"start spawn", 176.7, 83.4, 16.8},     {"Thorin's start", 235, 111, 16.8},
      {"Thorin's waypoint 2", 274, 270, 16.8}, {"Thorin's waypoint 4", 358, 323, 16.8},
      {"dead knight", 502, 312, 17.4},        {"story bag", 501, 307, 17.4},
      {"camp fire", 507, 515, 3.0},           {"Sir Rothwell", 523, 532, 3.0},
      {"wake-up point", 483, 509, 3.0},       {"church", 511, 549, 3.0},
      {"wall corner 110", 439, 541, 3.0},     {"hut", 474, 512, 3.0},
      {"Rothgar", 109, 659, 16.8},            {"dwarf ally 9", 104, 666, 16.8},
      {"dwarf ally 8", 108, 649, 16.8},       {"Unknown Assailant", 153, 669, 16.8},
      {"first teleport point", 99, 655, 16.8}, {"second teleport point", 169, 671, 16.8},
      {"ambush trigger", 152, 704, 16.8},     {"cave entrance (near corner)", 664, 615, 15.0},
      {"cave entrance (far corner)", 677, 633, 15.0}, {"dungeon exit arrival", 660, 617, 15.0},
      {"gate", 701, 663, 15.0},               {"portal at the cave", 685, 632, 15.0},
  };
  // The heights are whole grey steps, for example 16.8 = 28 x 0.6. The tolerance is just over half
  // a step, so a place may be off by the rounding to grey but not by a full step.
  for (const Place& p : places)
    EXPECT_NEAR(heightMap().heightAt(p.x, p.z), p.height, 0.31) << p.what;
  // Templates and effects left at the world origin are buried.
  EXPECT_GE(heightMap().heightAt(0, 0), 12.0);
}

TEST(Terrain, PlayAreasHaveNoBumps) {
  struct Area {
    const char* what;
    double x, z, radius;
  };
  const Area areas[] = {{"start meadow", 205, 97, 45}, {"outpost", 505, 520, 75}, {"clearing", 138, 660, 38},
                        {"cave mouth", 675, 628, 30}, {"dead-knight rise", 502, 312, 30}};
  for (const Area& a : areas) {
    // Takes the steepest spot in the circle, adding the height change over one unit in x to that
    // in z. One grey step across a 3-unit cell is 0.6 / 3 = 0.2 per unit, so the limit below
    // stands for a single step in one direction.
    double worst = 0;
    for (double z = a.z - a.radius; z <= a.z + a.radius; z += 1)
      for (double x = a.x - a.radius; x <= a.x + a.radius; x += 1)
        if (std::hypot(x - a.x, z - a.z) <= a.radius)
          worst = std::max(worst, std::fabs(heightMap().heightAt(x + 1, z) - heightMap().heightAt(x, z)) +
                                      std::fabs(heightMap().heightAt(x, z + 1) - heightMap().heightAt(x, z)));
    EXPECT_LE(worst, 0.2) << a.what;
  }
}

// Where the heroine can walk, on a one-unit grid: inside the outer walls and
// below height 18 (below it she stands on the terrain whatever the slope;
// above it the steep ridges stop her).
std::vector<bool> reachable(const std::function<bool(double, double)>& blocked) {
  // Grid points 0 to 765 include both edges of the map. A point is stored at z * 766 + x, and
  // callers must index the result the same way.
  const int n = 766;
  std::vector<bool> seen(std::size_t(n) * n, false);
  // The start is the spawn point, (176.7, 83.4), rounded to the grid. It is marked without being
  // tested against the height limit or the blocking function.
  std::vector<int> queue{83 * n + 177};
  seen[std::size_t(queue[0])] = true;
  // Breadth-first search in which the vector is both queue and history. It grows during the loop,
  // so the position is copied out first and the loop goes by index; iterators would break when the
  // vector reallocates.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    int x = queue[i] % n, z = queue[i] / n;
    // Steps go along the axes only, so the search can't slip diagonally between two blocked
    // points.
    const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : step) {
      int nx = x + d[0], nz = z + d[1];
      // This test must come before the index is computed: it stands for the outer walls and also
      // keeps the index inside the grid.
      if (nx < 16 || nx > 744 || nz < 43 || nz > 752) continue;
      std::size_t k = std::size_t(nz) * n + nx;
      if (seen[k] || heightMap().heightAt(nx, nz) >= 18 || blocked(nx, nz)) continue;
      // Points are marked when queued, not when visited, so none enters the queue twice and the
      // search ends.
      seen[k] = true;
      queue.push_back(int(k));
    }
  }
  return seen;
}

// Floods the map three times: freely, with the trigger box blocked, and with the ambush wall
// standing. If the clearing is reached in the first run but not in the second, every route to it
// on this grid crosses the trigger.
TEST(Terrain, TheClearingIsReachedOnlyThroughTheAmbushTrigger) {
  auto at = [](const std::vector<bool>& r, int x, int z) { return bool(r[std::size_t(z) * 766 + x]); };
  auto none = [](double, double) { return false; };
  auto trigger = [](double x, double z) { return x >= 134 && x <= 170 && z >= 702 && z <= 706; };
  auto ambushWall = [](double x, double z) {
    // The '3b' box, 3 thick, from (167, 734) to (193, 692).
    double ax = 167, az = 734, dx = 26, dz = -42;
    // Projects the point onto the wall's centre line, with t from 0 at one end to 1 at the other.
    // (180, 713) gives (338 + 882) / 2440 = 0.5 at distance 0, so it is blocked. The limit of 1.5
    // is half the thickness.
    double t = ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz);
    return t >= 0 && t <= 1 && std::hypot(ax + t * dx - x, az + t * dz - z) <= 1.5;
  };
  const auto open = reachable(none), noTrigger = reachable(trigger), walled = reachable(ambushWall);
  struct Place {
    const char* what;
    int x, z;
  };
  for (Place p : {Place{"Thorin's waypoint 3", 308, 309}, {"dead knight", 502, 312}, {"outpost", 483, 509},
                  {"cave entrance", 670, 624}, {"juvenile lizards", 382, 698}, {"roaming lizard", 619, 643}}) {
    EXPECT_TRUE(at(open, p.x, p.z)) << p.what;
    // These places must stay reachable with the trigger blocked; otherwise the player would have
    // to set off the ambush to get on with the story elsewhere.
    EXPECT_TRUE(at(noTrigger, p.x, p.z)) << p.what;
  }
  EXPECT_TRUE(at(open, 109, 659)) << "Rothgar's clearing";
  EXPECT_FALSE(at(noTrigger, 109, 659)) << "a way into the clearing avoids the trigger";
  EXPECT_FALSE(at(walled, 109, 659)) << "the ambush wall does not close the way back";
}

// ------------------------------------------------------------ meshes

TEST(Mesh, EveryShapeFacesOutwardWithNormalsAlongItsWinding) {
  const std::pair<const char*, Mesh> shapes[] = {
      {"box", box({-1, 0, -2}, {3, 1, 2})},
      {"frustum", frustum(2, 0.5, 0, 3, 9)},
      {"ellipsoid", ellipsoid({1, 2, 3}, {1, 2, 3}, 6, 9)},
      {"prism", prism({{0, 0}, {28, 12}, {28, -12}}, -4, 16)},
      {"reversed prism", prism({{28, -12}, {28, 12}, {0, 0}}, -4, 16)},
      {"pyramid", pyramid(2, 0, 3)},
      {"square torus", squareTorus(5, 1, 0.5, 12)},
      {"disc", disc(8, 1, 16)},
      {"slab", slabXY({{0, -1}, {0, 1.5}, {5, 4.5}}, 0.8)},
      {"turned box", transformed(box({0, 0, 0}, {1, 2, 3}), {4, 0, 0}, {30, 60, 90})},
  };
  Mesh mirrored;
  // Scaling x by -1 turns triangles inside out unless append reverses their winding, which is what
  // this mesh checks.
  mirrored.append(box({0, 0, 0}, {1, 2, 3}), Mat4::scaling({-1, 1, 1}));
  auto check = [](const char* what, const Mesh& m) {
    // The volume is positive when the surface as a whole faces outward. The loop then compares
    // each triangle's winding with the stored normal of its first corner; a triangle without area
    // gives 0 and fails too.
    EXPECT_GT(signedVolume(m), 0) << what;
    for (const auto& t : m.triangles) {
      Vec3 a = m.vertices[t[0]].p, b = m.vertices[t[1]].p, c = m.vertices[t[2]].p;
      EXPECT_GT(dot(cross(b - a, c - a), m.vertices[t[0]].n), 0) << what;
    }
  };
  for (const auto& [what, m] : shapes) check(what, m);
  check("mesh appended through a mirroring transform", mirrored);
}

// ------------------------------------------------------------ the .x writer

TEST(XFile, RealNumbersAlwaysCarryADecimalPoint) {
  // Assimp reads "1,0" in a list of reals as the single number 1.0.
  for (double v : {0.0, 1.0, -1.0, 12.0, 1e-9, -1e-9, 0.5, -2640.0})
    EXPECT_NE(formatReal(v).find('.'), std::string::npos) << v;
  EXPECT_EQ(formatReal(-1e-9), "0.000000");
}

// Sends a small model through the writer and back through Assimp. Hand sits below Arm and has no
// mesh, so the test also covers a deeper level and an empty frame.
TEST(XFile, AssimpReadsLimbsInFileOrderAndMatrixKeysAsWritten) {
  Model m;
  m.name = "probe";
  int root = m.addLimb("Root", -1, Mat4::translation({0, 10, 0}), box({-1, -1, -1}, {1, 1, 1}),
                       {colourMaterial("Red", 255, 0, 0, "probe.dds")});
  int arm = m.addLimb("Arm", root, Mat4::translation({5, 0, 0}), box({0, 0, 0}, {1, 2, 1}), {colourMaterial("Green", 0, 255, 0)});
  m.addLimb("Hand", arm, Mat4::translation({0, -3, 0}), {}, {});
  m.addLimb("Leg", root, Mat4::translation({0, -5, 2}), box({0, 0, 0}, {1, 1, 1}), {colourMaterial("Blue", 0, 0, 255)});
  Animation a;
  a.times = {0, 7, 2640};
  // The middle key turns the arm by 30 degrees and lifts it from y = 0 to 1, so that a lost
  // rotation or translation shows up below.
  a.tracks.push_back({arm, {m.limbs[1].rest, Mat4::rotationX(30) * Mat4::translation({5, 1, 0}), m.limbs[1].rest}});
  m.animation = a;
  Scene s(writeXFile(m));
  ASSERT_NE(s.s, nullptr) << aiGetErrorString();

  std::vector<std::string> order;
  // Visits a node before its children, the same order in which the writer lays out limbs.
  std::function<void(const aiNode*)> walk = [&](const aiNode* n) {
    order.push_back(n->mName.C_Str());
    for (unsigned i = 0; i < n->mNumChildren; ++i) walk(n->mChildren[i]);
  };
  walk(s.s->mRootNode);
  EXPECT_EQ(order, (std::vector<std::string>{"Root", "Arm", "Hand", "Leg"}));
  // The file's own left-handed numbers: the root stands 10 up, the leg 2 forward.
  EXPECT_FLOAT_EQ(s.s->mRootNode->mTransformation.b4, 10);
  // Assimp keeps the translation in the fourth column, so b4 is y and c4 is z. Child 1 of the root
  // is Leg, since Hand belongs to Arm.
  EXPECT_FLOAT_EQ(s.s->mRootNode->mChildren[1]->mTransformation.c4, 2);

  ASSERT_EQ(s.s->mNumAnimations, 1u);
  const aiNodeAnim* ch = s.s->mAnimations[0]->mChannels[0];
  EXPECT_STREQ(ch->mNodeName.C_Str(), "Arm");
  ASSERT_EQ(ch->mNumRotationKeys, 3u);
  // Key times must come back as the frame numbers written, not converted to seconds.
  EXPECT_EQ(ch->mRotationKeys[1].mTime, 7);
  EXPECT_EQ(ch->mRotationKeys[2].mTime, 2640);
  EXPECT_FLOAT_EQ(ch->mPositionKeys[1].mValue.y, 1);
  // RotX(30) as written, not inverted: +Y turns toward +Z.
  aiVector3D up = aiMatrix3x3(ch->mRotationKeys[1].mValue.GetMatrix()) * aiVector3D(0, 1, 0);
  // The expected value is +0.5; an inverted rotation would give -0.5.
  EXPECT_NEAR(up.z, std::sin(radians(30)), 1e-5);
}

TEST(Model, LimbsMustBeAddedInFileOrder) {
  Model m;
  m.name = "order";
  int root = m.addLimb("Root", -1, {}, {}, {});
  int a = m.addLimb("A", root, {}, {}, {});
  m.addLimb("A1", a, {}, {}, {});
  m.addLimb("B", root, {}, {}, {});
  // A's subtree is closed once B follows it.
  EXPECT_THROW(m.addLimb("A2", a, {}, {}, {}), std::logic_error);
  // The file may hold just one top-level frame, so a second limb without a parent is refused.
  EXPECT_THROW(m.addLimb("Second root", -1, {}, {}, {}), std::logic_error);
  // Animations refer to limbs by name, so a repeated name would make the target ambiguous.
  EXPECT_THROW(m.addLimb("B", root, {}, {}, {}), std::logic_error);
  EXPECT_THROW(m.addLimb("C", root, {}, box({0, 0, 0}, {1, 1, 1}), {}), std::logic_error) << "mesh without material";
}

// ------------------------------------------------------------ animation

// Global transforms of every node at key time t (our files key every
// animated limb at the same times, so t must be one of them).
std::map<const aiNode*, aiMatrix4x4> poseAt(const aiScene* s, double t) {
  // Works in two passes: first collects the local matrices keyed at t by node name, then walks the
  // tree and multiplies them down from the root. If t isn't a key time, no entry is found and the
  // result is the rest pose.
  std::map<std::string, aiMatrix4x4> local;
  const aiAnimation* a = s->mAnimations[0];
  for (unsigned c = 0; c < a->mNumChannels; ++c) {
    const aiNodeAnim* ch = a->mChannels[c];
    for (unsigned k = 0; k < ch->mNumRotationKeys; ++k)
      if (ch->mRotationKeys[k].mTime == t) {
        // One index serves scaling, rotation and position, which holds because each matrix key
        // yields one of each. Times are whole frame numbers, so comparing them with == is exact.
        aiMatrix4x4 m(ch->mScalingKeys[k].mValue, ch->mRotationKeys[k].mValue, ch->mPositionKeys[k].mValue);
        local[ch->mNodeName.C_Str()] = m;
      }
  }
  std::map<const aiNode*, aiMatrix4x4> global;
  std::function<void(const aiNode*, aiMatrix4x4)> walk = [&](const aiNode* n, aiMatrix4x4 parent) {
    auto it = local.find(n->mName.C_Str());
    // Nodes without a key keep the transform from their frame. The parent goes on the left because
    // Assimp's matrices act on column vectors.
    aiMatrix4x4 g = parent * (it == local.end() ? n->mTransformation : it->second);
    global[n] = g;
    for (unsigned i = 0; i < n->mNumChildren; ++i) walk(n->mChildren[i], g);
  };
  walk(s->mRootNode, aiMatrix4x4());
  return global;
}

// All mesh vertices of the model posed at key time t.
std::vector<aiVector3D> verticesAt(const aiScene* s, double t) {
  std::vector<aiVector3D> out;
  // The map is ordered by node address, so two calls on the same scene list the vertices in the
  // same order. Comparing poses relies on that; vertices from different scenes don't line up.
  for (const auto& [node, g] : poseAt(s, t))
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const aiMesh* m = s->mMeshes[node->mMeshes[i]];
      for (unsigned v = 0; v < m->mNumVertices; ++v) out.push_back(g * m->mVertices[v]);
    }
  return out;
}

// Compares vertices pairwise by position in the list, so both must come from the same scene. b
// must be at least as long as a.
double largestMove(const std::vector<aiVector3D>& a, const std::vector<aiVector3D>& b) {
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, double((a[i] - b[i]).Length()));
  return worst;
}

// Length of the bounding box's diagonal, used as a measure of size so that limits scale with the
// model.
double extent(const std::vector<aiVector3D>& v) {
  aiVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  for (const auto& p : v) {
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
  }
  return (hi - lo).Length();
}

double top(const std::vector<aiVector3D>& v) {
  double y = -1e9;
  for (const auto& p : v) y = std::max(y, double(p.y));
  return y;
}

// For each range, checks that keys lie exactly on its ends, that the model visibly moves in
// between and, for loops, that the last pose matches the first.
TEST(Animation, EveryRangeTheGameUsesMovesAndItsLoopsCloseUp) {
  struct Range {
    const char* model;
    int first, last;
    bool loops;
  };
  const Range ranges[] = {
      {"tree elf MELEE.X", 190, 210, false},  {"tree elf MELEE.X", 209, 232, true},
      {"tree elf MELEE.X", 235, 259, true},   {"tree elf MELEE.X", 260, 279, true},
      {"tree elf MELEE.X", 280, 299, true},   {"tree elf MELEE.X", 300, 318, true},
      {"tree elf MELEE.X", 319, 355, false},  {"tree elf MELEE.X", 2523, 2552, false},
      {"tree elf MELEE.X", 2580, 2607, false}, {"tree elf MELEE.X", 2608, 2640, false},
      {"creature.X", 0, 122, true},           {"creature.X", 150, 210, true},
      {"creature.X", 240, 331, true},         {"minotaur 1 MELEE.X", 209, 232, true},
      {"minotaur 1 MELEE.X", 235, 259, true}, {"minotaur 1 MELEE.X", 300, 318, true},
      {"minotaur 1 MELEE.X", 2523, 2552, true}, {"bandit1.x", 19, 41, true},
      {"bandit1.x", 42, 61, true},            {"bandit1.x", 130, 207, true},
      {"bandit1.x", 377, 500, true},          {"bandit1.x", 852, 881, false},
      {"dwarf2.x", 1, 13, true},              {"dwarf2.x", 15, 25, true},
      {"dwarf2.x", 74, 109, true},            {"dwarf2.x", 111, 191, false},
      {"dwarf1.x", 1, 13, true},              {"dwarf1.x", 15, 25, true},
      {"dwarf1.x", 74, 109, true},            {"dwarf1.x", 291, 359, true},
      {"L-Knight-Idle.x", 0, 30, true},       {"flame.X", 0, 410, true},
      {"swordanimated.x", 0, 150, true},      {"daggeranimated.x", 0, 90, true},
      {"targetring.X", 1200, 6000, true},     {"healspell.X", 0, 200, true},
      {"fireball.X", 1, 24, true},            {"shockwave.X", 0, 3400, false},
  };
  std::map<std::string, std::unique_ptr<Scene>> scenes;
  for (const Range& r : ranges) {
    auto& scene = scenes[r.model];
    // Several ranges share a model, so each file is imported once and kept for the rest of the
    // test.
    if (!scene) scene = std::make_unique<Scene>(file(r.model));
    ASSERT_NE(scene->s, nullptr) << r.model;
    // The first channel stands for all, because the writer gives every track the same key times.
    const aiNodeAnim* root = scene->s->mAnimations[0]->mChannels[0];
    std::vector<double> inside;
    for (unsigned k = 0; k < root->mNumRotationKeys; ++k)
      if (root->mRotationKeys[k].mTime >= r.first && root->mRotationKeys[k].mTime <= r.last)
        inside.push_back(root->mRotationKeys[k].mTime);
    // A loop's first and last poses are alike, so at least one key in between is needed to show
    // movement.
    ASSERT_GE(inside.size(), 3u) << r.model << " " << r.first;
    // Both ends must be keys, since poses can be taken at exact key times only.
    ASSERT_EQ(inside.front(), r.first) << r.model;
    ASSERT_EQ(inside.back(), r.last) << r.model;
    auto start = verticesAt(scene->s, r.first);
    double size = extent(start), moved = 0;
    for (double t : inside) moved = std::max(moved, largestMove(start, verticesAt(scene->s, t)));
    // With a diagonal of 50 units, some vertex has to move more than 1.5, while a loop has to
    // close to within 0.05.
    EXPECT_GT(moved, 0.03 * size) << r.model << " " << r.first << "-" << r.last << " hardly moves";
    if (r.loops) {
      EXPECT_LT(largestMove(start, verticesAt(scene->s, r.last)), 1e-3 * size)
          << r.model << " " << r.first << "-" << r.last << " jumps where it loops";
    }
  }
}

TEST(Animation, DeathsEndLyingOnTheGround) {
  const std::pair<const char*, int> deaths[] = {{"tree elf MELEE.X", 19}, {"minotaur 1 MELEE.X", 19},
                                                {"bandit1.x", 825},       {"dwarf2.x", 250},
                                                {"dwarf1.x", 250},        {"creature.X", 564}};
  // Frame 0 serves as the standing pose and the listed frame as the end of the death. For a model
  // 40 units tall, the body's highest point must end below 18 and its lowest above -4.
  for (auto [model, last] : deaths) {
    Scene s(file(model));
    ASSERT_NE(s.s, nullptr) << model;
    auto standing = verticesAt(s.s, 0), lying = verticesAt(s.s, last);
    double low = 1e9;
    for (const auto& p : lying) low = std::min(low, double(p.y));
    EXPECT_LT(top(lying), 0.45 * top(standing)) << model;
    EXPECT_GT(low, -0.1 * top(standing)) << model << " sinks into the ground";
  }
}

// ------------------------------------------------------------ the build step

TEST(Generator, WritesTheSameBytesEveryRun) {
  // Compares a fresh run with the shared set; state left over from the first run, or an unseeded
  // random draw, would show up as a difference.
  EXPECT_EQ(generateAll().files(), generated().files());
}

TEST(Check, ReportsMissingStrayAndDamagedFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test programs running at the same time out of each other's folders.
  // Anything left under the same name is cleared first, as it would count as stray files.
  fs::path dir = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string error;
  ASSERT_TRUE(generated().writeTo(dir.string(), &error)) << error;
  // The untouched set must give no problems; otherwise the later findings would prove nothing.
  EXPECT_TRUE(checkAssets(dir.string()).empty());

  auto mentions = [](const std::vector<std::string>& problems, const std::string& what) {
    // find(...) == 0 means the message starts with the text, so the file name has to come first.
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(what) == 0; });
  };
  fs::remove(dir / "sounds/step.wav");
  // Needs a case-sensitive file system, where this is a second file beside the real model and not
  // an overwrite of it.
  std::ofstream(dir / "Tree elf MELEE.X") << "xof 0303txt 0032\n";  // wrong case: not a name the game reads
  auto problems = checkAssets(dir.string());
  EXPECT_TRUE(mentions(problems, "sounds/step.wav: missing"));
  EXPECT_TRUE(mentions(problems, "Tree elf MELEE.X: not a file the game reads"));

  ASSERT_TRUE(generated().writeTo(dir.string(), &error)) << error;
  // The set is written again to restore the missing sound, but the stray file isn't part of it and
  // is deleted by hand.
  fs::remove(dir / "Tree elf MELEE.X");
  {
    // A truncated sound and a shortened model.
    Bytes wav = file("sounds/bandit/kick.wav");
    // At 200 bytes the header survives and still announces the full data length, so the checker
    // has to compare it with what is there.
    wav.resize(200);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // checker reads them.
    std::ofstream(dir / "sounds/bandit/kick.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), 200);
    std::ofstream(dir / "fireball.X") << "xof 0303txt 0032\nFrame Fireball {\n}\n";
  }
  problems = checkAssets(dir.string());
  EXPECT_TRUE(mentions(problems, "sounds/bandit/kick.wav: data length"));
  // Accepts any complaint about this file, since a frame without mesh or animation can be faulted
  // in more than one way.
  EXPECT_TRUE(mentions(problems, "fireball.X:"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace assetgen
