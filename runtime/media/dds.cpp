// DDS reader. DXT1/3/5 data stays compressed (the renderer uploads it as it
// is); uncompressed 16/24/32-bit data is converted to RGBA8 through the
// header's channel masks, so any channel order works.
#include <algorithm>
#include <bit>

#include "runtime/media/bytes.h"
#include "runtime/media/media.h"

namespace rt::media {
namespace {

using detail::Bytes;
using detail::fail;
using detail::fits;
using detail::le32;

constexpr std::size_t kHeaderEnd = 128;  // "DDS " + 124-byte header
constexpr std::size_t kDx10HeaderBytes = 20;

// Header flags, pixel-format flags and caps we look at.
constexpr std::uint32_t kFlagMipMapCount = 0x20000;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kPixelAlpha = 0x1;
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kCaps2Cubemap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Packs the four characters in the byte order le32 reads them, so the result compares directly
// with the header field: "DXT1" is 0x31545844.
constexpr std::uint32_t fourCC(const char (&s)[5]) {
  return std::uint32_t(std::uint8_t(s[0])) | (std::uint32_t(std::uint8_t(s[1])) << 8) |
         (std::uint32_t(std::uint8_t(s[2])) << 16) | (std::uint32_t(std::uint8_t(s[3])) << 24);
}

// Pixel size in bits and the bits each channel occupies, counted in the pixel's little-endian
// value. A mask of 0 means the channel is absent.
struct Masks {
  int bits = 0;
  std::uint32_t r = 0, g = 0, b = 0, a = 0;
};

// Either a DXT format or an uncompressed layout described by masks.
struct Layout {
  bool compressed = false;
  Picture::Format format = Picture::Format::RGBA8;
  // Read when compressed is false; the DXT layouts leave it empty.
  Masks masks;
};

// Maps a DXGI format number to the same Layout the older header fields produce, so the rest of the
// reader has one path. Typeless, plain and sRGB variants share a case, which means the sRGB
// distinction is not passed on.
std::optional<Layout> dxgiLayout(std::uint32_t dxgi) {
  Layout l;
  switch (dxgi) {
    case 70: case 71: case 72:  // BC1
      return Layout{true, Picture::Format::DXT1, {}};
    case 73: case 74: case 75:  // BC2
      return Layout{true, Picture::Format::DXT3, {}};
    case 76: case 77: case 78:  // BC3
      return Layout{true, Picture::Format::DXT5, {}};
    case 27: case 28: case 29:  // R8G8B8A8
      l.masks = {32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000};
      return l;
    case 87: case 90: case 91:  // B8G8R8A8
      l.masks = {32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
      return l;
    case 88: case 92: case 93:  // B8G8R8X8
      // The fourth byte is padding; a zero alpha mask makes convert() write 255 instead of reading
      // it.
      l.masks = {32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0};
      return l;
    case 85:  // B5G6R5
      l.masks = {16, 0xf800, 0x07e0, 0x001f, 0};
      return l;
    case 86:  // B5G5R5A1
      l.masks = {16, 0x7c00, 0x03e0, 0x001f, 0x8000};
      return l;
    default:
      return std::nullopt;
  }
}

// A mask prepared for extraction: how far to shift the masked bits down, and the largest value
// they can then hold.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
};

Channel channelOf(std::uint32_t mask) {
  // Must return early: countr_zero of 0 is 32, and shifting a 32-bit value by 32 is undefined. For
  // the mask 0x07e0 the code below gives shift 5 and max 63.
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  return {mask, shift, mask >> shift};
}

// Scales a channel's value to 0..255, rounding; a channel without a mask reads `absent`.
std::uint8_t expand(std::uint32_t pixel, const Channel& c, std::uint8_t absent) {
  if (c.mask == 0) return absent;
  // Held in 64 bits because the multiplication by 255 would overflow 32 bits for a wide mask.
  const std::uint64_t v = (pixel & c.mask) >> c.shift;
  // Adding half of max rounds to nearest. A 5-bit value of 16 gives (16 * 255 + 15) / 31 = 132,
  // and the top value 31 gives exactly 255.
  return static_cast<std::uint8_t>((v * 255 + c.max / 2) / c.max);
}

// Converts one level of uncompressed pixels to RGBA8. The caller has already limited the sides and
// accepted the masks; bits is 16, 24 or 32, so a pixel is a whole number of bytes.
std::optional<Picture> convert(Bytes data, int width, int height, const Masks& m, std::string* error) {
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(m.bits / 8);
  // Rows are packed without padding; the header's pitch field is too often wrong to trust.
  const std::uint64_t pitch = pixelBytes * static_cast<std::uint64_t>(width);
  // Checked before the output is allocated, and it covers every read of the loop below.
  if (!fits(data.size(), 0, pitch * static_cast<std::uint64_t>(height)))
    return fail<Picture>(error, "DDS: pixel data is shorter than the header says");

  const Channel r = channelOf(m.r), g = channelOf(m.g), b = channelOf(m.b), a = channelOf(m.a);
  Picture pic;
  pic.width = width;
  pic.height = height;
  pic.format = Picture::Format::RGBA8;
  pic.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint8_t* out = pic.rgba.data();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::uint8_t* in = data.data();
  for (std::size_t i = 0; i < count; ++i, in += pixelBytes, out += 4) {
    std::uint32_t px = 0;
    // Builds the pixel from its 2, 3 or 4 bytes, lowest first, so the masks apply whatever the
    // pixel size: the bytes 10 20 30 (hex) become 0x302010.
    for (std::uint64_t k = 0; k < pixelBytes; ++k) px |= std::uint32_t(in[k]) << (8 * k);
    out[0] = expand(px, r, 0);
    out[1] = expand(px, g, 0);
    out[2] = expand(px, b, 0);
    // A picture without an alpha channel comes out opaque, while a missing colour channel reads 0.
    out[3] = expand(px, a, 255);
  }
  return pic;
}

// DXT data comes in 4x4 blocks and partial blocks are stored whole. A 5x5 level takes 2 x 2
// blocks, 32 bytes in DXT1 and 64 in the others; a 1x1 level still takes a full block.
std::uint64_t dxtLevelBytes(std::uint64_t w, std::uint64_t h, Picture::Format f) {
  const std::uint64_t blockBytes = f == Picture::Format::DXT1 ? 8 : 16;
  return std::max<std::uint64_t>(1, (w + 3) / 4) * std::max<std::uint64_t>(1, (h + 3) / 4) * blockBytes;
}

}  // namespace

// Checks the header, settles on a Layout, then either converts the first level to RGBA8 or copies
// each compressed level as it is. Any failure returns an empty result with a reason, so no partly
// filled picture gets out.
std::optional<Picture> decodeDds(std::span<const std::uint8_t> bytes, std::string* error) {
  if (!detail::tagIs(bytes, 0, "DDS ")) return fail<Picture>(error, "DDS: missing \"DDS \" magic");
  // This check must stay ahead of the header reads below, since le32 does no range check of its
  // own.
  if (bytes.size() < kHeaderEnd) return fail<Picture>(error, "DDS: truncated header");
  // The format fixes both size fields: 124 for the header and 32 for the pixel-format block inside
  // it.
  if (le32(bytes, 4) != 124 || le32(bytes, 76) != 32) return fail<Picture>(error, "DDS: bad header size");

  const std::uint32_t flags = le32(bytes, 8);
  const std::uint32_t height = le32(bytes, 12);
  const std::uint32_t width = le32(bytes, 16);
  const std::uint32_t depth = le32(bytes, 24);
  const std::uint32_t mipCount = le32(bytes, 28);
  const std::uint32_t pixelFlags = le32(bytes, 80);
  const std::uint32_t code = le32(bytes, 84);
  const std::uint32_t caps2 = le32(bytes, 112);

  if (width == 0 || height == 0) return fail<Picture>(error, "DDS: zero width or height");
  // Besides limiting memory, the cap keeps the later casts to int in range.
  if (width > detail::kMaxSide || height > detail::kMaxSide)
    return fail<Picture>(error, "DDS: picture larger than 16384 pixels on a side");
  if ((caps2 & kCaps2Cubemap) != 0) return fail<Picture>(error, "DDS: cube maps are not supported");
  // Some flat textures set the depth flag with a depth of 0 or 1, so the flag alone does not cause
  // a refusal.
  if ((caps2 & kCaps2Volume) != 0 || ((flags & kFlagDepth) != 0 && depth > 1))
    return fail<Picture>(error, "DDS: volume textures are not supported");

  std::size_t dataStart = kHeaderEnd;
  Layout layout;
  // The four-character code is tested before the RGB flag, so it wins if a header sets both.
  if ((pixelFlags & kPixelFourCC) != 0) {
    if (code == fourCC("DXT1")) {
      layout = {true, Picture::Format::DXT1, {}};
    } else if (code == fourCC("DXT3")) {
      layout = {true, Picture::Format::DXT3, {}};
    } else if (code == fourCC("DXT5")) {
      layout = {true, Picture::Format::DXT5, {}};
    } else if (code == fourCC("DX10")) {
      // The 20 extra bytes follow the main header, so a DX10 file needs at least 148 bytes before
      // any pixel data.
      if (!fits(bytes.size(), kHeaderEnd, kDx10HeaderBytes)) return fail<Picture>(error, "DDS: truncated DX10 header");
      const std::uint32_t dxgi = le32(bytes, 128);
      const std::uint32_t dimension = le32(bytes, 132);
      const std::uint32_t misc = le32(bytes, 136);
      const std::uint32_t arraySize = le32(bytes, 140);
      // Dimension 3 is a 2-D texture and misc bit 0x4 marks a cube map. An array size of 0 is
      // refused along with sizes above 1.
      if (dimension != 3 || (misc & 0x4) != 0 || arraySize != 1)
        return fail<Picture>(error, "DDS: only single 2-D textures are supported");
      const auto l = dxgiLayout(dxgi);
      if (!l) return fail<Picture>(error, "DDS: unsupported DXGI format " + std::to_string(dxgi));
      layout = *l;
      // Pixel data starts at byte 148 here instead of 128.
      dataStart += kDx10HeaderBytes;
    } else {
      return fail<Picture>(error, "DDS: unsupported compression (only DXT1, DXT3 and DXT5)");
    }
  } else if ((pixelFlags & kPixelRgb) != 0) {
    const std::uint32_t bits = le32(bytes, 88);
    if (bits != 16 && bits != 24 && bits != 32)
      return fail<Picture>(error, "DDS: unsupported bit count " + std::to_string(bits));
    // The alpha mask counts when the header's alpha flag is set; otherwise it is taken as 0 and
    // the picture comes out opaque, whatever the field holds.
    Masks m{static_cast<int>(bits), le32(bytes, 92), le32(bytes, 96), le32(bytes, 100),
            (pixelFlags & kPixelAlpha) != 0 ? le32(bytes, 104) : 0u};
    // The highest value a pixel of this size can hold, 0xffff for 16 bits. A mask reaching above
    // it would select bits that convert() leaves at 0.
    const std::uint64_t limit = bits == 32 ? 0xffffffffull : (1ull << bits) - 1;
    // Alpha is left out of this test, so a picture with nothing but an alpha mask is refused.
    if ((m.r | m.g | m.b) == 0) return fail<Picture>(error, "DDS: no colour masks");
    if ((std::uint64_t(m.r | m.g | m.b | m.a) & ~limit) != 0)
      return fail<Picture>(error, "DDS: channel masks exceed the pixel size");
    layout.masks = m;
  } else {
    return fail<Picture>(error, "DDS: unsupported pixel format");
  }

  const Bytes data = bytes.subspan(dataStart);
  // Length of a chain that halves the longer side down to 1: bit_width(256) is 9, for 256, 128 and
  // so on to 1.
  const int fullChain = std::bit_width(std::max(width, height));
  int levels = 1;
  // Without the flag, or with a count of 0 or 1, the file is read as a single level.
  if ((flags & kFlagMipMapCount) != 0 && mipCount > 1) {
    if (mipCount > static_cast<std::uint32_t>(fullChain))
      return fail<Picture>(error, "DDS: more mip levels than the size allows");
    levels = static_cast<int>(mipCount);
  }
  if (!layout.compressed) {
    // Only the first level is used, but a file without the others is cut short.
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(layout.masks.bits / 8);
    std::uint64_t chain = 0;
    // Shorter sides stop at 1 while the longer one keeps halving. A 4x2 picture with 32-bit pixels
    // and three levels needs 32 + 8 + 4 = 44 bytes. Starting the product with the 64-bit
    // pixelBytes keeps it from overflowing.
    for (int i = 0; i < levels; ++i)
      chain += pixelBytes * std::max(1u, width >> i) * std::max(1u, height >> i);
    if (!fits(data.size(), 0, chain)) return fail<Picture>(error, "DDS: pixel data is shorter than the header says");
    return convert(data, static_cast<int>(width), static_cast<int>(height), layout.masks, error);
  }

  Picture pic;
  pic.width = static_cast<int>(width);
  pic.height = static_cast<int>(height);
  pic.format = layout.format;
  std::uint64_t offset = 0;
  // Levels lie one after another, largest first, so each offset is the sum of the sizes before it.
  // For an 8x8 DXT1 picture with four levels the sizes are 32, 8, 8 and 8, at offsets 0, 32, 40
  // and 48.
  for (int i = 0; i < levels; ++i) {
    const std::uint64_t n = dxtLevelBytes(std::max(1u, width >> i), std::max(1u, height >> i), layout.format);
    // Checked for each level before its bytes are copied. Bytes left over after the last level are
    // ignored.
    if (!fits(data.size(), offset, n))
      return fail<Picture>(error, "DDS: mip level " + std::to_string(i) + " is cut short");
    const auto* p = data.data() + offset;
    pic.levels.emplace_back(p, p + n);
    offset += n;
  }
  return pic;
}

}  // namespace rt::media
