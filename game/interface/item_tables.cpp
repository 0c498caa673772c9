// Item tables and interface images.
#include "game/interface/item_tables.h"

#include "engine/engine.h"
#include "game/flow/setup.h"

// Both tables live in this file so that the slots are built before the
// catalogue and released after it.
std::string InventoryNames[kInventorySlots];
// The position is the item's number, and the loot bags refer to it: 3 is the key and 7 the sharp
// sword. Reordering the names would change what bags give. Nine are set; the other entries stay
// empty.
std::string ItemNames[kItemNames] = {"Rusty Longsword", "Rusty Dagger", "Rusty Shield", "Key", "Longsword", "Note",
                                     "Lantern",         "Sharp Sword",  "sDagger"};
int InventoryCount = 0;

// k is not checked and must be a valid catalogue index. Loot bags make sure of room for all their
// items first, so none of their calls here fails halfway through a bag.
bool AddInventoryItem(int k) {
  if (InventoryCount >= kInventorySlots) return false;
  InventoryNames[InventoryCount] = ItemNames[k];
  InventoryCount += 1;
  return true;
}

namespace {

// Image and sprite of one number, kept hidden for pasting or showing later.
void LoadHiddenSprite(const char* file, int number, int x, int y) {
  LoadImage(file, number);
  // The image has to be loaded before the sprite that uses it is made.
  Sprite(number, x, y, number);
  HideSprite(number);
}

}  // namespace

void LoadInterfaceImages() {
  const int w = ScreenWidth, h = ScreenHeight;
  LoadImage("Assets//minimap.jpg", 241);
  LoadImage("Assets//minimapframe.bmp", 249);
  LoadImage("Assets//marker.bmp", 242);
  LoadImage("Assets//hostileMarker.bmp", 245);
  LoadImage("Assets//friendlyMarker.bmp", 246);
  LoadImage("Assets//minoicon.jpg", 341);
  LoadImage("Assets//lizicon.jpg", 342);
  LoadImage("Assets//bandIcon.jpg", 343);
  LoadImage("Assets//bandIconboss.jpg", 164);
  LoadImage("Assets//eHP.bmp", 347);

  Sprite(349, 5, 5, 164);
  Sprite(347, 5, 150, 347);
  Sprite(343, 5, 5, 343);
  Sprite(342, 5, 5, 342);
  Sprite(341, 5, 5, 341);
  Sprite(241, w - 202, 0, 241);
  Sprite(249, w - 202, 0, 249);
  for (int s : {349, 241, 249, 342, 341, 347, 343}) HideSprite(s);

  LoadImage("Assets//black.bmp", 336);
  LoadHiddenSprite("Assets//Controls.bmp", 332, 0, 50);
  LoadHiddenSprite("Assets//mapMarker.bmp", 3332, 0, 50);
  LoadHiddenSprite("Assets//GameOver.bmp", 331, w / 2 - 150, h / 2 - 150);

  // The journal and the spell book start hidden like every other panel: left
  // shown, they would stand over the loading screens until the first running
  // frame. Their routines show them while they are open.
  LoadImage("Assets//journal.png", 41);
  Sprite(50, w / 2 - 275, h / 2 - 275, 41);
  StretchSprite(50, 130, 130);
  HideSprite(50);

  LoadHiddenSprite("Assets//dialogueBox.bmp", 3000, 0, 0);
  LoadHiddenSprite("Assets//mouseBox.bmp", 3012, 0, 0);

  LoadImage("Assets//SpellBookDetail.png", 44);
  Sprite(62, w / 2 - 275, h / 2 - 275, 44);
  HideSprite(62);

  LoadImage("Assets//lvlup.bmp", 46);
  Sprite(67, w / 2 - 50, h / 2 - 130, 46);
  HideSprite(67);
  LoadImage("Assets//journalUpdate.bmp", 43);
  Sprite(61, w / 2 - 210, h / 2 - 150, 43);
  HideSprite(61);

  // The line-through bars: two over each journal entry.
  LoadImage("Assets//linethrough.bmp", 42);
  Sprite(52, w / 2 - 245, h / 2 - 169, 42);
  Sprite(53, w / 2 - 245, h / 2 - 149, 42);
  Sprite(54, w / 2 - 245, h / 2 - 109, 42);
  Sprite(55, w / 2 - 245, h / 2 - 89, 42);
  for (int s : {52, 53, 54, 55}) HideSprite(s);
}

void LoadItemImages() {
  LoadHiddenSprite("Assets//characterSheet.bmp", 298, 0, 0);
  struct Icon {
    const char* file;
    int number;
  };
  // The numbers serve as both image and sprite numbers and are not catalogue positions: the key's
  // picture is 300, its name entry 3.
  static constexpr Icon icons[] = {{"Assets//key.png", 300},         {"Assets//rustysword.bmp", 301},
                                   {"Assets//rustydagger.bmp", 302}, {"Assets//rustyshield.bmp", 303},
                                   {"Assets//note.bmp", 305},        {"Assets//lantern.bmp", 309},
                                   {"Assets//medsword.bmp", 310},    {"Assets//sharpdagger.bmp", 311}};
  for (const Icon& i : icons) LoadHiddenSprite(i.file, i.number, 600, 630);
}
