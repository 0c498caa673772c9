// Decoding of the engine's resource files: pictures, DDS textures, WAV sounds
// and height maps. Every reader takes the whole file as bytes and either gives
// a complete result or fails with a message; no input makes it crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt::media {

// A decoded picture. Uncompressed pictures are RGBA8, top row first.
// DDS files with DXT data stay compressed: `levels` holds each mip level's
// blocks as in the file (level 0 first) and `rgba` is empty.
struct Picture {
  enum class Format { RGBA8, DXT1, DXT3, DXT5 };
  int width = 0;
  int height = 0;
  Format format = Format::RGBA8;
  std::vector<std::uint8_t> rgba;
  std::vector<std::vector<std::uint8_t>> levels;
};

// Reads a whole file. Empty optional when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);

// Decodes a picture file (jpg, png, bmp, tga through stb_image; dds through
// our own parser, chosen by content). `error` receives the reason on failure.
std::optional<Picture> decodePicture(std::span<const std::uint8_t> bytes, std::string* error);

// DDS only: DXT1/3/5 kept compressed, uncompressed 32/24/16-bit converted to RGBA8.
std::optional<Picture> decodeDds(std::span<const std::uint8_t> bytes, std::string* error);

// Whether a colour key applies to a file of this name: every picture except
// .dds, .png and .tga (case-insensitive extension).
bool colorKeyApplies(std::string_view fileName);

// Makes every pixel of exactly (r, g, b) fully transparent (RGBA8 pictures only).
void applyColorKey(Picture& picture, int r, int g, int b);

// A RIFF WAV file with PCM data (8 or 16 bits, mono or stereo).
struct Wave {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::uint8_t> pcm;  // the data chunk, as in the file

  int frameBytes() const { return channels * bitsPerSample / 8; }
  // Playing time of the whole data chunk, or of `bytes` of it, in milliseconds.
  double durationMs() const { return durationMs(pcm.size()); }
  double durationMs(std::size_t bytes) const;
};

std::optional<Wave> decodeWav(std::span<const std::uint8_t> bytes, std::string* error);

// A height map: one 8-bit value per pixel, row 0 = the first row of the
// picture as stored top-down. Accepts 8-bit grey (palettised) and 24-bit BMP.
struct HeightMap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
  std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<HeightMap> decodeHeightMap(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace rt::media
