// Images and sprites.
#include "engine/image.h"
#include "runtime/core/engine_state.h"
#include "runtime/core/pictures.h"

namespace rt {

// On failure the result is empty and the reason goes to why, which may be null for a file that
// cannot be opened. The colour key is burnt into the decoded pixels here, so a later change of key
// does not touch pictures already read.
std::optional<media::Picture> readPicture(const Engine& e, const std::string& file, std::string* why) {
  auto bytes = media::readFile(file);
  if (!bytes) {
    if (why) *why = "cannot open the file";
    return std::nullopt;
  }
  auto picture = media::decodePicture(*bytes, why);
  // The key needs both the engine switch and a file that it applies to; the test goes by the file
  // name, not by the decoded data.
  if (picture && e.colorKeyOn && media::colorKeyApplies(file))
    media::applyColorKey(*picture, e.colorKey[0], e.colorKey[1], e.colorKey[2]);
  return picture;
}

}  // namespace rt

using namespace rt;

// Loading into a number in use replaces its picture, and sprites refer to images by number, so
// they pick up the new one at the next frame. An out-of-range number is refused before the file is
// opened.
void LoadImage(const std::string& file, int image) {
  Engine& e = engine();
  if (!NumberTable<ImageState>::inRange(image)) {
    recordError(ErrorCode::NumberOutOfRange);
    return;
  }
  std::string why;
  std::optional<media::Picture> picture = readPicture(e, file, &why);
  if (!picture) {
    // The number is left without a picture, even if it had one.
    e.images.erase(image);
    runtimeError("cannot load image \"" + file + "\" (" + why + ")");
    return;
  }
  // The counter goes up with each successful load, so a replaced picture carries a different load
  // number even under the same image number and file name.
  e.images.put(image, ImageState{file, std::move(*picture), ++e.imageLoads});
}

// Affects images loaded from now on. Ones already in the table keep the pixels they were decoded
// with.
void SetImageColorKey(int r, int g, int b) {
  Engine& e = engine();
  e.colorKeyOn = true;
  e.colorKey[0] = r;
  e.colorKey[1] = g;
  e.colorKey[2] = b;
}

// Shared lookup for the calls that need an existing sprite: it records the error itself, so
// callers just stop or return a default on null.
static SpriteState* findSprite(int sprite) {
  SpriteState* s = engine().sprites.find(sprite);
  if (!s) recordError(ErrorCode::NoSuchSprite);
  return s;
}

// The first call creates the sprite; later calls move it or change its image and keep its
// visibility, stretch and alpha. A missing image is recorded as an error, yet the position and
// image number are still stored, so loading that image later makes the sprite drawable.
void Sprite(int sprite, int x, int y, int image) {
  Engine& e = engine();
  SpriteState* s = e.sprites.find(sprite);
  if (!s) {
    // The lookup above found nothing, so a null here can no longer mean "in use" and must mean the
    // number is out of range.
    s = e.sprites.create(sprite);
    if (!s) {
      recordError(ErrorCode::NumberOutOfRange);
      return;
    }
  }
  s->x = x;
  s->y = y;
  s->image = image;
  if (!e.images.contains(image)) recordError(ErrorCode::NoSuchImage);
}

// Queues a snapshot of the sprite at the given position for the next frame. Its own position is
// not moved, its visible flag is not consulted, so a hidden sprite can be pasted, and later
// changes or deletion do not alter the queued copy.
void PasteSprite(int sprite, int x, int y) {
  Engine& e = engine();
  const SpriteState* s = findSprite(sprite);
  if (!s) return;
  SpriteItem item;
  item.sprite = sprite;
  item.x = x;
  item.y = y;
  item.image = s->image;
  item.stretchX = s->stretchX;
  item.stretchY = s->stretchY;
  item.alpha = s->alpha;
  if (const ImageState* img = e.images.find(s->image)) {
    item.width = stretchedSize(img->picture.width, s->stretchX);
    item.height = stretchedSize(img->picture.height, s->stretchY);
  }
  e.pasteQueue.push_back(item);
}

void HideSprite(int sprite) {
  if (SpriteState* s = findSprite(sprite)) s->visible = false;
}

void ShowSprite(int sprite) {
  if (SpriteState* s = findSprite(sprite)) s->visible = true;
}

void DeleteSprite(int sprite) {
  if (!engine().sprites.erase(sprite)) recordError(ErrorCode::NoSuchSprite);
}

void StretchSprite(int sprite, int xPercent, int yPercent) {
  if (SpriteState* s = findSprite(sprite)) {
    // Negative sizes would mirror the picture; nothing asks for that.
    s->stretchX = xPercent < 0 ? 0 : xPercent;
    s->stretchY = yPercent < 0 ? 0 : yPercent;
  }
}

void SetSpriteAlpha(int sprite, int alpha) {
  if (SpriteState* s = findSprite(sprite)) s->alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
}

// A missing sprite gives 0 and a recorded error, so the value alone does not tell it from a sprite
// at 0.
int SpriteX(int sprite) {
  const SpriteState* s = findSprite(sprite);
  return s ? s->x : 0;
}

int SpriteY(int sprite) {
  const SpriteState* s = findSprite(sprite);
  return s ? s->y : 0;
}

int SpriteVisible(int sprite) {
  const SpriteState* s = findSprite(sprite);
  return s && s->visible ? 1 : 0;
}
