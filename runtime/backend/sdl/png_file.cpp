#include "runtime/backend/sdl/png_file.h"

// Compiled in here, static, so nothing clashes with the copies other libraries carry.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rt {

bool writePng(const FrameCapture& picture, const std::string& path) {
  if (picture.rgba.empty() || picture.width <= 0 || picture.height <= 0) return false;
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4) != 0;
}

}  // namespace rt
