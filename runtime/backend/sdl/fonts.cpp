#include "runtime/backend/sdl/fonts.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace rt::sdl {

namespace {

// What a missing family is drawn in: a serif narrow enough for the
// interface's side-by-side texts.
constexpr const char* kStandIn = "PT Serif";

struct Match {
  std::string file;
  bool sameFamily = false;  // the file's face carries the asked family name
};

Match matchFamily(const std::string& family) {
  Match m;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return m;
  // The family as parsed ("DejaVu Serif" of "DejaVu Serif:bold").
  FcChar8* parsed = nullptr;
  const std::string asked =
      FcPatternGetString(pattern, FC_FAMILY, 0, &parsed) == FcResultMatch ? reinterpret_cast<const char*>(parsed) : "";
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      m.file = reinterpret_cast<const char*>(path);
    // fontconfig always answers with some face; whether it is the one asked
    // for shows in its family names (a face may have several).
    FcChar8* name = nullptr;
    for (int i = 0; !asked.empty() && !m.sameFamily && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch;
         ++i)
      m.sameFamily = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(asked.c_str())) == 0;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return m;
}

// The largest point size whose line (ascent + descent) is at most `pixels`
// high: a face's line is taller than its point size, by a share of its own.
// Line heights grow with the point size, so the search walks from `pixels`
// down, or up, to the last size that fits.
bool fitLineHeight(TTF_Font* f, int pixels) {
  int points = pixels;
  if (TTF_SetFontSize(f, points) != 0) return false;
  while (TTF_FontHeight(f) > pixels && points > 1)
    if (TTF_SetFontSize(f, --points) != 0) return false;
  while (points < 4 * pixels && TTF_SetFontSize(f, points + 1) == 0 && TTF_FontHeight(f) <= pixels) ++points;
  return TTF_SetFontSize(f, points) == 0;
}

}  // namespace

std::string fontFileForFamily(const std::string& family) { return matchFamily(family).file; }

Fonts::Fonts() { ttfReady_ = TTF_Init() == 0; }

Fonts::~Fonts() {
  // Fonts have to be closed while SDL_ttf is still initialised.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

std::string Fonts::fileFor(const std::string& family) {
  auto it = files_.find(family);
  if (it != files_.end()) return it->second;
  const Match asked = matchFamily(family);
  std::string file = asked.sameFamily ? asked.file : "";
  if (file.empty()) {
    const Match standIn = matchFamily(kStandIn);
    if (standIn.sameFamily) file = standIn.file;
  }
  // Without the stand-in, whatever serif fontconfig gives; failing that, its answer for the family.
  if (file.empty()) file = fontFileForFamily("serif");
  if (file.empty()) file = asked.file;
  files_[family] = file;
  return file;
}

TTF_Font* Fonts::font(const std::string& family, int size) {
  if (!ttfReady_ || size <= 0) return nullptr;
  const std::string file = fileFor(family);
  auto key = std::make_pair(file, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
  if (f && !fitLineHeight(f, size)) {
    TTF_CloseFont(f);
    f = nullptr;
  }
  if (!f && !complained_) {
    complained_ = true;
    std::fprintf(stderr, "valdrenmoor: no font for \"%s\" (%s); texts are not drawn\n", family.c_str(),
                 file.empty() ? "fontconfig found none" : TTF_GetError());
  }
  fonts_[key] = f;
  return f;
}

bool Fonts::render(const std::string& family, int size, int rgb, const std::string& text, TextPicture& out) {
  if (text.empty()) return false;
  TTF_Font* f = font(family, size);
  if (!f) return false;
  // Splits 0x00RRGGBB into its bytes: 0xFF8000 gives red 255, green 128, blue 0.
  const SDL_Color colour{static_cast<Uint8>((rgb >> 16) & 255), static_cast<Uint8>((rgb >> 8) & 255),
                         static_cast<Uint8>(rgb & 255), 255};
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, text.c_str(), colour);
  if (!drawn) return false;
  // RGBA32 means the bytes lie in the order R, G, B, A in memory on either endianness.
  SDL_Surface* bytes = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!bytes) return false;
  out.width = bytes->w;
  out.height = bytes->h;
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  SDL_LockSurface(bytes);
  // Copied row by row because a surface's pitch may be wider than its pixels, while the picture
  // has no padding between rows.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4,
                static_cast<const std::uint8_t*>(bytes->pixels) + static_cast<std::size_t>(y) * bytes->pitch,
                static_cast<std::size_t>(out.width) * 4);
  SDL_UnlockSurface(bytes);
  SDL_FreeSurface(bytes);
  return out.width > 0 && out.height > 0;
}

}  // namespace rt::sdl
