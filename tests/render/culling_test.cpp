// The renderer leaves out what the camera cannot see: the terrain's chunks
// outside the view, and objects beside or behind the camera or past its far
// range. The picture must be the one drawn with everything sent.
#include <cmath>
#include <set>

#include "engine/engine.h"
#include "runtime/backend/sdl/gl_renderer.h"
#include "tests/render/render_rig.h"
#include "tests/support/grey_bmp.h"
#include "tests/support/temp_files.h"

using namespace render_test;

namespace {

// Rolling hills, so that near slopes hide parts of the land behind them.
std::string hillsFile(int side) {
  test_support::Bytes heights(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      heights[static_cast<std::size_t>(y) * side + x] =
          static_cast<std::uint8_t>(120 + 60 * std::sin(x * 0.15) * std::cos(y * 0.11) + 30 * std::sin((x + y) * 0.3));
  const std::string file = test_support::tempFile("culling-hills.bmp");
  const test_support::Bytes bmp = test_support::greyBmp(side, side, heights);
  FILE* f = std::fopen(file.c_str(), "wb");
  EXPECT_TRUE(f);
  if (f) {
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
  }
  return file;
}

int differingPixels(const rt::FrameCapture& a, const rt::FrameCapture& b) {
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) differ += pixelNear(a, x, y, at(b, x, y), 0) ? 0 : 1;
  return differ;
}

}  // namespace

TEST(RenderCulling, TheSamePictureFromFewerTriangles) {
  RenderRig rig;
  rt::Engine& e = rig.engine();
  SetAmbientLight(40);
  ColorBackdrop(Rgb(10, 20, 60));
  putImage(1, paintedPicture(64, 64, [](int x, int y) { return Colour{40 + x * 2, 120 + y, 60 + (x ^ y)}; }));
  putImage(2, paintedPicture(32, 32, [](int x, int y) { return (x / 8 + y / 8) % 2 ? Colour{255, 255, 255} : Colour{170, 170, 170}; }));
  const std::string map = hillsFile(128);
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainHeightmap(1, map);
  SetTerrainScale(1, 3, 0.15f, 3);
  SetTerrainLight(1, 1, -0.25f, 0, 1, 0.5f, 0.78f, 0.5f);
  SetTerrainTexture(1, 1, 2);
  BuildTerrain(1);
  ASSERT_TRUE(ObjectExist(1));

  // From the middle of the map toward one corner, seeing 150 far.
  const float ground = GetTerrainGroundHeight(1, 190, 190);
  PositionCamera(190, ground + 20, 190);
  PointCamera(300, ground - 10, 300);
  e.camera.farRange = 150;
  MakeLight(1);
  SetLightRange(1, 60);
  PositionLight(1, 210, ground + 10, 210);
  struct Box {
    float x, z, size;
  } boxes[] = {
      {215, 215, 4},   // in view
      {235, 205, 6},   // in view
      {150, 150, 4},   // behind the camera
      {330, 330, 30},  // past the far range, its near corner too
      {197, 250, 16},  // straddling the left edge of the view
  };
  int n = 10;
  for (const Box& b : boxes) {
    MakeObjectBox(n, b.size, b.size, b.size);
    PositionObject(n, b.x, GetTerrainGroundHeight(1, b.x, b.z) + b.size / 2, b.z);
    ++n;
  }

  rig.backend().renderer()->setCulling(false);
  const rt::FrameCapture whole = rig.sync("culling_off");
  const int allTriangles = Statistic(1);
  rig.backend().renderer()->setCulling(true);
  const rt::FrameCapture culled = rig.sync("culling_on");
  const int drawnTriangles = Statistic(1);

  EXPECT_EQ(allTriangles, 2 * 127 * 127 + 5 * 12);
  EXPECT_LT(drawnTriangles * 3, allTriangles) << "most of the map lies outside the view";
  EXPECT_GT(drawnTriangles, 1000) << "the land in view is drawn";
  for (const rt::FrameCapture* c : {&whole, &culled}) {
    std::set<int> colours;
    int backdrop = 0;
    for (int y = 0; y < c->height; y += 4)
      for (int x = 0; x < c->width; x += 4) {
        const Colour k = at(*c, x, y);
        colours.insert(k.r << 16 | k.g << 8 | k.b);
        backdrop += pixelNear(*c, x, y, {10, 20, 60}, 0) ? 1 : 0;
      }
    EXPECT_GT(colours.size(), 200u) << "a textured, lit scene, not a blank frame";
    EXPECT_GT(backdrop, 100) << "the far range ends the land";
  }
  EXPECT_EQ(differingPixels(whole, culled), 0);
}
