// Presented pictures written as PNG files.
#pragma once

#include <string>

#include "runtime/backend/sdl/sdl_backend.h"

namespace rt {

// Writes the picture to `path`; false when it is empty or cannot be written.
bool writePng(const FrameCapture& picture, const std::string& path);

}  // namespace rt
