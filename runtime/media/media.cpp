// Pictures through stb_image, whole-file reads and the colour key.
//
// stb_image is compiled into this file with STB_IMAGE_STATIC: libassimp pulls
// in libdraco, which exports its own stbi_* symbols, and linking the system's
// libstb would let the linker pick either copy.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <climits>
#include <cstdio>
#include <memory>

#include "runtime/media/bytes.h"
#include "runtime/media/media.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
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

namespace rt::media {
namespace {

using detail::fail;

// Most pixels stb is asked to decode (256 MiB of RGBA). Each side is already
// limited; this keeps a header of two large sides from asking for gigabytes.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

std::string lowerExtension(std::string_view fileName) {
  const auto slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(fileName.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string stbReason() {
  const char* why = stbi_failure_reason();
  return why && *why ? why : "unknown error";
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
  if (bytes.empty()) return fail<Picture>(error, "picture: empty file");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail<Picture>(error, "picture: file too large");
  const int length = static_cast<int>(bytes.size());

  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
    return fail<Picture>(error, "picture: " + stbReason());
  // stb's info reports a top-down BMP's height as negative (the loader itself
  // handles it), so sizes are checked without their sign.
  const std::int64_t aw = std::abs(std::int64_t(w)), ah = std::abs(std::int64_t(h));
  if (aw == 0 || ah == 0) return fail<Picture>(error, "picture: zero width or height");
  if (aw > detail::kMaxSide || ah > detail::kMaxSide || std::uint64_t(aw * ah) > kMaxPixels)
    return fail<Picture>(error, "picture: too large (" + std::to_string(aw) + "x" + std::to_string(ah) + ")");

  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4),
                                                   &stbi_image_free);
  if (!pixels) return fail<Picture>(error, "picture: " + stbReason());
  if (w <= 0 || h <= 0 || w > detail::kMaxSide || h > detail::kMaxSide)
    return fail<Picture>(error, "picture: bad size");
  Picture pic;
  pic.width = w;
  pic.height = h;
  pic.format = Picture::Format::RGBA8;
  pic.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return pic;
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
