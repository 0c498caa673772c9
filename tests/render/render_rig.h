// Renders prepared engine states through the real window backend (offscreen
// under SDL_VIDEODRIVER=offscreen) and reads the pictures back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/backend/sdl/sdl_backend.h"
#include "runtime/core/engine_state.h"

namespace render_test {

struct Colour {
  int r = 0, g = 0, b = 0, a = 255;
};

// A picture of one colour, or painted pixel by pixel (x, y from the top left).
rt::media::Picture solidPicture(int width, int height, Colour c);
rt::media::Picture paintedPicture(int width, int height, const std::function<Colour(int x, int y)>& paint);

// Puts a picture under an image number as LoadImage would (a new version each time).
void putImage(int image, rt::media::Picture picture);

class RenderRig {
 public:
  explicit RenderRig(rt::SdlOptions options = {false});
  ~RenderRig();

  rt::Engine& engine() { return *engine_; }
  rt::SdlBackend& backend() { return *backend_; }
  const std::vector<std::string>& errors() const { return errors_; }

  // One Sync; the picture it presented, also saved as artifacts/<name>.png.
  rt::FrameCapture sync(const std::string& name);

 private:
  rt::Engine* engine_ = nullptr;
  rt::SdlBackend* backend_ = nullptr;
  std::vector<std::string> errors_;
};

// Saves a picture as artifacts/<name>.png.
void savePicture(const rt::FrameCapture& c, const std::string& name);

Colour at(const rt::FrameCapture& c, int x, int y);

// Whether the pixel is within `tolerance` of the colour on every channel.
::testing::AssertionResult pixelNear(const rt::FrameCapture& c, int x, int y, Colour expected, int tolerance = 2);

// Where a world point lands on the 1024 x 768 screen with the engine's camera.
struct Pixel {
  int x, y;
};
Pixel project(const rt::Engine& e, float x, float y, float z);

}  // namespace render_test
