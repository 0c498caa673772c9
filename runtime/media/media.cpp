// Whole-file reads, picture decoding by content, and the colour key.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "runtime/media/bytes.h"
#include "runtime/media/media.h"
#include "runtime/media/stb_decode.h"

namespace rt::media {
namespace {

std::string lowerExtension(std::string_view fileName) {
  const auto slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(fileName.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint8_t buffer[1 << 16];
  // Read until the end rather than trusting a size: works for pipes, and a
  // folder (which opens on Linux) fails at the first read.
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    out.insert(out.end(), buffer, buffer + n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) return std::nullopt;
  return out;
}

std::optional<Picture> decodePicture(std::span<const std::uint8_t> bytes, std::string* error) {
  if (detail::tagIs(bytes, 0, "DDS ")) return decodeDds(bytes, error);
  return detail::decodeWithStb(bytes, error);
}

bool colorKeyApplies(std::string_view fileName) {
  const std::string ext = lowerExtension(fileName);
  return ext != "dds" && ext != "png" && ext != "tga";
}

void applyColorKey(Picture& picture, int r, int g, int b) {
  if (picture.format != Picture::Format::RGBA8) return;
  std::uint8_t* p = picture.rgba.data();
  const std::size_t n = picture.rgba.size() / 4;
  for (std::size_t i = 0; i < n; ++i, p += 4)
    if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
}

}  // namespace rt::media
