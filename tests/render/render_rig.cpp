/*
 * Builds test pictures, runs one engine per rig on the SDL window backend, and turns presented
 * frames into pixel checks. A test stores pictures and sets up the scene, then calls sync, which
 * draws one frame, saves it as a PNG and hands it back. Pixel positions for the checks come from
 * project, which uses the engine's current camera, so call it while the camera stands as it did
 * for that frame. The engine is global state: putImage reaches it without a rig argument and needs
 * a live rig.
 */
#include "tests/render/render_rig.h"

#include <filesystem>

#include "engine/frame.h"
#include "runtime/backend/sdl/png_file.h"
#include "runtime/scene/projection.h"

namespace render_test {

rt::media::Picture paintedPicture(int width, int height, const std::function<Colour(int x, int y)>& paint) {
  rt::media::Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour c = paint(x, y);
      // Rows are packed from the top, four bytes a pixel: at width 64, pixel (1, 2) starts at byte
      // (2 * 64 + 1) * 4 = 516.
      std::uint8_t* px = p.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      px[0] = static_cast<std::uint8_t>(c.r);
      px[1] = static_cast<std::uint8_t>(c.g);
      px[2] = static_cast<std::uint8_t>(c.b);
      px[3] = static_cast<std::uint8_t>(c.a);
    }
  return p;
}

rt::media::Picture solidPicture(int width, int height, Colour c) {
  return paintedPicture(width, height, [c](int, int) { return c; });
}

void putImage(int image, rt::media::Picture picture) {
  rt::Engine& e = rt::engine();
  int version = 1;
  // Replacing version 3 stores version 4; an unused number starts at 1.
  if (const rt::ImageState* old = e.images.find(image)) version = old->version + 1;
  e.images.put(image, rt::ImageState{"<test picture>", std::move(picture), version});
}

RenderRig::RenderRig(rt::SdlOptions options) {
  auto backend = std::make_unique<rt::SdlBackend>(options);
  // Keep the raw pointer before ownership moves into the engine options below.
  backend_ = backend.get();
  EXPECT_TRUE(backend->ready()) << backend->failure();
  rt::EngineOptions o;
  o.clock = std::make_unique<rt::VirtualClock>();
  o.backend = std::move(backend);
  engine_ = &rt::startEngine(std::move(o));
  // The handler captures this, so the rig must stay at one address while the engine runs.
  engine_->errorHandler = [this](rt::ErrorKind kind, const std::string& message) {
    errors_.push_back(std::string(rt::errorCaption(kind)) + ": " + message);
  };
}

RenderRig::~RenderRig() { rt::stopEngine(); }

rt::FrameCapture RenderRig::sync(const std::string& name) {
  rt::FrameCapture picture;
  // The callback writes to a local, so it must be cleared before returning.
  backend_->onCapture = [&](const rt::FrameCapture& c) { picture = c; };
  Sync();
  backend_->onCapture = nullptr;
  EXPECT_EQ(picture.width, 1024);
  EXPECT_EQ(picture.height, 768);
  savePicture(picture, name);
  return picture;
}

void savePicture(const rt::FrameCapture& c, const std::string& name) {
  if (c.rgba.empty()) return;
  const std::filesystem::path dir = VALDREN_RENDER_ARTIFACTS;
  std::filesystem::create_directories(dir);
  const std::string file = (dir / (name + ".png")).string();
  rt::writePng(c, file);
}

Colour at(const rt::FrameCapture& c, int x, int y) {
  // Outside the picture, or with no pixels, the result is -1, which no stored byte can give.
  if (x < 0 || y < 0 || x >= c.width || y >= c.height || c.rgba.empty()) return {-1, -1, -1, -1};
  const std::uint8_t* p = c.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult pixelNear(const rt::FrameCapture& c, int x, int y, Colour expected, int tolerance) {
  const Colour got = at(c, x, y);
  // The limit is inclusive: at tolerance 2, 206 matches 204 but 207 does not. Alpha is not
  // compared.
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(got.r, expected.r) || off(got.g, expected.g) || off(got.b, expected.b))
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", "
                                         << got.b << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

Pixel project(const rt::Engine& e, float x, float y, float z) {
  const rt::ScreenPoint p = rt::projectToScreen(e.camera, e.display.width, e.display.height, {x, y, z});
  return {p.x, p.y};
}

}  // namespace render_test
