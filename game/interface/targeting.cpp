// Mouse targeting.
#include "game/interface/targeting.h"

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/interface/hud.h"
#include "game/shared/engine_numbers.h"

int SelectedTarget = 0;
int TargetingBlocked = 0;
float TargetX = 0, TargetY = 0, TargetZ = 0;
std::uint8_t MouseOverCreature = 0;
std::uint8_t MouseOverLootBag = 0;
int TargetSelectSoundState = 0;

namespace {

constexpr int kRing = 1083, kHealthBar = 347, kSelectSound = 22;
constexpr int kPortraits[] = {341, 342, 343, 349};

// Any creature handed out so far, present or removed.
bool NamesCreature(int c) { return c >= kFirstCreature && c <= LastCreatureObject; }
int Slot(int c) { return c - kFirstCreature; }

int PortraitOf(int kind) {
  switch (kind) {
    case 0:
    case 12:
      return 342;  // lizards
    case 1:
    case 11:
      return 341;  // minotaurs
    case 3:
      return 343;  // the Human Bandit
    case 10:
      return 349;  // the Unknown Assailant
    default:
      return 0;  // the Dwarven Bandit has none
  }
}

// Whether the pointer lies between the two markers' screen x, bounds
// included. A pair seen end-on spans nothing.
bool Between(int a, int b, int x) {
  if (a < b) return a <= x && x <= b;
  if (a > b) return b <= x && x <= a;
  return false;
}

bool PointerOver(int c) {
  const int my = MouseY();
  if (!(ObjectScreenY(HpBarObject(c)) <= my && my <= ObjectScreenY(c))) return false;
  const int mx = MouseX();
  return Between(ObjectScreenX(PickMarkerObject(c, 0)), ObjectScreenX(PickMarkerObject(c, 1)), mx) ||
         Between(ObjectScreenX(PickMarkerObject(c, 2)), ObjectScreenX(PickMarkerObject(c, 3)), mx);
}

}  // namespace

void Creature::UpdateTargeting() {
  // A release clears the latch wherever the pointer is: otherwise a press
  // used to deselect, or dragged off a toolbar slot, and let go over open
  // ground would leave it set and swallow the next click.
  if (MouseClick() == 0) ClickLatch = 0;

  if (!NamesCreature(SelectedTarget) || CreatureHp[Slot(SelectedTarget)] < 1) SelectedTarget = 1000;

  if (SelectedTarget == 1000) {
    HideSprite(kHealthBar);
    HideObject(kRing);
  } else {
    // Where the target stood in the previous pass: the ring trails it by a frame.
    PositionObject(kRing, TargetX, TargetY, TargetZ);
    SetObjectSpeed(kRing, 3000);
    LoopObject(kRing, 1200, 6000);
    ShowObject(kRing);
    const int t = Slot(SelectedTarget);
    StretchSprite(kHealthBar, CreatureHp[t] / (CreatureMaxHp[t] / 100), 100);
    ShowSprite(kHealthBar);
    // Any press outside the toolbar deselects and is used up, so the same
    // press cannot select another creature below.
    if (TargetingBlocked == 0 && ClickLatch == 0) {
      if (MouseClick() == 1) SelectedTarget = 1000;
      ClickLatch = 1;
    }
    if (MouseClick() == 0) ClickLatch = 0;
  }

  for (CreatureCursor = kFirstCreature; CreatureCursor <= LastCreatureObject; ++CreatureCursor) {
    const int c = CreatureCursor;
    if (CreaturePresent[Slot(c)] == 0) continue;
    const float x = ObjectPositionX(c), y = ObjectPositionY(c), z = ObjectPositionZ(c);
    // Two diagonals of a 4 by 4 square, 3 above the creature's origin.
    PositionObject(PickMarkerObject(c, 0), x + 2, y + 3, z + 2);
    PositionObject(PickMarkerObject(c, 1), x - 2, y + 3, z - 2);
    PositionObject(PickMarkerObject(c, 2), x + 2, y + 3, z - 2);
    PositionObject(PickMarkerObject(c, 3), x - 2, y + 3, z + 2);

    if (TargetingBlocked == 0 && PointerOver(c)) MouseOverCreature = 1;
    if (TargetingBlocked == 0 && MouseOverCreature == 1) {
      // Over a loot bag the sound stays due and starts again every frame.
      if (TargetSelectSoundState == 1) {
        PlaySound(kSelectSound);
        if (MouseOverLootBag != 1) TargetSelectSoundState = 2;
      }
      if (ClickLatch == 0 && MouseClick() == 1) {
        SelectedTarget = c;
        if (TargetSelectSoundState == 0) TargetSelectSoundState = 1;
        ClickLatch = 1;
      }
      if (MouseClick() == 0) ClickLatch = 0;
      MouseOverCreature = 0;
    }
    if (MouseClick() == 0) TargetSelectSoundState = 0;

    for (int p : kPortraits) HideSprite(p);
    if (NamesCreature(SelectedTarget)) {
      const int t = Slot(SelectedTarget);
      if (const int portrait = PortraitOf(CreatureKind[t]); portrait != 0) ShowSprite(portrait);
      TargetX = ObjectPositionX(SelectedTarget);
      TargetY = ObjectPositionY(SelectedTarget);
      TargetZ = ObjectPositionZ(SelectedTarget);
    }
  }

  if (!NamesCreature(SelectedTarget) || CreatureHp[Slot(SelectedTarget)] <= 0) {
    for (int p : kPortraits) HideSprite(p);
    HideSprite(kHealthBar);
  }
  MouseOverLootBag = 0;
}
