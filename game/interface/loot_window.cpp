// Loot-bag window: what a bag holds, shown under the pointer, and taking it.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/death.h"
#include "game/interface/item_tables.h"
#include "game/interface/targeting.h"
#include "game/player/player.h"
#include "game/story/story_state.h"

namespace {

constexpr int kWindowBox = 3012, kLootSound = 20;

// A bag's window lines and what taking it gives. The lines are what the
// player reads; the inventory receives the catalogue's names.
struct BagContents {
  int code;
  const char* lines[2];  // the second may be missing
  int items[2];          // catalogue numbers, -1 for none
  int gold;
  float potions;
  bool artifact;
};

// In the order in which a bag's code is looked up.
constexpr BagContents kContents[] = {
    {10, {"Note", "Sharp Longsword"}, {5, 7}, 0, 0, false},
    {1, {"37 Gold", "Key"}, {3, -1}, 37, 0, false},
    {11, {"Artifact", nullptr}, {-1, -1}, 0, 0, true},
    {2, {"HP Potion", "5 Gold"}, {-1, -1}, 5, 1, false},
    {3, {"Sharp Dagger", "3 Gold"}, {8, -1}, 3, 0, false},
    {4, {"HP Potion x2", "45 Gold"}, {-1, -1}, 45, 2, false},
};

const BagContents* ContentsOf(int code) {
  for (const BagContents& c : kContents)
    if (c.code == code) return &c;
  return nullptr;
}

int ItemCount(const BagContents& bag) {
  int n = 0;
  for (int item : bag.items) n += item >= 0;
  return n;
}

// A bag is taken whole or not at all: with too few free slots for its items
// it stays where it lies, to be taken once there is room.
bool Take(const BagContents& bag) {
  if (kInventorySlots - InventoryCount < ItemCount(bag)) return false;
  for (int item : bag.items)
    if (item >= 0) AddInventoryItem(item);
  Gold += bag.gold;
  HpPotions += bag.potions;
  if (bag.artifact) ArtifactTaken = 1;
  return true;
}

void DrawWindow(const BagContents& bag, int mx, int my) {
  PasteSprite(kWindowBox, mx + 20, my + 20);
  Text(mx + 24, my + 25, "Contains:");
  Text(mx + 24, my + 50, bag.lines[0]);
  if (bag.lines[1]) Text(mx + 24, my + 70, bag.lines[1]);
  Text(mx + 24, my + 91, "Left-click to take items");
}

}  // namespace

// No latch: every frame with the left button held takes whatever bag is in
// reach under the pointer, so a held button picks up bags as she walks in.
int Creature::UpdateLootBags() {
  for (int b = kFirstLootBag; b <= LastLootBag; ++b) {
    if (ObjectExist(b) == 0) continue;  // taken
    const float px = ObjectPositionX(1000), py = ObjectPositionY(1000), pz = ObjectPositionZ(1000);
    const float bx = ObjectPositionX(b), by = ObjectPositionY(b), bz = ObjectPositionZ(b);
    const bool inReach = bx - 10 <= px && px <= bx + 10 && by - 10 <= py && py <= by + 10 && bz - 10 < pz &&
                         pz < bz + 10;
    const int sx = ObjectScreenX(b), sy = ObjectScreenY(b);
    const int mx = MouseX(), my = MouseY();
    const bool pointed = sx - 40 <= mx && mx <= sx + 40 && sy - 40 <= my && my <= sy + 40;
    if (!inReach || !pointed) continue;
    MouseOverLootBag = 1;
    const BagContents* bag = ContentsOf(LootBagType[b - 3000]);
    if (!bag) continue;
    DrawWindow(*bag, mx, my);
    if (MouseClick() == 1 && Take(*bag)) {
      DeleteObject(b);
      PlaySound(kLootSound);
    }
  }
  return 0;
}
