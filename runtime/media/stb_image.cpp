// stb_image compiled into our own code. It must not come from the system's
// libstb: libassimp pulls in libdraco, which exports its own stbi_* symbols,
// and the linker would be free to pick either copy. STB_IMAGE_STATIC keeps
// ours private to this file.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "runtime/media/bytes.h"
#include "runtime/media/stb_decode.h"

namespace rt::media::detail {
namespace {

// The largest single block stb may allocate during the current decode. stb
// sizes some buffers from header fields before it has seen the data (a PNG
// chunk's claimed length, the output of a compressed stream), so each decode
// gets a limit from the picture's size and the file's length; past it, stb
// fails with "outofmem" instead of asking for gigabytes.
thread_local std::size_t allocationLimit = 0;

// Zeroed, because stb 2.27 leaves a JPEG's Huffman tables uninitialised until
// a DHT segment defines them, and a scan may name one that never was: decoding
// through heap garbage reads far outside the table. An all-zero table decodes
// every value as 0 without reading bits, so such a file ends up flat grey.
void* limitedMalloc(std::size_t n) { return n <= allocationLimit ? std::calloc(1, n) : nullptr; }
void* limitedRealloc(void* p, std::size_t n) { return n <= allocationLimit ? std::realloc(p, n) : nullptr; }

}  // namespace
}  // namespace rt::media::detail

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(n) rt::media::detail::limitedMalloc(n)
#define STBI_REALLOC(p, n) rt::media::detail::limitedRealloc(p, n)
#define STBI_FREE(p) std::free(p)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace rt::media::detail {
namespace {

// Walks a JPEG's markers the way stb meets them: a segment's length is stepped
// over, and between segments (entropy-coded data) only 0xFF followed by a
// marker code counts. `segment` sees each segment that has a length (its code
// and where its length field starts) and may stop the walk by returning false.
// True when the walk reached the end-of-image marker.
template <class Segment>
bool walkJpeg(Bytes b, Segment segment) {
  // stb accepts fill bytes (0xFF) before the start-of-image marker.
  std::size_t at = 0;
  while (at < b.size() && b[at] == 0xff) ++at;
  ++at;
  while (at + 1 < b.size()) {
    if (b[at] != 0xff) {
      ++at;
      continue;
    }
    std::size_t m = at + 1;
    while (m < b.size() && b[m] == 0xff) ++m;  // fill bytes
    if (m >= b.size()) break;
    const std::uint8_t code = b[m];
    at = m + 1;
    if (code == 0xd9) return true;  // end of image: stb reads no further
    // Stuffed zero, restart markers, start of image: no length follows.
    if (code == 0x00 || code == 0x01 || (code >= 0xd0 && code <= 0xd8)) continue;
    if (!fits(b.size(), at, 2)) break;
    if (!segment(code, at)) return false;
    const std::size_t length = (std::size_t(b[at]) << 8) | b[at + 1];
    at += length < 2 ? 2 : length;
  }
  return false;
}

bool isPng(Bytes b) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::equal(kSignature, kSignature + 8, b.begin());
}

bool isJpeg(Bytes b) {
  std::size_t at = 0;
  while (at < b.size() && b[at] == 0xff) ++at;
  return at > 0 && at < b.size() && b[at] == 0xd8;
}

// stb_image 2.27 builds a JPEG Huffman table before checking that its code
// counts add up to at most 256 symbols; a larger sum writes past the table
// (later versions check). So every table of every DHT segment is checked
// first.
bool jpegHuffmanTablesFit(Bytes b) {
  if (!isJpeg(b)) return true;
  bool fitting = true;
  walkJpeg(b, [&](std::uint8_t code, std::size_t at) {
    if (code != 0xc4) return true;
    // Tables: class/id byte, 16 counts, then that many symbols; stb reads
    // past the segment (as zeros past the file) if the counts say so.
    const std::size_t length = (std::size_t(b[at]) << 8) | b[at + 1];
    std::size_t t = at + 2;
    std::ptrdiff_t left = std::ptrdiff_t(length) - 2;
    while (left > 0) {
      const std::uint8_t q = t < b.size() ? b[t] : 0;
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // stb refuses the segment
      std::size_t n = 0;
      for (std::size_t i = 1; i <= 16; ++i) n += t + i < b.size() ? b[t + i] : 0;
      if (n > 256) {
        fitting = false;
        return false;
      }
      t += 17 + n;
      left -= std::ptrdiff_t(17 + n);
    }
    return true;
  });
  return fitting;
}

// Whether a PNG's chunks run whole up to its end chunk.
bool pngIsWhole(Bytes b) {
  std::size_t at = 8;
  while (fits(b.size(), at, 12)) {
    const std::uint64_t length = (std::uint64_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    if (!fits(b.size(), at + 8, length + 4)) return false;
    if (tagIs(b, at + 4, "IEND")) return true;
    at += 12 + length;
  }
  return false;
}

// How many bytes stb reads for a BMP's pixels, from the start of the file; 0
// when the pixels would overlap the header.
std::uint64_t bmpBytesNeeded(Bytes b) {
  stbi__context s;
  stbi__start_mem(&s, b.data(), static_cast<int>(b.size()));
  stbi__bmp_data info{};
  if (!stbi__bmp_parse_header(&s, &info)) return UINT64_MAX;
  if (info.offset < info.extra_read + info.hsz) return 0;
  const std::uint64_t width = s.img_x;
  const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(static_cast<int>(s.img_y)));
  // Rows are padded to 4 bytes; the last row's padding is skipped, not read.
  const std::uint64_t rowBytes = (width * static_cast<std::uint64_t>(info.bpp) + 7) / 8;
  const std::uint64_t stride = (rowBytes + 3) / 4 * 4;
  return static_cast<std::uint64_t>(info.offset) + stride * (height - 1) + rowBytes;
}

// The same for a TGA: its header, ID and palette, then its pixels, walking
// run-length packets as stb does.
std::uint64_t tgaBytesNeeded(Bytes b) {
  if (b.size() < 18) return UINT64_MAX;
  const std::uint64_t idLength = b[0];
  const bool indexed = b[1] == 1;
  const bool runLength = b[2] >= 8;
  const std::uint64_t paletteStart = le16(b, 3), paletteLength = le16(b, 5), paletteBits = b[7];
  const std::uint64_t pixels = std::uint64_t(le16(b, 12)) * le16(b, 14);
  const std::uint64_t pixelBytes = (b[16] + 7u) / 8;
  std::uint64_t at = 18 + idLength;
  // stb steps over the first palette index's worth of bytes before the palette.
  if (indexed) at += paletteStart + paletteLength * ((paletteBits + 7) / 8);
  if (!runLength) return at + pixels * pixelBytes;
  for (std::uint64_t done = 0; done < pixels;) {
    if (at >= b.size()) return at + 1;
    const std::uint8_t packet = b[at++];
    const std::uint64_t count = std::min<std::uint64_t>(1 + (packet & 127), pixels - done);
    at += (packet & 0x80) ? pixelBytes : count * pixelBytes;
    done += count;
  }
  return at;
}

// Whether the file holds all the data its header declares. stb's BMP, TGA and
// JPEG readers fill what is missing with zeros and its PNG reader stops
// without an end chunk, so a file cut short would load as a picture partly
// black; it is refused instead.
bool holdsItsData(Bytes b) {
  if (isPng(b)) return pngIsWhole(b);
  if (isJpeg(b)) return walkJpeg(b, [](std::uint8_t, std::size_t) { return true; });
  stbi__context s;
  stbi__start_mem(&s, b.data(), static_cast<int>(b.size()));
  if (stbi__bmp_test(&s)) return bmpBytesNeeded(b) <= b.size() && bmpBytesNeeded(b) > 0;
  if (stbi__tga_test(&s)) return tgaBytesNeeded(b) <= b.size();
  return true;
}

// The most pixels a file of this length can hold, by its format's best
// compression. stb's BMP, TGA and JPEG readers fill missing data with zeros,
// so a tiny file with a large header would cost time and memory for a picture
// it does not contain; no real file comes near these ratios.
std::uint64_t mostPixelsIn(Bytes b) {
  const std::uint64_t n = b.size();
  if (isPng(b)) return UINT64_MAX;  // stb checks the data's length itself
  if (isJpeg(b)) return 512 * n;    // at least one bit per 8x8 block
  return 64 * n;  // BMP: at least a bit per pixel; TGA: 128 pixels need a 2-byte run
}

std::string stbReason() {
  const char* why = stbi_failure_reason();
  return why && *why ? why : "unknown error";
}

}  // namespace

std::optional<Picture> decodeWithStb(Bytes bytes, std::string* error) {
  if (bytes.empty()) return fail<Picture>(error, "picture: empty file");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail<Picture>(error, "picture: file too large");
  const int length = static_cast<int>(bytes.size());

  if (!jpegHuffmanTablesFit(bytes)) return fail<Picture>(error, "picture: corrupt JPEG Huffman table");

  int w = 0, h = 0, channels = 0;
  allocationLimit = 1u << 20;  // reading a header needs only stb's own small state
  const int known = stbi_info_from_memory(bytes.data(), length, &w, &h, &channels);
  allocationLimit = 0;
  if (!known)
    return fail<Picture>(error, "picture: " + stbReason());
  // stb's info reports a top-down BMP's height as negative (its loader copes),
  // so the size is checked without its sign.
  const std::uint64_t aw = static_cast<std::uint64_t>(std::llabs(w)), ah = static_cast<std::uint64_t>(std::llabs(h));
  if (aw == 0 || ah == 0) return fail<Picture>(error, "picture: zero width or height");
  if (aw > kMaxSide || ah > kMaxSide || aw * ah > kMaxPixels)
    return fail<Picture>(error, "picture: too large (" + std::to_string(aw) + "x" + std::to_string(ah) + ")");
  if (aw * ah > mostPixelsIn(bytes))
    return fail<Picture>(error, "picture: file too short for its " + std::to_string(aw) + "x" + std::to_string(ah) +
                                    " pixels");
  if (!holdsItsData(bytes)) return fail<Picture>(error, "picture: the file ends before the data its header declares");

  // Enough for any one buffer of a real picture this size: 16-bit RGBA rows
  // with their filter bytes, or a copy of the file's compressed data.
  allocationLimit = static_cast<std::size_t>(aw * ah * 8 + ah + 2 * bytes.size() + (1u << 20));
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4),
                                                   &stbi_image_free);
  allocationLimit = 0;
  if (!pixels) return fail<Picture>(error, "picture: " + stbReason());
  if (w <= 0 || h <= 0 || static_cast<std::uint64_t>(w) != aw || static_cast<std::uint64_t>(h) != ah)
    return fail<Picture>(error, "picture: size differs from its header");

  Picture pic;
  pic.width = w;
  pic.height = h;
  pic.format = Picture::Format::RGBA8;
  pic.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return pic;
}

}  // namespace rt::media::detail
