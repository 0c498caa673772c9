// Height maps from BMP files. Parsed here rather than through stb_image
// because a palettised map's heights are the palette's grey levels, which stb
// would only hand over expanded to colour.
//
// Height of a pixel: the red channel of its colour (of the palette entry for
// 8-bit maps). A grey map has red = green = blue, so this is the grey level
// exactly, with no rounding.
#include <climits>

#include "runtime/media/bytes.h"
#include "runtime/media/media.h"

namespace rt::media {
namespace {

using detail::fail;
using detail::fits;
using detail::le16;
using detail::le32;

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the old OS/2 header: 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;

}  // namespace

std::optional<HeightMap> decodeHeightMap(std::span<const std::uint8_t> bytes, std::string* error) {
  if (!fits(bytes.size(), 0, kFileHeaderBytes + 4) || bytes[0] != 'B' || bytes[1] != 'M')
    return fail<HeightMap>(error, "height map: not a BMP file");
  const std::uint32_t pixelOffset = le32(bytes, 10);
  const std::uint32_t infoBytes = le32(bytes, kFileHeaderBytes);
  if (infoBytes != kCoreHeaderBytes && infoBytes < kInfoHeaderBytes)
    return fail<HeightMap>(error, "height map: unknown BMP header size " + std::to_string(infoBytes));
  if (!fits(bytes.size(), kFileHeaderBytes, infoBytes)) return fail<HeightMap>(error, "height map: truncated BMP header");

  const bool core = infoBytes == kCoreHeaderBytes;
  std::int64_t width, height;
  int bits;
  std::uint32_t compression = kUncompressed, colorsUsed = 0;
  if (core) {
    width = le16(bytes, 18);
    height = le16(bytes, 20);
    bits = le16(bytes, 24);
  } else {
    width = static_cast<std::int32_t>(le32(bytes, 18));
    height = static_cast<std::int32_t>(le32(bytes, 22));
    bits = le16(bytes, 28);
    compression = le32(bytes, 30);
    colorsUsed = le32(bytes, 46);
  }
  // A negative height marks rows stored top row first; positive, bottom row first.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return fail<HeightMap>(error, "height map: zero or negative size");
  if (width > detail::kMaxSide || height > detail::kMaxSide)
    return fail<HeightMap>(error, "height map: larger than 16384 pixels on a side");
  if (bits != 8 && bits != 24)
    return fail<HeightMap>(error, "height map: " + std::to_string(bits) + "-bit BMP (only 8-bit palettised and 24-bit)");
  if (compression != kUncompressed) return fail<HeightMap>(error, "height map: compressed BMPs are not supported");

  // The palette follows the header; each entry is blue, green, red (and a pad byte after the old header).
  std::uint8_t paletteRed[256] = {};
  std::uint32_t paletteSize = 0;
  if (bits == 8) {
    paletteSize = colorsUsed == 0 ? 256 : colorsUsed;
    if (paletteSize > 256) return fail<HeightMap>(error, "height map: palette larger than 256 entries");
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t paletteAt = kFileHeaderBytes + infoBytes;
    if (!fits(bytes.size(), paletteAt, paletteSize * entryBytes))
      return fail<HeightMap>(error, "height map: truncated palette");
    for (std::uint32_t i = 0; i < paletteSize; ++i) paletteRed[i] = bytes[paletteAt + i * entryBytes + 2];
  }

  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * (bits / 8);
  const std::uint64_t stride = (rowBytes + 3) / 4 * 4;  // rows are padded to 4 bytes
  // The last row's padding is not required: some writers leave it off.
  if (!fits(bytes.size(), pixelOffset, stride * static_cast<std::uint64_t>(height - 1) + rowBytes))
    return fail<HeightMap>(error, "height map: pixel data is shorter than the header says");

  HeightMap map;
  map.width = static_cast<int>(width);
  map.height = static_cast<int>(height);
  map.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t stored = topDown ? y : height - 1 - y;
    const std::uint8_t* row = bytes.data() + pixelOffset + stride * static_cast<std::uint64_t>(stored);
    std::uint8_t* out = map.values.data() + static_cast<std::size_t>(y * width);
    if (bits == 8) {
      for (std::int64_t x = 0; x < width; ++x) {
        if (row[x] >= paletteSize) return fail<HeightMap>(error, "height map: pixel refers past the palette");
        out[x] = paletteRed[row[x]];
      }
    } else {
      for (std::int64_t x = 0; x < width; ++x) out[x] = row[x * 3 + 2];
    }
  }
  return map;
}

}  // namespace rt::media
