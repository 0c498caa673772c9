// What every fuzz target asserts about a reader's answer: a failure says why,
// and a success is consistent enough for callers to use without re-checking.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/media/media.h"

namespace fuzz {

inline void require(bool ok) {
  if (!ok) __builtin_trap();
}

inline std::span<const std::uint8_t> input(const std::uint8_t* data, std::size_t size) { return {data, size}; }

inline void checkFailure(const std::string& error) { require(!error.empty()); }

inline void checkPicture(const rt::media::Picture& pic) {
  using Format = rt::media::Picture::Format;
  require(pic.width > 0 && pic.height > 0 && pic.width <= 16384 && pic.height <= 16384);
  const std::size_t pixels = std::size_t(pic.width) * std::size_t(pic.height);
  if (pic.format == Format::RGBA8) {
    require(pic.rgba.size() == pixels * 4 && pic.levels.empty());
    return;
  }
  const std::size_t block = pic.format == Format::DXT1 ? 8 : 16;
  require(pic.rgba.empty() && !pic.levels.empty());
  for (std::size_t i = 0; i < pic.levels.size(); ++i) {
    const std::size_t w = std::max<std::size_t>(1, std::size_t(pic.width) >> i);
    const std::size_t h = std::max<std::size_t>(1, std::size_t(pic.height) >> i);
    require(pic.levels[i].size() == ((w + 3) / 4) * ((h + 3) / 4) * block);
  }
}

}  // namespace fuzz
