// The 3-D scene as the renderer draws it from the engine's state: lighting,
// textures, fog, ghosts, limbs and glue, odd scales, the terrain's look.
#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "runtime/scene/model.h"
#include "tests/render/render_rig.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace render_test;

namespace {

// A camera at (0, 0, -10) looking along +z, nothing lit unless a test lights it.
void lookAlongZ(rt::Engine& e) {
  PositionCamera(0, 0, -10);
  PointCamera(0, 0, 0);
  e.lights.find(0)->shown = false;
  ColorBackdrop(Rgb(0, 0, 0));
}

int channelAt(const rt::FrameCapture& c, Pixel p, int channel) {
  const Colour k = at(c, p.x, p.y);
  return channel == 0 ? k.r : channel == 1 ? k.g : k.b;
}

// A square of one colour facing the camera (-z), carried by a limb.
rt::Mesh square(int limb, glm::vec4 colour, float half = 0.5f) {
  rt::Mesh m;
  m.limb = limb;
  m.colour = colour;
  const glm::vec3 n(0, 0, -1);
  m.vertices = {{{-half, -half, 0}, n, {0, 1}},
                {{-half, half, 0}, n, {0, 0}},
                {{half, half, 0}, n, {1, 0}},
                {{half, -half, 0}, n, {1, 1}}};
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

rt::Object& placeModel(int number, std::shared_ptr<rt::Model> model, glm::vec3 position) {
  rt::Engine& e = rt::engine();
  rt::Object o;
  o.kind = rt::ObjectKind::Model;
  o.limbRemoved.assign(model->limbs.size(), false);
  o.model = std::move(model);
  o.position = position;
  o.lit = false;
  return *e.objects.put(number, std::move(o));
}

}  // namespace

// A textured box under the ambient level and a point light; the same box
// unlit shows its texture's own colours.
TEST(RenderScene, TexturedBoxLitByAmbientAndPointLight) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  SetAmbientLight(20);
  // Left half red, right half blue.
  putImage(1, paintedPicture(64, 64, [](int x, int) { return x < 32 ? Colour{255, 0, 0} : Colour{0, 0, 255}; }));
  MakeObjectBox(1, 4, 4, 4);
  TextureObject(1, 1);
  MakeLight(1);
  SetLightRange(1, 20);
  PositionLight(1, 0, 0, -10);

  const Pixel left = project(e, -1, 0, -2), right = project(e, 1, 0, -2), centre = project(e, 0, 0, -2);
  const rt::FrameCapture lit = rig.sync("box_lit");
  // At the face's centre the light is 8 away (reach 1 - 8/20) and straight on: 0.2 + 0.6.
  EXPECT_TRUE(pixelNear(lit, centre.x + 4, centre.y, {0, 0, 204}, 4) ||
              pixelNear(lit, centre.x + 4, centre.y, {204, 0, 0}, 4));
  EXPECT_NE(channelAt(lit, left, 0) > 100, channelAt(lit, right, 0) > 100) << "the two halves of the texture";
  EXPECT_EQ(Statistic(1), 12);

  HideLight(1);
  const rt::FrameCapture ambient = rig.sync("box_ambient");
  const int ambientLevel = 51;  // 20 % of 255
  EXPECT_TRUE(pixelNear(ambient, left.x, left.y, {ambientLevel, 0, 0}) ||
              pixelNear(ambient, left.x, left.y, {0, 0, ambientLevel}));
  EXPECT_GT(std::max(channelAt(lit, left, 0), channelAt(lit, left, 2)), ambientLevel + 60);

  SetObjectLight(1, 0);
  const rt::FrameCapture unlit = rig.sync("box_unlit");
  EXPECT_TRUE(pixelNear(unlit, left.x, left.y, {255, 0, 0}) || pixelNear(unlit, left.x, left.y, {0, 0, 255}));
  EXPECT_TRUE(pixelNear(unlit, 5, 5, {0, 0, 0}, 0)) << "the backdrop where nothing is drawn";
}

// An object's texture comes from TextureObject, else from its mesh's own
// texture file, else its material colour; a missing file leaves the colour.
TEST(RenderScene, TextureSources) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  const std::filesystem::path dir = std::filesystem::path(VALDREN_RENDER_ARTIFACTS) / "files";
  std::filesystem::create_directories(dir);
  const std::string cyanFile = (dir / "cyan.png").string();
  const std::uint8_t cyan[4 * 4 * 4] = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255,
                                        0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255,
                                        0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255,
                                        0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};
  ASSERT_TRUE(stbi_write_png(cyanFile.c_str(), 4, 4, 4, cyan, 16));
  putImage(7, solidPicture(8, 8, {255, 0, 255}));

  // The material colour tints whatever texture there is.
  struct Case {
    const char* what;
    std::string file;
    int image;
    glm::vec4 material;
    Colour expected;
  } cases[] = {
      {"own file", cyanFile, 0, {1, 1, 1, 1}, {0, 255, 255}},
      {"TextureObject wins", cyanFile, 7, {1, 1, 1, 1}, {255, 0, 255}},
      {"tinted", cyanFile, 0, {1, 0.5f, 1, 1}, {0, 128, 255}},
      {"material colour", "", 0, {0.5f, 1, 0, 1}, {128, 255, 0}},
      {"missing file", (dir / "missing.png").string(), 0, {0.5f, 1, 0, 1}, {128, 255, 0}},
  };
  float x = -6;
  for (const Case& c : cases) {
    auto model = std::make_shared<rt::Model>();
    model->limbs.push_back(rt::Limb{"root", -1, glm::mat4(1), {}});
    model->meshes.push_back(square(0, c.material));
    model->meshes.back().textureFile = c.file;
    const int n = 10 + static_cast<int>(&c - cases);
    placeModel(n, model, {x, 0, 0}).texture = c.image;
    x += 3;
  }
  const rt::FrameCapture frame = rig.sync("texture_sources");
  x = -6;
  for (const Case& c : cases) {
    const Pixel p = project(e, x, 0, 0);
    EXPECT_TRUE(pixelNear(frame, p.x, p.y, c.expected)) << c.what;
    x += 3;
  }
}

// Linear fog from a tenth of the fog distance to the distance: the far box
// is nearly the fog colour, the near one nearly its own.
TEST(RenderScene, FogFadesFarObjects) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  FogOn();
  FogDistance(100);
  FogColor(100, 100, 100);
  MakeObjectBox(1, 2, 2, 2);
  PositionObject(1, -3, 0, 5);
  SetObjectLight(1, 0);
  MakeObjectBox(2, 8, 8, 2);
  PositionObject(2, 30, 0, 80);
  SetObjectLight(2, 0);

  auto expected = [](glm::vec3 point) {
    const float d = glm::length(point - glm::vec3(0, 0, -10));
    const float f = std::clamp((100 - d) / 90, 0.0f, 1.0f);
    const int v = static_cast<int>(std::lround(255 * f + 100 * (1 - f)));
    return Colour{v, v, v};
  };
  const glm::vec3 nearFace(-3, 0, 4), farFace(30, 0, 79);
  const Pixel nearPx = project(e, nearFace.x, nearFace.y, nearFace.z);
  const Pixel farPx = project(e, farFace.x, farFace.y, farFace.z);
  const rt::FrameCapture fogged = rig.sync("fog_on");
  EXPECT_TRUE(pixelNear(fogged, nearPx.x, nearPx.y, expected(nearFace), 3));
  EXPECT_TRUE(pixelNear(fogged, farPx.x, farPx.y, expected(farFace), 3));
  EXPECT_TRUE(pixelNear(fogged, 5, 5, {0, 0, 0}, 0)) << "fog colours objects, not the backdrop";

  FogOff();
  const rt::FrameCapture clear = rig.sync("fog_off");
  EXPECT_TRUE(pixelNear(clear, farPx.x, farPx.y, {255, 255, 255}));
}

// Ghosted objects blend with what lies behind them: mode 0 adds, mode 1 mixes
// by the texture's alpha; they write no depth, so ghosts behind ghosts show.
TEST(RenderScene, GhostsBlendWithWhatIsBehind) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  putImage(1, solidPicture(8, 8, {0, 0, 255}));
  putImage(2, solidPicture(8, 8, {0, 255, 0, 128}));
  putImage(3, solidPicture(8, 8, {255, 0, 0}));
  MakeObjectBox(1, 30, 10, 1);  // a blue wall behind, on the left
  PositionObject(1, -14, 0, 10);
  TextureObject(1, 1);
  MakeObjectBox(2, 1.5f, 1.5f, 1.5f);  // additive red over the wall
  PositionObject(2, -4, 0, 0);
  TextureObject(2, 3);
  GhostObjectOn(2, 0);
  MakeObjectBox(3, 1.5f, 1.5f, 1.5f);  // half-transparent green over the wall
  PositionObject(3, -1, 0, 0);
  TextureObject(3, 2);
  GhostObjectOn(3, 1);
  MakeObjectBox(4, 1.5f, 1.5f, 1.5f);  // additive red in front of ...
  PositionObject(4, 3, 0, 0);
  TextureObject(4, 3);
  GhostObjectOn(4);
  MakeObjectBox(5, 4, 4, 1);  // ... an additive green ghost behind it
  PositionObject(5, 3.5f, 0, 6);
  TextureObject(5, 2);
  GhostObjectOn(5, 0);
  for (int n = 1; n <= 5; ++n) SetObjectLight(n, 0);

  const rt::FrameCapture c = rig.sync("ghosts");
  const Pixel added = project(e, -4, 0, -0.75f), mixed = project(e, -1, 0, -0.75f), stacked = project(e, 3, 0, -0.75f);
  EXPECT_TRUE(pixelNear(c, added.x, added.y, {255, 0, 255}));
  EXPECT_TRUE(pixelNear(c, mixed.x, mixed.y, {0, 128, 127}, 3));
  EXPECT_TRUE(pixelNear(c, stacked.x, stacked.y, {255, 128, 0}, 3));
}

// Meshes ride on their limbs at the object's animation frame; a removed limb
// takes its mesh out; a glued object follows the limb.
TEST(RenderScene, LimbsPoseAndGlue) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  auto model = std::make_shared<rt::Model>();
  model->limbs.push_back(rt::Limb{"body", -1, glm::mat4(1), {}});
  rt::Limb arm{"arm", 0, glm::translate(glm::mat4(1), glm::vec3(3, 0, 0)), {}};
  arm.keys = {rt::LimbKey{0, {3, 0, 0}}, rt::LimbKey{10, {3, 3, 0}}};
  model->limbs.push_back(arm);
  model->meshes.push_back(square(0, {1, 0, 0, 1}));
  model->meshes.push_back(square(1, {0, 1, 0, 1}));
  rt::Object& body = placeModel(1, model, {-2, 0, 0});

  const Pixel bodyPx = project(e, -2, 0, 0), armRest = project(e, 1, 0, 0);
  rt::FrameCapture c = rig.sync("limbs_frame0");
  EXPECT_TRUE(pixelNear(c, bodyPx.x, bodyPx.y, {255, 0, 0}));
  EXPECT_TRUE(pixelNear(c, armRest.x, armRest.y, {0, 255, 0}));

  body.anim.frame = 10;
  MakeObjectBox(2, 0.5f, 0.5f, 0.5f);
  SetObjectLight(2, 0);
  PositionObject(2, 0, 0, -1);  // in front of the arm, relative to the limb
  GlueObjectToLimb(2, 1, 1);
  c = rig.sync("limbs_frame10_glued");
  EXPECT_TRUE(pixelNear(c, armRest.x, armRest.y, {0, 0, 0}, 0));
  const Pixel gluedPx = project(e, 1, 3, -1.25f);
  EXPECT_TRUE(pixelNear(c, gluedPx.x, gluedPx.y, {255, 255, 255}));
  const Pixel armEdge = project(e, 1.4f, 2.6f, 0);
  EXPECT_TRUE(pixelNear(c, armEdge.x, armEdge.y, {0, 255, 0}));

  RemoveLimb(1, 1);
  c = rig.sync("limbs_removed");
  EXPECT_TRUE(pixelNear(c, armEdge.x, armEdge.y, {0, 0, 0}, 0));
  EXPECT_TRUE(pixelNear(c, bodyPx.x, bodyPx.y, {255, 0, 0}));
  EXPECT_TRUE(pixelNear(c, gluedPx.x, gluedPx.y, {255, 255, 255})) << "what rides on a removed limb stays";
}

// A zero scale flattens a plate to nothing; a negative one mirrors it. Neither may fail.
TEST(RenderScene, ZeroAndNegativeScales) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  for (int n : {1, 2, 3}) {
    MakeObjectBox(n, 2.5f, 2, 0);
    SetObjectLight(n, 0);
  }
  PositionObject(1, -4, 0, 0);
  ScaleObject(1, 0, 100, 100);
  PositionObject(2, 0, 0, 0);
  ScaleObject(2, -41, 100, 100);
  PositionObject(3, 4, 0, 0);
  ScaleObject(3, 0, 0, 0);
  const rt::FrameCapture c = rig.sync("odd_scales");
  const Pixel flat = project(e, -4, 0, 0), mirrored = project(e, 0.4f, 0, 0), mirroredOut = project(e, 0.6f, 0, 0);
  EXPECT_TRUE(pixelNear(c, flat.x, flat.y, {0, 0, 0}, 0));
  EXPECT_TRUE(pixelNear(c, mirrored.x, mirrored.y, {255, 255, 255}));
  EXPECT_TRUE(pixelNear(c, mirroredOut.x, mirroredOut.y, {0, 0, 0}, 0));
  EXPECT_EQ(Statistic(1), 12) << "only the mirrored plate is drawn";
}

// The terrain: its base texture over the whole map times the detail texture
// tiled across it, lit by its own directional light and the ambient level.
TEST(RenderScene, TerrainBaseDetailAndOwnLight) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  PositionCamera(0, 20, 0);
  PointCamera(0, 0, 0.001f);
  SetAmbientLight(50);
  putImage(1, solidPicture(16, 16, {200, 100, 50}));
  // Detail: left half white, right half mid grey; tiled twice.
  putImage(2, paintedPicture(64, 64, [](int x, int) { return x < 32 ? Colour{255, 255, 255} : Colour{128, 128, 128}; }));

  auto model = std::make_shared<rt::Model>();
  model->limbs.push_back(rt::Limb{"ground", -1, glm::mat4(1), {}});
  rt::Mesh ground;
  const glm::vec3 up(0, 1, 0);
  ground.vertices = {{{-20, 0, -20}, up, {0, 1}}, {{-20, 0, 20}, up, {0, 0}}, {{20, 0, 20}, up, {1, 0}}, {{20, 0, -20}, up, {1, 1}}};
  ground.indices = {0, 1, 2, 0, 2, 3};
  model->meshes.push_back(ground);
  rt::Object& t = placeModel(1, model, {0, 0, 0});
  t.kind = rt::ObjectKind::Terrain;
  t.lit = true;
  t.terrain.baseImage = 1;
  t.terrain.detailImage = 2;
  t.terrain.detailRepeats = 2;
  t.terrain.lightDirection = {1, -0.25f, 0};
  t.terrain.lightColour = {1, 0.5f, 0.78f};
  t.terrain.lightFactor = 0.5f;

  const rt::FrameCapture c = rig.sync("terrain");
  const glm::vec3 sun = glm::normalize(glm::vec3(1, -0.25f, 0));
  const float facing = glm::dot(up, -sun);
  const glm::vec3 light = glm::min(glm::vec3(0.5f) + glm::vec3(1, 0.5f, 0.78f) * 0.5f * facing, glm::vec3(1));
  auto expected = [&](float detail) {
    const glm::vec3 v = glm::vec3(200, 100, 50) * detail * light;
    return Colour{static_cast<int>(std::lround(v.r)), static_cast<int>(std::lround(v.g)), static_cast<int>(std::lround(v.b))};
  };
  // u runs with x: the first tile's white half is x in [-20, -10), its grey half [-10, 0).
  const Pixel white = project(e, -15, 0, 0), grey = project(e, -5, 0, 0), white2 = project(e, 5, 0, 0);
  EXPECT_TRUE(pixelNear(c, white.x, white.y, expected(1), 3));
  EXPECT_TRUE(pixelNear(c, grey.x, grey.y, expected(128 / 255.0f), 3));
  EXPECT_TRUE(pixelNear(c, white2.x, white2.y, expected(1), 3)) << "the detail repeats";
}

// SetObjectTexture's addressing: texture coordinates past 1 wrap, mirror or
// clamp to the edge (the sky's (3, 1) clamps).
TEST(RenderScene, TextureAddressing) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  putImage(1, paintedPicture(64, 64, [](int x, int) { return x < 32 ? Colour{255, 0, 0} : Colour{0, 0, 255}; }));
  const Colour red{255, 0, 0}, blue{0, 0, 255};
  struct Case {
    int address;
    Colour at125, at175;  // u = 1.25 and u = 1.75
  } cases[] = {{0, red, blue}, {1, blue, red}, {2, blue, blue}, {3, blue, blue}};
  float y = 3;
  for (const Case& c : cases) {
    auto model = std::make_shared<rt::Model>();
    model->limbs.push_back(rt::Limb{"root", -1, glm::mat4(1), {}});
    rt::Mesh m = square(0, {1, 1, 1, 1}, 1);
    for (rt::Vertex& v : m.vertices) v.uv.x *= 2;  // u runs 0..2 across the square
    model->meshes.push_back(m);
    const int n = 1 + static_cast<int>(&c - cases);
    placeModel(n, model, {0, y, 0}).texture = 1;
    SetObjectTexture(n, c.address, 1);
    y -= 2;
  }
  const rt::FrameCapture frame = rig.sync("texture_addressing");
  y = 3;
  for (const Case& c : cases) {
    const Pixel p125 = project(e, 0.25f, y, 0), p175 = project(e, 0.75f, y, 0);
    EXPECT_TRUE(pixelNear(frame, p125.x, p125.y, c.at125, 3)) << "addressing " << c.address;
    EXPECT_TRUE(pixelNear(frame, p175.x, p175.y, c.at175, 3)) << "addressing " << c.address;
    y -= 2;
  }
}

// Solid objects drop their nearly transparent pixels: below one half, the
// texture's alpha times the material's, whatever the picture's encoding.
TEST(RenderScene, SolidObjectsDropTheirTransparentPixels) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  // DXT1 with colour 0 not above colour 1: code 3 is transparent black. Left
  // two columns code 3, right two colour 0 (red).
  rt::media::Picture threeColour;
  threeColour.width = threeColour.height = 4;
  threeColour.format = rt::media::Picture::Format::DXT1;
  threeColour.levels.push_back({0x00, 0xF8, 0x00, 0xF8, 0x0F, 0x0F, 0x0F, 0x0F});
  // Red over blue: code 3 is a third red and two thirds blue, opaque.
  rt::media::Picture fourColour = threeColour;
  fourColour.levels[0] = {0x00, 0xF8, 0x1F, 0x00, 0x0F, 0x0F, 0x0F, 0x0F};
  const Colour red{255, 0, 0}, faintRed{255, 0, 0, 200};
  struct Case {
    const char* what;
    rt::media::Picture picture;
    float materialAlpha;
    bool leftShown, rightShown;
  } cases[] = {
      {"left half transparent", paintedPicture(16, 16, [&](int x, int) { return x < 8 ? Colour{255, 0, 0, 0} : red; }), 1,
       false, true},
      {"opaque", solidPicture(16, 16, red), 1, true, true},
      {"opaque under a thin material", solidPicture(16, 16, red), 0.4f, false, false},
      {"alpha 200", solidPicture(16, 16, faintRed), 1, true, true},
      {"alpha 200 under material 0.6", solidPicture(16, 16, faintRed), 0.6f, false, false},
      {"DXT1 three colours", threeColour, 1, false, true},
      {"DXT1 four colours", fourColour, 1, true, true},
  };
  float x = -6;
  for (const Case& c : cases) {
    const int n = 1 + static_cast<int>(&c - cases);
    putImage(n, c.picture);
    auto model = std::make_shared<rt::Model>();
    model->limbs.push_back(rt::Limb{"root", -1, glm::mat4(1), {}});
    model->meshes.push_back(square(0, {1, 1, 1, c.materialAlpha}, 0.8f));
    placeModel(n, model, {x, 0, 0}).texture = n;
    x += 2;
  }
  // Grey shows where a pixel was dropped (a transparent black one drawn would be black).
  const Colour grey{90, 90, 90};
  ColorBackdrop(Rgb(grey.r, grey.g, grey.b));
  const rt::FrameCapture frame = rig.sync("alpha_tested");
  x = -6;
  for (const Case& c : cases) {
    const Pixel left = project(e, x - 0.4f, 0, 0), right = project(e, x + 0.4f, 0, 0);
    EXPECT_EQ(!pixelNear(frame, left.x, left.y, grey, 10), c.leftShown) << c.what << " (left)";
    EXPECT_EQ(!pixelNear(frame, right.x, right.y, grey, 10), c.rightShown) << c.what << " (right)";
    x += 2;
  }
}

// A picture first shown as a sprite and then put on an object is filtered
// down like any texture where the object is small on the screen.
TEST(RenderScene, ASpritePictureOnADistantObjectIsFilteredDown) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  // One-pixel black and white squares: grey wherever they are shrunk.
  putImage(1, paintedPicture(256, 256, [](int x, int y) { return (x + y) % 2 ? Colour{255, 255, 255} : Colour{0, 0, 0}; }));
  Sprite(1, 0, 0, 1);
  const rt::FrameCapture sprite = rig.sync("checker_sprite");
  EXPECT_TRUE(pixelNear(sprite, 0, 0, {0, 0, 0}, 0));
  EXPECT_TRUE(pixelNear(sprite, 1, 0, {255, 255, 255}, 0));
  HideSprite(1);
  auto model = std::make_shared<rt::Model>();
  model->limbs.push_back(rt::Limb{"root", -1, glm::mat4(1), {}});
  model->meshes.push_back(square(0, {1, 1, 1, 1}, 2));
  placeModel(2, model, {0, 0, 40}).texture = 1;
  const rt::FrameCapture far = rig.sync("checker_far");
  for (float u = -1.5f; u <= 1.5f; u += 0.75f)
    for (float v = -1.5f; v <= 1.5f; v += 0.75f) {
      const Pixel p = project(e, u, v, 40);
      EXPECT_NEAR(at(far, p.x, p.y).g, 128, 30) << u << ", " << v;
    }
}

// A skinned mesh is drawn where its bones take it at each object's own frame,
// and is not culled by where it lay in the bind pose.
TEST(RenderScene, SkinnedMeshesFollowTheirBones) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  lookAlongZ(e);
  auto model = std::make_shared<rt::Model>();
  model->limbs.push_back(rt::Limb{"body", -1, glm::mat4(1), {}});
  rt::Limb bone{"bone", 0, glm::mat4(1), {}};
  bone.keys = {rt::LimbKey{0, {0, 0, 0}}, rt::LimbKey{10, {0, 3, 0}}, rt::LimbKey{20, {0, 40, 0}}};
  model->limbs.push_back(bone);
  rt::Mesh skin = square(0, {0, 0, 1, 1});
  skin.bones = {rt::SkinBone{1, glm::mat4(1)}};
  skin.boneIndex.assign(skin.vertices.size(), glm::uvec4(0));
  skin.boneWeight.assign(skin.vertices.size(), glm::vec4(1, 0, 0, 0));
  model->meshes.push_back(skin);
  model->computeBounds();
  placeModel(2, model, {2, 0, 0});
  rt::Object& raised = placeModel(1, model, {-2, 0, 0});

  const Pixel raisedRest = project(e, -2, 0, 0), raisedUp = project(e, -2, 3, 0), still = project(e, 2, 0, 0);
  rt::FrameCapture c = rig.sync("skinned_frame0");
  EXPECT_TRUE(pixelNear(c, raisedRest.x, raisedRest.y, {0, 0, 255}));
  EXPECT_TRUE(pixelNear(c, still.x, still.y, {0, 0, 255}));

  raised.anim.frame = 10;
  c = rig.sync("skinned_frame10");
  EXPECT_TRUE(pixelNear(c, raisedRest.x, raisedRest.y, {0, 0, 0}, 0));
  EXPECT_TRUE(pixelNear(c, raisedUp.x, raisedUp.y, {0, 0, 255}));
  EXPECT_TRUE(pixelNear(c, still.x, still.y, {0, 0, 255})) << "the other object keeps its own pose";

  // Far above, where the bind pose is out of view.
  raised.anim.frame = 20;
  PositionCamera(-2, 40, -10);
  PointCamera(-2, 40, 0);
  c = rig.sync("skinned_far");
  const Pixel far = project(e, -2, 40, 0);
  EXPECT_TRUE(pixelNear(c, far.x, far.y, {0, 0, 255}));
}
