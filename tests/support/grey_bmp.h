// Height-map fixtures shared by the tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// A grey BMP, 8-bit palettised or 24-bit, stored bottom row first as most
// writers do. `values` are rows, the picture's top row first.
inline Bytes greyBmp(int w, int h, const Bytes& values, int bits = 24) {
  const std::uint32_t stride = (w * bits / 8 + 3) / 4 * 4;
  const std::uint32_t palette = bits == 8 ? 256 * 4 : 0;
  const std::uint32_t offset = 54 + palette;
  Bytes b(offset + stride * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  put32(b, 10, offset);
  put32(b, 14, 40);
  put32(b, 18, w);
  put32(b, 22, h);
  put16(b, 26, 1);
  put16(b, 28, bits);
  put32(b, 34, stride * h);
  if (bits == 8) {
    put32(b, 46, 256);
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.data() + offset + stride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = values[y * w + x];
      if (bits == 8)
        row[x] = v;
      else
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
  }
  return b;
}

}  // namespace test_support
