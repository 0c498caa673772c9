// Item tables and interface images.
#pragma once

#include <string>

// The carried items by name, filled in order from slot 0 and never emptied.
constexpr int kInventorySlots = 20;
extern std::string InventoryNames[kInventorySlots];
// The number of filled slots: the index of the next free one.
extern int InventoryCount;
// The item-name catalogue; an item is nothing but its name.
constexpr int kItemNames = 30;
extern std::string ItemNames[kItemNames];

// Puts a copy of catalogue entry k into the next free slot. With all 20 slots
// filled it adds nothing and returns false.
bool AddInventoryItem(int k);

// Interface pictures and their sprites; item icons. After SetupDisplayAndWorld.
void LoadInterfaceImages();
void LoadItemImages();
