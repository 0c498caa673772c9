// The one entry into stb_image (see stb_image.cpp).
#pragma once

#include "runtime/media/bytes.h"
#include "runtime/media/media.h"

namespace rt::media::detail {

// Most pixels a picture may have (256 MiB as RGBA8). Each side is limited as
// well; this keeps two large sides from asking for gigabytes together.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

// jpg, png, bmp and tga through stb_image, as RGBA8 top row first.
std::optional<Picture> decodeWithStb(Bytes bytes, std::string* error);

}  // namespace rt::media::detail
