/*
 * Encodes a canvas, or a table of grey values, as a complete picture file in memory. BMP and DDS
 * headers are written field by field, while the stb libraries do the JPEG and PNG encoding and the
 * DXT1 block compression. Each encoder fills and returns its own buffer, so calls share no state.
 * The BMP and DDS headers announce the data size before any pixel is written, so the pixel loops
 * must produce exactly that many bytes. Failures are reported by exceptions.
 */
#include "picture_files.h"

#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "stb_image_write.h"

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#include "stb_dxt.h"

namespace assetgen {
namespace {

// Shifting puts the low byte first whatever the host's byte order: 0x1234 becomes 34, 12.
void put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, unsigned v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// BITMAPFILEHEADER + BITMAPINFOHEADER (40 bytes, BI_RGB).
void bmpHeaders(Bytes& b, int w, int h, int bits, unsigned paletteEntries, unsigned imageSize) {
  // Where the pixels start: 54 without a palette, 1078 with 256 entries of 4 bytes.
  unsigned offset = 14 + 40 + paletteEntries * 4;
  b.push_back('B');
  b.push_back('M');
  put32(b, offset + imageSize);
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, unsigned(w));
  put32(b, unsigned(h));  // positive: bottom-up
  put16(b, 1);
  put16(b, unsigned(bits));
  put32(b, 0);  // BI_RGB
  put32(b, imageSize);
  // Pixels per metre: 72 / 0.0254 is about 2835.
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, paletteEntries);
  put32(b, 0);
}

// stb may call this several times for one picture, so each piece is appended; `context` must be
// the Bytes given to the encoder.
void appendToBytes(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// Gives stb rows without padding, copied component by component so the layout of Rgba does not
// matter. `channels` is 3 or 4.
std::vector<std::uint8_t> packed(const Canvas& c, int channels) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t(c.width()) * c.height() * channels);
  for (const Rgba& p : c.pixels()) {
    out.push_back(p.r);
    out.push_back(p.g);
    out.push_back(p.b);
    if (channels == 4) out.push_back(p.a);
  }
  return out;
}

constexpr unsigned DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000, DDSD_LINEARSIZE = 0x80000;
constexpr unsigned DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
constexpr unsigned DDSCAPS_TEXTURE = 0x1000;

// Writes 128 bytes: the 4-byte magic and a 124-byte header. `flags` tells readers how to take
// `pitchOrSize`: bytes per row with DDSD_PITCH, bytes of the whole level with DDSD_LINEARSIZE.
void ddsHeader(Bytes& b, int w, int h, unsigned flags, unsigned pitchOrSize, bool fourcc) {
  b.insert(b.end(), {'D', 'D', 'S', ' '});
  put32(b, 124);
  put32(b, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | flags);
  put32(b, unsigned(h));
  put32(b, unsigned(w));
  put32(b, pitchOrSize);
  put32(b, 0);  // depth
  put32(b, 0);  // mip map count: one level
  for (int i = 0; i < 11; ++i) put32(b, 0);
  put32(b, 32);  // pixel format size
  // Both branches must write seven 32-bit values, which with the size field make up the 32-byte
  // pixel format.
  if (fourcc) {
    put32(b, DDPF_FOURCC);
    b.insert(b.end(), {'D', 'X', 'T', '1'});
    for (int i = 0; i < 5; ++i) put32(b, 0);
  } else {
    put32(b, DDPF_RGB | DDPF_ALPHAPIXELS);
    put32(b, 0);
    put32(b, 32);
    put32(b, 0x00FF0000);
    put32(b, 0x0000FF00);
    put32(b, 0x000000FF);
    put32(b, 0xFF000000);
  }
  put32(b, DDSCAPS_TEXTURE);
  for (int i = 0; i < 4; ++i) put32(b, 0);  // caps2..4, reserved
}

}  // namespace

Bytes encodeBmp24(const Canvas& c) {
  int w = c.width(), h = c.height();
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so the stride is 16.
  int stride = (w * 3 + 3) & ~3;
  Bytes b;
  bmpHeaders(b, w, h, 24, 0, unsigned(stride * h));
  for (int y = h - 1; y >= 0; --y) {
    std::size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      Rgba p = c.get(x, y);
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
    }
    // Fills the row with zeros up to the stride; without it the next row would start too early.
    b.resize(start + std::size_t(stride), 0);
  }
  return b;
}

Bytes encodeBmpGrey8(int w, int h, const std::vector<std::uint8_t>& values) {
  // The row copies below use iterators without checks, so a short table would be read past its
  // end.
  if (values.size() != std::size_t(w) * h) throw std::logic_error("grey BMP size mismatch");
  int stride = (w + 3) & ~3;
  Bytes b;
  bmpHeaders(b, w, h, 8, 256, unsigned(stride * h));
  // Palette entries are blue, green, red and a reserved zero.
  for (unsigned i = 0; i < 256; ++i) {
    b.push_back(std::uint8_t(i));
    b.push_back(std::uint8_t(i));
    b.push_back(std::uint8_t(i));
    b.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    std::size_t start = b.size();
    b.insert(b.end(), values.begin() + std::ptrdiff_t(y) * w, values.begin() + std::ptrdiff_t(y + 1) * w);
    b.resize(start + std::size_t(stride), 0);
  }
  return b;
}

Bytes encodeJpg(const Canvas& c, int quality) {
  Bytes out;
  auto data = packed(c, 3);
  if (!stbi_write_jpg_to_func(appendToBytes, &out, c.width(), c.height(), 3, data.data(), quality))
    throw std::runtime_error("JPEG encoding failed");
  return out;
}

Bytes encodePng(const Canvas& c) {
  Bytes out;
  auto data = packed(c, 4);
  // The last argument is the row stride in bytes, which matches the unpadded rows from packed.
  if (!stbi_write_png_to_func(appendToBytes, &out, c.width(), c.height(), 4, data.data(), c.width() * 4))
    throw std::runtime_error("PNG encoding failed");
  return out;
}

Bytes encodeDdsDxt1(const Canvas& c) {
  int w = c.width(), h = c.height();
  // Keeps the 4 x 4 block reads below inside the canvas.
  if (w % 4 || h % 4) throw std::logic_error("DXT1 needs sizes that are multiples of 4");
  Bytes b;
  // A DXT1 block takes 8 bytes, so 64 x 64 pixels give 16 * 16 * 8 = 2048.
  unsigned size = unsigned(w / 4) * unsigned(h / 4) * 8;
  ddsHeader(b, w, h, DDSD_LINEARSIZE, size, true);
  for (int by = 0; by < h; by += 4)
    for (int bx = 0; bx < w; bx += 4) {
      // Sixteen RGBA pixels, row by row, as stb_dxt expects them.
      unsigned char block[64];
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          Rgba p = c.get(bx + x, by + y);
          unsigned char* q = block + (y * 4 + x) * 4;
          q[0] = p.r, q[1] = p.g, q[2] = p.b, q[3] = p.a;
        }
      unsigned char out[8];
      // The 0 asks for no alpha block; with alpha stb would write 16 bytes and overrun `out`.
      stb_compress_dxt_block(out, block, 0, STB_DXT_HIGHQUAL);
      b.insert(b.end(), out, out + 8);
    }
  return b;
}

Bytes encodeDdsArgb(const Canvas& c) {
  int w = c.width(), h = c.height();
  Bytes b;
  // Rows carry no padding, so the pitch is width * 4 and the pixels can be written in one run.
  ddsHeader(b, w, h, DDSD_PITCH, unsigned(w * 4), false);
  for (const Rgba& p : c.pixels()) {
    // Little-endian A8R8G8B8 is stored B, G, R, A.
    b.push_back(p.b);
    b.push_back(p.g);
    b.push_back(p.r);
    b.push_back(p.a);
  }
  return b;
}

}  // namespace assetgen
