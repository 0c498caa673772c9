// What one Sync presented: the record the backends draw from and the tests
// and the headless trace read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct TextItem {
  int x = 0;
  int y = 0;
  std::string text;
  int rgb = 0xFFFFFF;
  std::string font;
  int size = 0;
};

struct SpriteItem {
  int sprite = 0;
  int x = 0;
  int y = 0;
  int image = 0;
  int stretchX = 100;  // percent of the image's size
  int stretchY = 100;
  int alpha = 255;
  int width = 0;       // drawn size in pixels (image size x stretch)
  int height = 0;
};

// A picture's drawn size on one axis: its pixels times a stretch percentage,
// worked in 64 bits so that any stretch the game computes stays a size.
inline int stretchedSize(int pixels, int percent) {
  const std::int64_t size = static_cast<std::int64_t>(pixels) * percent / 100;
  return static_cast<int>(std::clamp<std::int64_t>(size, 0, std::numeric_limits<int>::max()));
}

struct CameraItem {
  glm::vec3 position{0};
  glm::vec3 angles{0};
};

struct PresentedFrame {
  int index = 0;   // 1 for the first presented frame
  int timer = 0;   // Timer() at the Sync
  std::vector<TextItem> texts;
  std::vector<SpriteItem> pasted;   // in paste order
  std::vector<SpriteItem> sprites;  // visible sprites, ascending number
  std::vector<int> soundsStarted;
  std::vector<int> soundsStopped;
  CameraItem camera;
  std::vector<std::string> errors;  // "Runtime Error: ..." / "Collision Error: ..."

  const TextItem* findText(const std::string& s) const {
    for (const auto& t : texts)
      if (t.text == s) return &t;
    return nullptr;
  }
  const SpriteItem* findSprite(int n) const {
    for (const auto& s : sprites)
      if (s.sprite == n) return &s;
    return nullptr;
  }
  const SpriteItem* findPasted(int n) const {
    for (const auto& s : pasted)
      if (s.sprite == n) return &s;
    return nullptr;
  }
};

}  // namespace rt
