/*
 * Turns a text, a font family and a pixel size into an RGBA picture. The family is resolved to a
 * font file through fontconfig, the file and size to an open font, and SDL_ttf draws the text with
 * it. Both lookups are cached for the life of the object, failures included, so a missing font is
 * not searched for or opened again at each text.
 */
#include "runtime/backend/sdl/fonts.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace rt::sdl {

std::string fontFileForFamily(const std::string& family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    // The path belongs to the match, so it is copied into the string before the match is
    // destroyed.
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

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
  std::string file = fontFileForFamily(family);
  // The game's face is a serif one; with no match at all a serif stands in.
  if (file.empty() && family != "serif") file = fontFileForFamily("serif");
  files_[family] = file;
  return file;
}

TTF_Font* Fonts::font(const std::string& family, int size) {
  if (!ttfReady_ || size <= 0) return nullptr;
  const std::string file = fileFor(family);
  // Keyed by file and not by family, so two families that resolve to the same file share one open
  // font per size.
  auto key = std::make_pair(file, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // SDL_ttf's point size at its default 72 dpi is the size in pixels.
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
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
