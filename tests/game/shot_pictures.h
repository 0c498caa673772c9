// The pictures the driver's `shot` writes, read back for checks. They are kept
// under build/tests/driver/artifacts/, which CI keeps.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "runtime/media/media.h"

namespace shots {

inline const std::filesystem::path kArtifacts = std::filesystem::path(VALDREN_BUILD_DIR) / "tests/driver/artifacts";

inline std::optional<rt::media::Picture> readPicture(const std::filesystem::path& file) {
  auto bytes = rt::media::readFile(file.string());
  if (!bytes) return std::nullopt;
  std::string error;
  auto p = rt::media::decodePicture(*bytes, &error);
  EXPECT_TRUE(p) << file << ": " << error;
  return p;
}

inline const std::uint8_t* px(const rt::media::Picture& p, int x, int y) {
  return p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

inline bool near(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

// The share of `part`'s pixels that the shot shows unchanged at (x, y).
inline double shown(const rt::media::Picture& shot, const rt::media::Picture& part, int x, int y) {
  int same = 0, all = 0;
  for (int py = 0; py < part.height; ++py)
    for (int pxl = 0; pxl < part.width; ++pxl) {
      if (x + pxl >= shot.width || y + py >= shot.height) continue;
      ++all;
      same += near(px(shot, x + pxl, y + py), px(part, pxl, py), 2) ? 1 : 0;
    }
  return all ? static_cast<double>(same) / all : 0;
}

}  // namespace shots
