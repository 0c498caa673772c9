// Character sheet, inventory and level-up.
#include "game/interface/character_sheet.h"

#include <string>

#include "engine/engine.h"
#include "game/flow/setup.h"
#include "game/interface/item_tables.h"
#include "game/interface/panels.h"
#include "game/player/player.h"

// Runs the character sheet once a frame: it clears the hover flags, handles the key and a
// level-up, and draws the statistics, inventory and tooltip while the sheet is open. Inventory
// names are looked up in an item table that gives icon, bonuses and tooltip. Equipping changes the
// shared player values directly, and the bonus variables remember what was added so that exactly
// that much can be taken off again. The starting kit is handed out at the end of the first call.
std::uint8_t ShieldEquipped = 0;
std::uint8_t CharacterSheetOpen = 0;
int CharacterSheetKeyLatch = 0;
// A Timer() time in milliseconds; the notice shows while it lies in the future.
int LevelUpNoticeUntil = 0;
std::uint8_t StartingKitGiven = 0;
std::uint8_t WeaponEquipped = 1;
std::uint8_t OffHandEquipped = 1;
// Indexed by inventory slot, not by item. At most one mark per hand is 1, because Equip clears
// them all before setting one.
int WeaponSlotMark[kSlotMarks] = {};
int OffHandSlotMark[kSlotMarks] = {};
// What the items in hand currently contribute to the player's armour and damage. Changing these
// without changing the player values as well would make the next swap subtract the wrong amount.
int WeaponBaseBonus = 0, WeaponRangeBonus = 0;
int OffHandArmourBonus = 0, OffHandBaseBonus = 0, OffHandRangeBonus = 0;
std::uint8_t HoverKey = 0, HoverLantern = 0, HoverNote = 0, HoverRustyLongsword = 0, HoverSharpSword = 0,
             HoverRustyDagger = 0, HoverSharpDagger = 0, HoverRustyShield = 0;

namespace {

constexpr int kKeyC = 46;
constexpr int kSheet = 298, kLevelUpNotice = 67, kTooltipBox = 3012;
// The range must cover every icon in the item table, as DrawInventory hides exactly these sprites.
constexpr int kFirstIcon = 300, kLastIcon = 319;

enum class Kind { None, Weapon, OffHand };

// An item the sheet knows, by its exact name. The tooltip lines describe the
// item; what it adds is in the bonus columns.
struct SheetItem {
  // Must equal the inventory's name for the item, which can differ from the tooltip: "sDagger" is
  // shown as "A Sharp Dagger".
  const char* name;
  int icon;
  Kind kind;
  // The range is the spread above the base: the rusty dagger's 30 and 20 add 30 to the lower and
  // 50 to the upper damage figure on the sheet.
  int armour, base, range;
  std::uint8_t shield;
  // Points at the item's global flag, so drawing can set it without a branch for each item.
  std::uint8_t* hover;
  const char* tooltip[3];
};

// In the order in which a hovered item's tooltip is chosen.
const SheetItem kItems[] = {
    {"Note", 305, Kind::None, 0, 0, 0, 0, &HoverNote, {"A note found on a dead", "adventurer", "(Left-Click to examine)"}},
    {"Key", 300, Kind::None, 0, 0, 0, 0, &HoverKey, {"A worn key", nullptr, nullptr}},
    {"Rusty Longsword", 301, Kind::Weapon, 0, 40, 60, 0, &HoverRustyLongsword,
     {"A Rusty Longsword", "Deals 40-60 Damage", nullptr}},
    {"Sharp Sword", 310, Kind::Weapon, 0, 60, 80, 0, &HoverSharpSword,
     {"A Sharp Longsword", "Deals 60-80 Damage", nullptr}},
    {"Rusty Dagger", 302, Kind::OffHand, 0, 30, 20, 0, &HoverRustyDagger,
     {"A Rusty Dagger", "Deals 30-50 Damage", nullptr}},
    {"sDagger", 311, Kind::OffHand, 0, 50, 40, 0, &HoverSharpDagger, {"A Sharp Dagger", "Deals 50-70 Damage", nullptr}},
    {"Rusty Shield", 303, Kind::OffHand, 10, 0, 0, 1, &HoverRustyShield,
     {"A Rusty Shield", "Increases Armour by 10", nullptr}},
    {"Lantern", 309, Kind::None, 0, 0, 0, 0, &HoverLantern, {"Lantern", "An iron lantern", nullptr}},
};
constexpr int kTooltipLineY[3] = {25, 40, 70};

// Returns null for a name not in the table. DrawInventory skips such items, but GiveStartingKit
// uses the result unchecked, so its two names must stay in the table.
const SheetItem* ItemNamed(const std::string& name) {
  for (const SheetItem& item : kItems)
    if (name == item.name) return &item;
  return nullptr;
}

// The weapon and the off-hand item are equipped alike; a weapon adds no armour.
int NoArmour = 0;
// Holds references, so a Hand passed by value still writes to the globals behind it.
struct Hand {
  std::uint8_t& equipped;
  int (&marks)[kSlotMarks];
  int& armourBonus;
  int& baseBonus;
  int& rangeBonus;
};
Hand Weapon() { return {WeaponEquipped, WeaponSlotMark, NoArmour, WeaponBaseBonus, WeaponRangeBonus}; }
Hand OffHand() {
  return {OffHandEquipped, OffHandSlotMark, OffHandArmourBonus, OffHandBaseBonus, OffHandRangeBonus};
}
// Anything that is not a weapon maps to the off hand, so callers must rule out Kind::None first,
// as DrawInventory does.
Hand HandOf(const SheetItem& item) { return item.kind == Kind::Weapon ? Weapon() : OffHand(); }

// Overwrites the remembered bonuses without subtracting them, so the old item must be off already.
// Equip sees to that; for the starting kit they are still zero.
void PutOn(Hand hand, const SheetItem& item) {
  hand.armourBonus = item.kind == Kind::OffHand ? item.armour : 0;
  hand.baseBonus = item.base;
  hand.rangeBonus = item.range;
  PlayerArmour += hand.armourBonus;
  DamageBase += hand.baseBonus;
  DamageRange += hand.rangeBonus;
  hand.equipped = 1;
  // Any off-hand item sets this, so a dagger put on in place of the shield clears it.
  if (item.kind == Kind::OffHand) ShieldEquipped = item.shield;
}

// No latch: every frame the left button is held over the slot takes the old
// bonuses off and puts the new ones on, which leaves the values as they were.
void Equip(int slot, const SheetItem& item) {
  Hand hand = HandOf(item);
  if (MouseClick() == 1) {
    // Swapping the rusty dagger for the shield takes 30 off the base and 20 off the range; PutOn
    // then adds 10 armour and sets ShieldEquipped.
    hand.equipped = 0;
    PlayerArmour -= hand.armourBonus;
    DamageBase -= hand.baseBonus;
    DamageRange -= hand.rangeBonus;
    for (int& mark : hand.marks) mark = 0;
    hand.marks[slot] = 1;
  }
  if (hand.equipped != 1 && hand.marks[slot] == 1) PutOn(hand, item);
}

struct Point {
  int x, y;
};

// Slots past the grid's twelve have no place of their own: all lie at (0, 0).
Point SlotPosition(int slot) {
  if (slot >= 12) return {0, 0};
  // Two rows of six, 50 pixels apart. At 1024 x 768, slot 7 lies at x = 512 - 6 + 50 = 556 and y =
  // 384 + 40 = 424.
  return {ScreenWidth / 2 - 6 + 50 * (slot % 6), ScreenHeight / 2 + (slot < 6 ? -10 : 40)};
}

bool Hovered(Point p) {
  const int mx = MouseX(), my = MouseY();
  // Both edges are excluded, and the area is smaller than the 50-pixel spacing, so the mouse is
  // over one grid slot at most.
  return p.x < mx && mx < p.x + 44 && p.y < my && my < p.y + 43;
}

// The missing experience is passed in because it was worked out before a level-up. With 120 points
// against a threshold of 100, that frame shows -20 beside the new threshold of 300; the next shows
// 180.
void DrawStatistics(int stillNeeded) {
  const int w = ScreenWidth / 2, h = ScreenHeight / 2;
  struct Line {
    int dx, dy;
    std::string text;
  };
  const Line lines[] = {
      {-135, -265, Str(PlayerLevel)},
      {117, -249, Str(PlayerXp)},
      {155, -249, "/"},
      {165, -249, Str(XpForNextLevel)},
      {176, -229, Str(stillNeeded)},
      {85, -181, Str(DamageBase)},
      {125, -181, "-"},
      {135, -181, Str(DamageBase + DamageRange)},
      {127, -159, "x"},
      {137, -159, Str(CriticalMultiplier)},
      {75, -125, Str(PlayerArmour)},
      {145, -100, Str(DodgeBonus)},
      {158, -100, "%"},
      {200, -77, Str(DamageReduction)},
      {215, -77, "%"},
      {49, -47, Str(Gold)},
      {126, 214, Str(HpPotions)},
      {126, 237, Str(MpPotions)},
      {-166, 214, Str(PlayerHealth)},
      {-132, 214, "/"},
      {-126, 214, Str(PlayerMaxHealth)},
      {-166, 238, Str(PlayerMana)},
      {-132, 238, "/"},
      {-126, 238, Str(PlayerMaxMana)},
  };
  Ink(Rgb(0, 0, 0), RgbR(255));
  for (const Line& l : lines) Text(w + l.dx, h + l.dy, l.text);
  // Back to white, the text colour chosen at set-up, for whatever is drawn next.
  Ink(Rgb(255, 255, 255), RgbR(255));
}

void DrawInventory() {
  const int w = ScreenWidth / 2, h = ScreenHeight / 2;
  for (int s = kFirstIcon; s <= kLastIcon; ++s) HideSprite(s);
  // The index also selects the slot marks, so InventoryCount must not exceed kSlotMarks. An
  // unknown item draws nothing but still occupies its slot.
  for (int i = 0; i < InventoryCount; ++i) {
    const SheetItem* item = ItemNamed(InventoryNames[i]);
    if (!item) continue;
    const Point p = SlotPosition(i);
    PasteSprite(item->icon, p.x, p.y);
    if (Hovered(p)) {
      *item->hover = 1;
      // Comes before the hand drawing below, so a clicked item appears in the hand in the same
      // frame.
      if (item->kind != Kind::None) Equip(i, *item);
    }
    // Equipped: drawn once more in the hand's place.
    if (item->kind == Kind::Weapon && WeaponSlotMark[i] == 1) PasteSprite(item->icon, w - 294, h - 58);
    if (item->kind == Kind::OffHand && OffHandSlotMark[i] == 1) PasteSprite(item->icon, w - 67, h - 57);
  }
}

// Relies on the flags DrawInventory has just set, and stops after the first hovered item in table
// order, so one box is drawn at most.
void DrawTooltip() {
  for (const SheetItem& item : kItems) {
    if (*item.hover != 1) continue;
    const int mx = MouseX(), my = MouseY();
    PasteSprite(kTooltipBox, mx + 20, my + 20);
    for (int l = 0; l < 3; ++l)
      if (item.tooltip[l]) Text(mx + 24, my + kTooltipLineY[l], item.tooltip[l]);
    return;
  }
}

// The shield, the dagger and the longsword, with the dagger and the longsword in hand.
void GiveStartingKit() {
  if (StartingKitGiven != 0) return;
  // The marks below count on these calls filling slots 0, 1 and 2 in this order, with the dagger
  // in slot 1 and the longsword in slot 2.
  AddInventoryItem(2);
  AddInventoryItem(1);
  AddInventoryItem(0);
  StartingKitGiven = 1;
  WeaponSlotMark[2] = 1;
  OffHandSlotMark[1] = 1;
  // Together the two items add 40 + 30 = 70 to DamageBase and 60 + 20 = 80 to DamageRange. The
  // shield is only carried, so it adds no armour.
  PutOn(Weapon(), *ItemNamed("Rusty Longsword"));
  PutOn(OffHand(), *ItemNamed("Rusty Dagger"));
}

}  // namespace

void UpdateCharacterSheet() {
  // Cleared even while the sheet is closed; a flag left set would keep its tooltip up after the
  // mouse had moved away.
  for (const SheetItem& item : kItems) *item.hover = 0;
  // Taken before the level-up: in its frame the sheet still counts toward the old threshold.
  const int stillNeeded = XpForNextLevel - PlayerXp;

  PanelKey(kKeyC, CharacterSheetKeyLatch, CharacterSheetOpen, JournalOpen, SpellBookOpen);

  // One level a frame at most; the player update gives its bonus later in the frame.
  if (PlayerXp >= XpForNextLevel) {
    // Experience is not spent, so the threshold is a running total. With 1000 points and a
    // threshold of 100, it goes to 300, 900 and 2700 in three frames, one level each.
    PlayerLevel += 1;
    XpForNextLevel *= 3;
    LevelUpNoticeUntil = Timer() + 4000;
  }
  if (LevelUpNoticeUntil > Timer())
    ShowSprite(kLevelUpNotice);
  else
    HideSprite(kLevelUpNotice);

  if (CharacterSheetOpen == 1) {
    // The background goes first and the tooltip last, so each layer covers the one before.
    PasteSprite(kSheet, ScreenWidth / 2 - 375, ScreenHeight / 2 - 365);
    DrawStatistics(stillNeeded);
    DrawInventory();
    DrawTooltip();
  } else {
    HideSprite(kSheet);
  }

  // Runs after the drawing, so the kit can first be seen in the second call.
  GiveStartingKit();
}

// Hands over addresses, not values, which works because these variables live as long as the
// program.
void TraceCharacterSheet() {
  TraceValue("ShieldEquipped", &ShieldEquipped);
  TraceValue("CharacterSheetOpen", &CharacterSheetOpen);
  TraceValue("CharacterSheetKeyLatch", &CharacterSheetKeyLatch);
  TraceValue("LevelUpNoticeUntil", &LevelUpNoticeUntil);
  TraceValue("StartingKitGiven", &StartingKitGiven);
  TraceValue("WeaponEquipped", &WeaponEquipped);
  TraceValue("OffHandEquipped", &OffHandEquipped);
  TraceArray("WeaponSlotMark", WeaponSlotMark, kSlotMarks);
  TraceArray("OffHandSlotMark", OffHandSlotMark, kSlotMarks);
  TraceValue("WeaponBaseBonus", &WeaponBaseBonus);
  TraceValue("WeaponRangeBonus", &WeaponRangeBonus);
  TraceValue("OffHandArmourBonus", &OffHandArmourBonus);
  TraceValue("OffHandBaseBonus", &OffHandBaseBonus);
  TraceValue("OffHandRangeBonus", &OffHandRangeBonus);
  TraceValue("HoverKey", &HoverKey);
  TraceValue("HoverLantern", &HoverLantern);
  TraceValue("HoverNote", &HoverNote);
  TraceValue("HoverRustyLongsword", &HoverRustyLongsword);
  TraceValue("HoverSharpSword", &HoverSharpSword);
  TraceValue("HoverRustyDagger", &HoverRustyDagger);
  TraceValue("HoverSharpDagger", &HoverSharpDagger);
  TraceValue("HoverRustyShield", &HoverRustyShield);
}
