// Encoders for the picture formats the game reads: 24-bit and 8-bit grey BMP,
// JPEG and PNG (through stb_image_write), and DDS (DXT1 or A8R8G8B8).
#pragma once

#include <vector>

#include "asset_set.h"
#include "canvas.h"

namespace assetgen {

// 24-bit uncompressed BMP, bottom-up rows as BMP stores them; alpha is dropped.
Bytes encodeBmp24(const Canvas& c);
// 8-bit palettised BMP whose palette entry i is the grey (i, i, i); `values`
// holds width*height entries, top row first.
Bytes encodeBmpGrey8(int width, int height, const std::vector<std::uint8_t>& values);
// Baseline JPEG, colour (alpha dropped).
Bytes encodeJpg(const Canvas& c, int quality = 92);
// PNG with alpha.
Bytes encodePng(const Canvas& c);
// DDS with one opaque DXT1 level (alpha is ignored).
// Width and height must be multiples of 4.
Bytes encodeDdsDxt1(const Canvas& c);
// DDS with one uncompressed 32-bit A8R8G8B8 level.
Bytes encodeDdsArgb(const Canvas& c);

}  // namespace assetgen
