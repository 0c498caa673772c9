// Model files: limbs, meshes, materials and keyframe animation from .x and
// .3ds files, the limb and glue rules of objects made from them, and damaged
// files.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/geometry.h"
#include "runtime/scene/model_loader.h"
#include "runtime/scene/transform.h"

// Assimp's readers leak the scene they were building when a file turns out to
// be damaged (the .x reader parses in a constructor that throws). That is
// theirs, small and once per failed load; our own leaks still count.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
#endif
#endif

namespace {

namespace fs = std::filesystem;

// --- fixtures --------------------------------------------------------------------

// A D3DX row-vector matrix that moves by (x, y, z), as a FrameTransformMatrix body.
std::string moved(float x, float y, float z) {
  char s[200];
  std::snprintf(s, sizeof s,
                "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
                "0.000000,0.000000,1.000000,0.000000,%f,%f,%f,1.000000;;",
                x, y, z);
  return s;
}

std::string frameMatrix(float x, float y, float z) { return "FrameTransformMatrix { " + moved(x, y, z) + " }\n"; }

std::string triangle(const char* a, const char* b, const char* c) {
  return std::string("Mesh { 3; ") + a + ";, " + b + ";, " + c + ";; 1; 3;0,1,2;; }\n";
}

// A body (limb 0) with an arm (1) carrying a hand (2) and a leg (3), and a
// tail (4) as a second top-level frame. The arm turns about Y: 0 at frame 0,
// 90 degrees at 10, 180 at 20 (matrix keys, rotation then the arm's offset).
std::string figureX() {
  return "xof 0303txt 0032\n"
         "// a small figure\n"
         "Material Bark {\n"
         " 0.800000;0.400000;0.200000;1.000000;;\n"
         " 5.000000;\n"
         " 0.000000;0.000000;0.000000;;\n"
         " 0.000000;0.000000;0.000000;;\n"
         " TextureFilename { \"skins\\\\bark.png\"; }\n"
         "}\n"
         "Frame Body {\n" +
         frameMatrix(0, 0, 0) +
         " Mesh BodyMesh {\n"
         "  4; -1.0;0.0;-1.0;, 1.0;0.0;-1.0;, 1.0;2.0;-1.0;, -1.0;2.0;-1.0;;\n"
         "  1; 4;0,1,2,3;;\n"
         "  MeshMaterialList { 1; 1; 0;; { Bark } }\n"
         " }\n"
         " Frame Arm {\n" +
         frameMatrix(0, 2, 0) + triangle("0.0;0.0;0.0", "0.0;0.0;3.0", "0.0;0.2;0.0") +
         "  Frame Hand {\n" + frameMatrix(0, 0, 3) + triangle("0.0;0.0;0.0", "0.5;0.0;0.0", "0.0;0.5;0.0") +
         "  }\n"
         " }\n"
         " Frame Leg {\n" +
         frameMatrix(0.5f, 0, 0) + triangle("0.0;0.0;0.0", "0.0;-2.0;0.0", "0.2;0.0;0.0") +
         " }\n"
         "}\n"
         "Frame Tail {\n" +
         frameMatrix(0, 1, -1) + triangle("0.0;0.0;0.0", "0.0;0.0;-1.5", "0.0;0.2;0.0") +
         "}\n"
         "AnimationSet Swing {\n"
         " Animation {\n"
         "  { Arm }\n"
         "  AnimationKey { 4; 3;\n"
         "   0;16;1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,2.0,0.0,1.0;;,\n"
         "   10;16;0.0,0.0,-1.0,0.0,0.0,1.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,2.0,0.0,1.0;;,\n"
         "   20;16;-1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,-1.0,0.0,0.0,2.0,0.0,1.0;;;\n"
         "  }\n"
         " }\n"
         "}\n";
}

enum : int { kBody, kArm, kHand, kLeg, kTail };

// The same figure as a binary .x token stream (one frame and its mesh).
struct BinaryX {
  std::string s = "xof 0303bin 0032";
  void word(std::uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
  void dword(std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
  void name(const std::string& n) {
    word(1);
    dword(static_cast<std::uint32_t>(n.size()));
    s += n;
  }
  void open() { word(0x0a); }
  void close() { word(0x0b); }
  void ints(std::initializer_list<std::uint32_t> v) {
    word(6);
    dword(static_cast<std::uint32_t>(v.size()));
    for (auto x : v) dword(x);
  }
  void floats(std::initializer_list<float> v) {
    word(7);
    dword(static_cast<std::uint32_t>(v.size()));
    for (float x : v) s.append(reinterpret_cast<const char*>(&x), 4);
  }
};

std::string binaryX(std::uint32_t thirdIndex) {
  BinaryX b;
  b.name("Frame");
  b.name("Root");
  b.open();
  b.name("FrameTransformMatrix");
  b.open();
  b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1});
  b.close();
  b.name("Mesh");
  b.open();
  b.ints({3});
  b.floats({0, 0, 0, 0, 0, 1, 0, 1, 0});
  b.ints({1, 3, 0, 1, thirdIndex});
  b.close();
  b.close();
  return b.s;
}

// A compressed .x file: `header` ("xof 0303tzip0032" or "...bzip0032"), six
// bytes the readers skip, then MSZIP blocks (a 16-bit length, "CK", raw
// deflate data), each block of the body deflated with the one before as its
// dictionary.
std::string mszip(const std::string& header, const std::string& body, std::size_t block = 32768) {
  std::string out = header + std::string(6, '\0');
  for (std::size_t at = 0; at < body.size(); at += block) {
    const std::string in = body.substr(at, block);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (at > 0) {
      const std::string before = body.substr(at - block, block);
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(before.data()), static_cast<uInt>(before.size()));
    }
    std::string packed(deflateBound(&z, in.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);
    const auto length = static_cast<std::uint16_t>(packed.size());
    out.append(reinterpret_cast<const char*>(&length), 2);
    out += "CK" + packed;
  }
  return out;
}

// 3D Studio chunks: id, size (header included), payload.
std::string chunk(std::uint16_t id, const std::string& payload) {
  std::string c(6, '\0');
  const auto size = static_cast<std::uint32_t>(payload.size() + 6);
  std::memcpy(&c[0], &id, 2);
  std::memcpy(&c[2], &size, 4);
  return c + payload;
}

template <class T>
std::string bytesOf(std::initializer_list<T> values) {
  std::string s;
  for (T v : values) s.append(reinterpret_cast<const char*>(&v), sizeof v);
  return s;
}

std::string cstr(const char* s) { return std::string(s, std::strlen(s) + 1); }

// Two objects, Z up: "Gate" (material "Stone": orange, rock003.bmp), 2 high,
// and "Pillar" without a material.
std::string gate3ds() {
  const std::string vertices =
      chunk(0x4110, bytesOf<std::uint16_t>({3}) + bytesOf<float>({0, 0, 0, 1, 0, 0, 0, 0, 2}));
  const std::string matrix = chunk(0x4160, bytesOf<float>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
  const std::string faces = bytesOf<std::uint16_t>({1, 0, 1, 2, 0});
  const std::string gate =
      chunk(0x4000, cstr("Gate") +
                        chunk(0x4100, vertices +
                                          chunk(0x4120, faces + chunk(0x4130, cstr("Stone") +
                                                                                  bytesOf<std::uint16_t>({1, 0}))) +
                                          matrix));
  const std::string pillar = chunk(0x4000, cstr("Pillar") + chunk(0x4100, vertices + chunk(0x4120, faces) + matrix));
  const std::string stone =
      chunk(0xAFFF, chunk(0xA000, cstr("Stone")) + chunk(0xA020, chunk(0x0011, std::string("\xff\x80\x00", 3))) +
                        chunk(0xA200, chunk(0xA300, cstr("rock003.bmp"))));
  const std::string edit = chunk(0x3D3D, chunk(0x3D3E, bytesOf<std::uint32_t>({3})) + stone + gate + pillar);
  return chunk(0x4D4D, chunk(0x0002, bytesOf<std::uint32_t>({3})) + edit);
}

// The gate with a keyframer: a node for each object (the pillar under the
// gate) and on the gate a position track that claims `keys` keys and holds one.
std::string gateWithKeyframer(std::uint32_t keys) {
  auto node = [](const char* name, std::int16_t parent, const std::string& tracks) {
    return chunk(0xB002, chunk(0xB010, cstr(name) + bytesOf<std::int16_t>({0, 0, parent})) + tracks);
  };
  const std::string position =
      chunk(0xB020, std::string(10, '\0') + bytesOf<std::uint32_t>({keys}) + bytesOf<std::uint32_t>({0}) +
                        bytesOf<std::uint16_t>({0}) + bytesOf<float>({0, 0, 0}));
  const std::string gate = gate3ds();
  return chunk(0x4D4D, gate.substr(6) + chunk(0xB000, node("Gate", -1, position) + node("Pillar", 0, "")));
}

class Models : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("valdren-models-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir_);
    rt::startEngine();
    rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
  }
  void TearDown() override {
    rt::stopEngine();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::shared_ptr<rt::Model> load(const std::string& name, const std::string& bytes) {
    std::string why;
    auto model = rt::loadModelFile(write(name, bytes), &why);
    EXPECT_TRUE(model) << name << ": " << why;
    return model;
  }

  fs::path dir_;
};

glm::vec3 apply(const glm::mat4& m, glm::vec3 p, float w = 1) { return glm::vec3(m * glm::vec4(p, w)); }

void expectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

// --- structure ---------------------------------------------------------------------

TEST_F(Models, LimbsAreTheFramesInFileOrderWithTheirMeshesAndMaterials) {
  auto m = load("figure.x", figureX());
  ASSERT_TRUE(m);
  const std::vector<std::string> names = {"Body", "Arm", "Hand", "Leg", "Tail"};
  const std::vector<int> parents = {-1, kBody, kArm, kBody, -1};
  ASSERT_EQ(m->limbs.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(m->limbs[i].name, names[i]);
    EXPECT_EQ(m->limbs[i].parent, parents[i]) << names[i];
  }
  // One mesh per frame, on its frame's limb, in that limb's own space.
  ASSERT_EQ(m->meshes.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m->meshes[i].limb, i);
  EXPECT_EQ(m->meshes[kBody].indices.size(), 6u);  // the quad, in two triangles
  const rt::Mesh& hand = m->meshes[kHand];
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const rt::Vertex& v : hand.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  expectNear(lo, {0, 0, 0}, "hand mesh min");
  expectNear(hi, {0.5f, 0.5f, 0}, "hand mesh max");

  EXPECT_NEAR(m->meshes[kBody].colour.r, 0.8f, 1e-6);
  EXPECT_NEAR(m->meshes[kBody].colour.g, 0.4f, 1e-6);
  EXPECT_EQ(m->meshes[kBody].textureFile, (dir_ / "skins/bark.png").string());

  // Rest-pose bounds over every limb.
  expectNear(m->boundsMin, {-1, -2, -2.5f}, "bounds min");
  expectNear(m->boundsMax, {1, 2.5f, 3}, "bounds max");
}

TEST_F(Models, ReadsTheVariantsOfTheFormat) {
  // Assimp's own reader would take "1,0" for the decimal 1.0 here.
  const std::string commas = "xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,2,0,0,1;; }\n" +
                             triangle("0;0;0", "0;0;1", "0;1;0") + "}\n";
  const std::string longName(3000, 'n');
  struct Case {
    const char* name;
    std::string bytes;
    std::string limb;
  };
  const Case cases[] = {
      {"commas.x", commas, "Root"},
      {"binary.x", binaryX(2), "Root"},
      {"compressed text.x", mszip("xof 0303tzip0032", commas.substr(16), 40), "Root"},
      {"compressed binary.x", mszip("xof 0303bzip0032", binaryX(2).substr(16)), "Root"},
      // Assimp alone takes a stray value in a frame or mesh for an unknown
      // object and skips the next block (here the frame's matrix), or runs off
      // past the closing braces.
      {"stray values.x",
       "xof 0303txt 0032\nFrame Root {\n 7; FrameTransformMatrix { " + moved(2, 0, 0) +
           " } ;\n Mesh { 3; 0.0;0.0;0.0;, 0.0;0.0;1.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; 5 }\n}\n",
       "Root"},
      // Longer than the name buffer Assimp copies it into: cut.
      {"long name.x", "xof 0303txt 0032\nFrame " + longName + " {\n FrameTransformMatrix { " + moved(2, 0, 0) + " }\n" +
                          triangle("0;0;0", "0;0;1", "0;1;0") + "}\n",
       longName.substr(0, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = load(c.name, c.bytes);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->limbs.size(), 1u);
    EXPECT_EQ(m->limbs[0].name, c.limb);
    expectNear(glm::vec3(m->limbs[0].rest[3]), {2, 0, 0}, c.name);
    expectNear(m->boundsMax, {2, 1, 1}, c.name);
  }
  // A material list's only material after a comma or a stray value, which
  // Assimp alone would skip.
  for (const char* list : {"1; 1; 0;;,{ Bark }", "1; 1; 0;; 3 { Bark }"}) {
    SCOPED_TRACE(list);
    std::string x = figureX();
    x.replace(x.find("1; 1; 0;; { Bark }"), 18, list);
    auto m = load("listed.x", x);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->meshes[kBody].colour.r, 0.8f, 1e-6);
  }
}

TEST_F(Models, ThreeDSKeyframerNodesAreTheLimbs) {
  auto m = load("keyframed.3DS", gateWithKeyframer(1));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->limbs.size(), 2u);
  EXPECT_EQ(m->limbs[0].name, "Gate");
  EXPECT_EQ(m->limbs[1].name, "Pillar");
  EXPECT_EQ(m->limbs[1].parent, 0);
}

TEST_F(Models, ThreeDSObjectsAreLimbsStandingUpright) {
  auto m = load("gate to hell.3DS", gate3ds());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->limbs.size(), 2u);
  ASSERT_EQ(m->meshes.size(), 2u);
  EXPECT_EQ(m->meshes[0].limb, 0);
  EXPECT_EQ(m->meshes[1].limb, 1);
  // The file's Z (up) is our Y; its Y is our Z.
  expectNear(m->boundsMin, {0, 0, 0}, "bounds min");
  expectNear(m->boundsMax, {1, 2, 0}, "bounds max");
  EXPECT_NEAR(m->meshes[0].colour.r, 1.0f, 1e-6);
  EXPECT_NEAR(m->meshes[0].colour.g, 128 / 255.0f, 1e-3);
  EXPECT_EQ(m->meshes[0].textureFile, (dir_ / "rock003.bmp").string());
  EXPECT_EQ(m->meshes[1].colour, glm::vec4(1));  // no material: white
  EXPECT_TRUE(m->meshes[1].textureFile.empty());
}

// --- animation -----------------------------------------------------------------------

TEST_F(Models, MatrixKeysTurnLimbsTheEngineWay) {
  auto m = load("figure.x", figureX());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->lastFrame, 20);
  std::vector<glm::mat4> pose;
  struct Case {
    float frame;
    glm::vec3 hand;     // the hand's origin in model space
    glm::vec3 forward;  // the arm's +Z
  };
  const float h = 3 * std::sqrt(0.5f);
  const Case cases[] = {
      {0, {0, 2, 3}, {0, 0, 1}},          // rest
      {5, {h, 2, h}, {h / 3, 0, h / 3}},  // half way to the 90-degree key
      {10, {3, 2, 0}, {1, 0, 0}},         // RotateY(90) takes +Z to +X
      {15, {h, 2, -h}, {h / 3, 0, -h / 3}},
      {20, {0, 2, -3}, {0, 0, -1}},
      {500, {0, 2, -3}, {0, 0, -1}},  // beyond the last key the last pose holds
  };
  for (const Case& c : cases) {
    m->pose(c.frame, pose);
    const std::string at = "frame " + std::to_string(c.frame);
    expectNear(apply(pose[kHand], {0, 0, 0}), c.hand, at.c_str());
    expectNear(apply(pose[kArm], {0, 0, 1}, 0), c.forward, at.c_str());
    expectNear(apply(pose[kLeg], {0, 0, 0}), {0.5f, 0, 0}, at.c_str());  // not animated
  }
}

TEST_F(Models, QuaternionKeysAtFrameZeroGiveTheRestPose) {
  // The frame stands turned 90 degrees about Y; its rotation keys go from that
  // turn to none, its position keys (at other times) from y 1 to y 3.
  const std::string file =
      "xof 0303txt 0032\n"
      "Frame Pivot {\n"
      " FrameTransformMatrix { 0.0,0.0,-1.0,0.0,0.0,1.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,1.0;; }\n" +
      triangle("0.0;0.0;0.0", "0.0;0.0;1.0", "0.0;1.0;0.0") +
      "}\n"
      "AnimationSet Turn {\n"
      " Animation {\n"
      "  { Pivot }\n"
      "  AnimationKey { 0; 2; 0;4;0.707107,0.0,0.707107,0.0;;, 10;4;1.0,0.0,0.0,0.0;;; }\n"
      "  AnimationKey { 2; 2; 0;3;0.0,1.0,0.0;;, 20;3;0.0,3.0,0.0;;; }\n"
      " }\n"
      "}\n";
  auto m = load("turn.x", file);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->lastFrame, 20);
  std::vector<glm::mat4> pose;
  m->pose(0, pose);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(pose[0][c][r], m->limbs[0].rest[c][r], 1e-4) << c << "," << r;
  expectNear(apply(pose[0], {0, 0, 1}, 0), {1, 0, 0}, "frame 0 forward");
  // The tracks merge at the union of their times: at 10 the turn is done and
  // the position half way.
  m->pose(10, pose);
  expectNear(apply(pose[0], {0, 0, 1}, 0), {0, 0, 1}, "frame 10 forward");
  expectNear(apply(pose[0], {0, 0, 0}), {0, 2, 0}, "frame 10 position");
}

TEST_F(Models, AnimationSetsAreLaidEndToEnd) {
  const std::string file = "xof 0303txt 0032\nFrame Root {\n" + triangle("0.0;0.0;0.0", "0.0;0.0;1.0", "0.0;1.0;0.0") +
                           " Frame A {\n" + frameMatrix(1, 0, 0) + " }\n Frame B {\n" + frameMatrix(-1, 0, 0) +
                           " }\n}\n"
                           "AnimationSet First { Animation { { A }\n"
                           " AnimationKey { 2; 2; 0;3;1.0,0.0,0.0;;, 10;3;1.0,5.0,0.0;;; } } }\n"
                           "AnimationSet Second { Animation { { B }\n"
                           " AnimationKey { 2; 2; 0;3;-1.0,0.0,0.0;;, 4;3;-1.0,4.0,0.0;;; } } }\n";
  auto m = load("sets.x", file);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->lastFrame, 15);  // 0..10, then 11..15
  std::vector<glm::mat4> pose;
  struct Case {
    float frame, aY, bY;
  };
  for (const Case& c : {Case{5, 2.5f, 0}, Case{10, 5, 0}, Case{11, 0, 0}, Case{13, 0, 2}, Case{15, 0, 4}}) {
    m->pose(c.frame, pose);
    EXPECT_NEAR(pose[1][3].y, c.aY, 1e-4) << "A at " << c.frame;
    EXPECT_NEAR(pose[2][3].y, c.bY, 1e-4) << "B at " << c.frame;
  }
}

TEST_F(Models, SkinnedVerticesFollowTheirBones) {
  // Vertices 1 and 2 hang on the frame "Bone" (at y 1 in the bind pose), which
  // rises to y 3 by frame 10; vertex 0 is bound to nothing.
  const std::string file =
      "xof 0303txt 0032\n"
      "Frame Root {\n"
      " Mesh Skin {\n"
      "  3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n"
      "  1; 3;0,1,2;;\n"
      "  XSkinMeshHeader { 1; 1; 1; }\n"
      "  SkinWeights { \"Bone\"; 2; 1,2; 1.0,1.0; " +
      moved(0, -1, 0) +
      " }\n"
      " }\n"
      " Frame Bone {\n" +
      frameMatrix(0, 1, 0) +
      " }\n"
      "}\n"
      "AnimationSet Lift { Animation { { Bone }\n"
      " AnimationKey { 2; 2; 0;3;0.0,1.0,0.0;;, 10;3;0.0,3.0,0.0;;; } } }\n";
  auto m = load("skin.x", file);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->meshes.size(), 1u);
  const rt::Mesh& mesh = m->meshes[0];
  ASSERT_EQ(mesh.bones.size(), 1u);
  EXPECT_EQ(mesh.bones[0].limb, 1);
  std::vector<glm::mat4> pose;
  std::vector<rt::Vertex> out;
  for (float frame : {0.0f, 10.0f}) {
    m->pose(frame, pose);
    rt::skinMesh(mesh, pose, out);
    ASSERT_EQ(out.size(), mesh.vertices.size());
    const float lift = frame == 0 ? 0 : 2;
    for (std::size_t v = 0; v < out.size(); ++v) {
      const glm::vec3 bind = mesh.vertices[v].position;
      const bool bound = bind != glm::vec3(0);
      expectNear(out[v].position, bind + glm::vec3(0, bound ? lift : 0, 0), "skinned vertex");
    }
  }
}

// --- objects made from models ----------------------------------------------------------

TEST_F(Models, ClonesShareTheModelAndCopyTheLookButStartVisibleAtTheOrigin) {
  const std::string file = write("figure.x", figureX());
  LoadObject(file, 1);
  ASSERT_EQ(ObjectExist(1), 1);
  RotateObject(1, 10, 20, 30);
  ScaleObject(1, 50, 60, 70);
  PositionObject(1, 5, 6, 7);
  SetObjectSpeed(1, 40);
  LoopObject(1, 5, 15);
  HideObject(1);
  CloneObject(2, 1);
  ASSERT_EQ(ObjectExist(2), 1);
  const rt::Object& src = *rt::engine().objects.find(1);
  const rt::Object& clone = *rt::engine().objects.find(2);
  EXPECT_EQ(clone.model, src.model);
  EXPECT_TRUE(clone.visible);
  EXPECT_EQ(clone.position, glm::vec3(0));
  EXPECT_EQ(clone.angles, glm::vec3(10, 20, 30));
  EXPECT_EQ(clone.scale, glm::vec3(50, 60, 70));
  EXPECT_EQ(clone.anim.speed, 40);
  EXPECT_EQ(clone.anim.first, 5);
  EXPECT_EQ(clone.anim.last, 15);
}

TEST_F(Models, RemovedLimbsLeaveTheSourceAndLaterClonesOnly) {
  LoadObject(write("figure.x", figureX()), 1);
  CloneObject(2, 1);   // before the removal
  RemoveLimb(1, kHand);
  CloneObject(3, 1);   // after it
  auto handTopY = [](int object) {
    glm::vec3 lo, hi;
    EXPECT_TRUE(rt::modelBounds(*rt::engine().objects.find(object), lo, hi));
    return hi.y;
  };
  EXPECT_NEAR(handTopY(1), 2.2f, 1e-4);  // the arm's top: the hand (up to 2.5) is gone
  EXPECT_NEAR(handTopY(3), 2.2f, 1e-4);
  EXPECT_NEAR(handTopY(2), 2.5f, 1e-4);
  std::vector<glm::vec3> corners;
  rt::collectTriangles(*rt::engine().objects.find(3), corners);
  EXPECT_EQ(corners.size(), 5u * 3);  // six triangles less the hand's
  // The numbers after the removed limb stay: the leg is still limb 3.
  const rt::Model& model = *rt::engine().objects.find(3)->model;
  EXPECT_EQ(model.limbs.size(), 5u);
  EXPECT_EQ(model.limbs[kLeg].name, "Leg");
}

TEST_F(Models, GluedObjectsRideOnTheLimbEveryFrameAndStayWhenTheTargetGoes) {
  LoadObject(write("figure.x", figureX()), 1);
  PositionObject(1, 10, 0, 0);
  ScaleObject(1, 200, 200, 200);
  MakeObjectBox(5, 1, 1, 1);
  PositionObject(5, 0, 0, 1);  // one unit along the hand's +Z
  GlueObjectToLimb(5, 1, kHand);
  const rt::Engine& e = rt::engine();
  auto where = [&] { return apply(rt::worldTransform(e, 5), {0, 0, 0}); };

  // At rest the hand is at (0, 2, 3) facing +Z; the target's scale carries over.
  expectNear(where(), glm::vec3(10, 0, 0) + 2.0f * glm::vec3(0, 2, 4), "rest");
  // The glue follows the target's current frame without being set again.
  SetObjectFrame(1, 10);
  expectNear(where(), glm::vec3(10, 0, 0) + 2.0f * glm::vec3(4, 2, 0), "frame 10");
  SetObjectSpeed(1, 500);
  PlayObject(1, 10, 20);
  Sync();  // presented at frame 10, then advances to 15
  const glm::vec3 drawn = glm::vec3(10, 0, 0) + 2.0f * glm::vec3(4, 2, 0);
  const float h = 3 * std::sqrt(0.5f), s = std::sqrt(0.5f);
  expectNear(where(), glm::vec3(10, 0, 0) + 2.0f * glm::vec3(h + s, 2, -h - s), "frame 15");

  // A deleted target leaves the object where the last Sync drew it.
  DeleteObject(1);
  ASSERT_EQ(ObjectExist(5), 1);
  expectNear(where(), drawn, "target deleted");
  Sync();
  expectNear(where(), drawn, "target deleted, next frame");
  GlueObjectToLimb(5, 1, kHand);  // to the missing target: an error code, nothing else
  EXPECT_EQ(e.lastError, rt::ErrorCode::NoSuchObject);
  expectNear(where(), drawn, "glued to a missing target");
}

// --- damaged files ------------------------------------------------------------------------

std::string truncatedHalf(const std::string& s) { return s.substr(0, s.size() / 2); }

TEST_F(Models, DamagedFilesAreRuntimeErrorsNamingTheFile) {
  std::string badIndex = figureX();
  badIndex.replace(badIndex.find("3;0,1,2;;"), 9, "3;0,1,3;;");  // vertex 3 of 3
  auto materialList = [](const char* list) {
    std::string x = figureX();
    x.replace(x.find("1; 1; 0;; { Bark }"), 18, list);
    return x;
  };
  std::string garbage(300, '\0');
  std::mt19937 rng(7);
  for (char& c : garbage) c = static_cast<char>(rng());
  std::string deep = "xof 0303txt 0032\n";
  for (int i = 0; i < 5000; ++i) deep += "Frame f {\n";
  std::string pastEnd = binaryX(2);  // the matrix's float list claims 1000 floats
  const std::size_t listCount = pastEnd.find("FrameTransformMatrix") + 20 + 2 + 2;
  pastEnd.replace(listCount, 4, std::string("\xe8\x03\x00\x00", 4));
  std::string damagedBlock = mszip("xof 0303tzip0032", figureX().substr(16));
  damagedBlock[30] ^= 0x5a;
  // Blocks of 32 KiB of spaces, each a few bytes packed, inflating past 64 MiB.
  const std::string bomb = mszip("xof 0303tzip0032", std::string(std::size_t(2100) * 32768, ' '));
  // 600 sets, each moving another of 600 frames: every set would hold rest
  // keys for the frames it leaves still.
  std::string manySets = "xof 0303txt 0032\nFrame Root {\n" + triangle("0.0;0.0;0.0", "0.0;0.0;1.0", "0.0;1.0;0.0");
  for (int i = 0; i < 600; ++i) manySets += " Frame f" + std::to_string(i) + " { }\n";
  manySets += "}\n";
  for (int i = 0; i < 600; ++i)
    manySets += "AnimationSet { Animation { { f" + std::to_string(i) + " } AnimationKey { 2; 1; 0;3;0.0,0.0,0.0;;; } } }\n";
  // A keyframer chain of 20000 nodes, each the child of the one before.
  std::string chain;
  for (int i = 0; i < 20000; ++i)
    chain += chunk(0xB002, chunk(0xB010, cstr(i == 0 ? "Gate" : ("n" + std::to_string(i)).c_str()) +
                                             bytesOf<std::int16_t>({0, 0, static_cast<std::int16_t>(i - 1)})));
  std::string deep3ds = gate3ds();
  deep3ds = chunk(0x4D4D, deep3ds.substr(6) + chunk(0xB000, chain));
  std::string badChunk = gate3ds();
  badChunk[8] = '\x7f';  // the version chunk claims more bytes than there are

  struct Case {
    const char* name;
    std::string bytes;  // empty name in `missing` means: no file at all
    bool missing = false;
  };
  const Case cases[] = {
      {"missing.x", "", true},
      {"empty.x", ""},
      {"garbage.x", garbage},
      {"truncated.x", truncatedHalf(figureX())},
      {"truncated.3ds", truncatedHalf(gate3ds())},
      {"bad chunk.3ds", badChunk},
      {"deep keyframer.3ds", deep3ds},
      // Assimp would reserve room for the claimed keys first: 48 GB.
      {"keyframer count past its track.3ds", gateWithKeyframer(0x7fffffff)},
      {"keyframer count one too many.3ds", gateWithKeyframer(2)},
      {"main chunk past the end.3ds", gate3ds() + chunk(0x4D4D, std::string(100, '\0')).substr(0, 50)},
      {"header only.x", "xof 0303txt 0032\n"},
      {"frames only.x", "xof 0303txt 0032\nFrame A { Frame B { } }\n"},
      {"bad index.x", badIndex},
      {"bad binary index.x", binaryX(3)},
      {"face without corners.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 0;; }\n"},
      {"binary list past the end.x", pastEnd},
      {"huge count.x", "xof 0303txt 0032\nFrame A { Mesh { 4000000000; 0.0;0.0;0.0;; 0; } }\n"},
      // Assimp would read past the mesh's materials or faces.
      {"material list without material.x", materialList("1; 1; 0;;")},
      {"more face materials than faces.x", materialList("1; 2; 0,0;; { Bark }")},
      {"a face material without faces.x", "xof 0303txt 0032\nMesh { 0;; 0;; MeshMaterialList { 1; 1; 0;; { M } } }\n"},
      // A stray value that Assimp alone would let carry the later list into the mesh.
      {"stray value in an empty mesh.x", "xof 0303txt 0032\nMesh{0;0;0}{}MeshMaterialList{1;1;0;}}"},
      {"compressed, bad index.x", mszip("xof 0303bzip0032", binaryX(3).substr(16))},
      {"compressed, damaged block.x", damagedBlock},
      {"compressed without end.x", bomb},
      {"sets times limbs past bound.x", manySets},
      {"deep.x", deep},
      {"unknown format.x", "xof 0303zip 0032\nFrame A { }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.missing ? (dir_ / c.name).string() : write(c.name, c.bytes);
    std::string why;
    EXPECT_EQ(rt::loadModelFile(path, &why), nullptr);
    EXPECT_FALSE(why.empty());
    const std::size_t reported = rt::engine().reported.size();
    LoadObject(path, 10);
    EXPECT_EQ(ObjectExist(10), 0);
    ASSERT_EQ(rt::engine().reported.size(), reported + 1);
    const std::string& message = rt::engine().reported.back();
    EXPECT_EQ(message.rfind("Runtime Error", 0), 0u) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
  }
}

// A file cut short is refused wherever the cut falls, but for a text file cut
// between two of its top-level objects: what is left is a whole file.
TEST_F(Models, EveryCutOfAFileIsRefused) {
  const std::string text = figureX();
  struct Case {
    const char* name;
    std::string whole;
    std::vector<std::size_t> cuts;  // empty: every length short of the whole
  };
  const Case cases[] = {
      {"text.x", text,
       {text.size() / 3, text.size() / 2, 2 * text.size() / 3, text.find("Mesh BodyMesh") + 20,
        text.find("AnimationKey") + 20, text.rfind('}')}},
      {"binary.x", binaryX(2), {}},
      {"compressed.x", mszip("xof 0303tzip0032", text.substr(16), 300), {}},
      {"gate.3ds", gate3ds(), {}},
      {"keyframed.3ds", gateWithKeyframer(1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(c.name, c.whole));
    std::vector<std::size_t> cuts = c.cuts;
    if (cuts.empty())
      for (std::size_t n = 0; n < c.whole.size(); ++n) cuts.push_back(n);
    for (std::size_t n : cuts) {
      SCOPED_TRACE(n);
      ASSERT_LT(n, c.whole.size());
      std::string why;
      EXPECT_EQ(rt::loadModelFile(write(c.name, c.whole.substr(0, n)), &why), nullptr);
      EXPECT_FALSE(why.empty());
    }
  }
}

}  // namespace
