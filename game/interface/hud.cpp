// Heads-up display and toolbar.
#include "game/interface/hud.h"

#include "engine/engine.h"
#include "game/flow/setup.h"
#include "game/interface/targeting.h"
#include "game/player/effects.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/story/story_state.h"

// Draws the heads-up display and turns toolbar clicks into spell and potion requests. DrawHud
// first shows the health, mana and experience bars, then tests the pointer against the table of
// slots, and last draws the hit numbers and the buff timers. A click casts nothing here: it raises
// the slot's flag, and other code acts on it. ClickLatch keeps one press from counting twice, and
// the pointer-over-interface mark is cleared before the slots are tested, so that it holds only
// while a slot is pointed at.
int ClickLatch = 0;
int StoneskinLeft = 0, FlamingWeaponsLeft = 0, MirrorImageLeft = 0;

namespace {

// The time as a float, for stamps such as the hit texts' end times; the buff ends are compared
// with Timer() itself.
float Now() { return static_cast<float>(Timer()); }

// left and right bound the clickable area, while box and text place the pop-up and its four lines.
// usable is a plain function pointer, so its test captures nothing and reads the globals as they
// are at the moment of the click.
struct ToolbarSlot {
  int left, right, box, text;  // x relative to the display's centre
  const char* lines[4];
  bool (*usable)();
  int* flag;
};

// The toolbar's own tests are looser than the casts' (mana needed, potions
// held): a click they accept waits as a pending cast until the cast can run.
// clang-format off
const ToolbarSlot kSlots[] = {
    {-200, -150, -200, -195,
     {"Fireball - 125MP", "Damage: 600 - 700", "Target: Single", "Range: 50'"},
     [] { return FireballReadyAt < Now() && SelectedTarget != 1000 && PlayerMana >= 125; }, &FireballClicked},
    {-148, -98, -148, -145,
     {"Shockwave - 175MP", "Damage: 200 - 260", "Target: Multiple", "Range: 10' Around Caster"},
     [] { return ShockwaveUntil < Now() && PlayerMana >= 175; }, &ShockwaveClicked},
    {-97, -47, -97, -95,
     {"Light Healing - 200MP", "Healing: 330", "Target: Self", "Duration: 5sec"},
     [] { return HealUntil < Now() && PlayerMana >= 200; }, &HealClicked},
    {-47, 2, -46, -43,
     {"Mirror Image - 200MP", "Special: +50% Dodge", "Target: Self", "Duration: 25sec"},
     [] { return MirrorImageUntil < Timer() && PlayerMana >= 200; }, &MirrorImageClicked},
    {2, 52, 2, 7,
     {"Stoneskin - 200MP", "Special: +75% DR", "Target: Self", "Duration: 10sec"},
     [] { return StoneskinUntil < Timer() && PlayerMana >= 200; }, &StoneskinClicked},
    {52, 102, 52, 57,
     {"Flaming Weapons - 250MP", "Special: +50% melee damage", "Target: Self", "Duration: 30sec"},
     [] { return FlamingWeaponsUntil < Timer() && PlayerMana >= 250; }, &FlamingWeaponsClicked},
    {104, 156, 104, 107,
     {"HP Potion", "Effect: +500 HP", "Target: Self", "Duration: Instant"}, [] { return true; }, &HpPotionClicked},
    {156, 206, 156, 157,
     {"MP Potion", "Effect: +500 MP", "Target: Self", "Duration: Instant"}, [] { return true; }, &MpPotionClicked},
};
// clang-format on

struct HitText {
  // References, so that the drawing loop changes the channel's own variables and not copies of
  // them.
  std::uint8_t& active;
  int& value;
  float& until;
  float& rise;
};

}  // namespace

void Player::DrawHud() {
  const int w = ScreenWidth, h = ScreenHeight;

  // Bars and frames. Sprites 1 to 4 are hidden and pasted, so where they are
  // placed here never shows.
  const int healthUnit = PlayerMaxHealth / 100, manaUnit = PlayerMaxMana / 100;
  Sprite(3, 21, 12, 101);
  Sprite(4, 21, 42, 102);
  Sprite(6, w / 2 - 200, h - 100, 104);
  // The stretch is a whole percentage: with a maximum of 1000 the unit is 10, and 730 health gives
  // 73. The maximum must be at least 100, or the unit becomes zero.
  StretchSprite(3, PlayerHealth / healthUnit, 100);
  StretchSprite(4, PlayerMana / manaUnit, 100);
  Sprite(1, w / 2 - 300, h - 50, 100);
  Sprite(2, w / 2 + 50, h - 50, 100);
  const int xpUnit = XpForNextLevel / 100;
  Sprite(11, 40, h - 30, 105);
  Sprite(12, 40, h - 24, 106);
  StretchSprite(12, PlayerXp / xpUnit, 100);
  for (int s : {1, 2, 3, 4}) HideSprite(s);
  PasteSprite(1, w / 2 - 500, h - 50);
  PasteSprite(2, w / 2 + 80, h - 50);
  // Pasted after 1 and 2 so that the bars lie over them, with the figures drawn last on top.
  PasteSprite(3, w / 2 - 486, h - 41);
  PasteSprite(4, w / 2 + 94, h - 41);
  Text(w / 2 - 486, h - 44, Str(PlayerHealth));
  Text(w / 2 - 452, h - 44, "/");
  Text(w / 2 - 446, h - 44, Str(PlayerMaxHealth));
  Text(w / 2 + 94, h - 44, Str(PlayerMana));
  Text(w / 2 + 128, h - 44, "/");
  Text(w / 2 + 134, h - 44, Str(PlayerMaxMana));

  // The toolbar, at the display size of the moment.
  SetPointerOverInterface(0);
  const int W = GetScreenWidth(), H = GetScreenHeight();
  for (const ToolbarSlot& slot : kSlots) {
    const int mx = MouseX(), my = MouseY();
    // Both bounds are exclusive and the slots do not overlap, so one pointer position matches at
    // most one slot. On a 1024 by 768 display the first slot takes x 313 to 361 and y 669 to 712.
    if (!(W / 2 + slot.left < mx && mx < W / 2 + slot.right && H - 100 < my && my < H - 55)) continue;
    PasteSprite(3012, W / 2 + slot.box, H - 175);
    const int lineY[] = {H - 170, H - 150, H - 135, H - 120};
    for (int i = 0; i < 4; ++i) Text(W / 2 + slot.text, lineY[i], slot.lines[i]);
    // Set even when the spell cannot be used, so a click on a slot still counts as one on the
    // interface.
    SetPointerOverInterface(1);
    if (slot.usable() && GlobalCooldownUntil < Now() && ClickLatch == 0 && MouseClick() == 1) {
      *slot.flag = 1;
      ClickLatch = 1;
    }
    // Reached only for the slot under the pointer, because the test above skips the others.
    if (MouseClick() == 0) ClickLatch = 0;
  }

  // The hits she took, rising a pixel a frame over her head.
  Ink(Rgb(254, 225, 24), RgbR(255));
  HitText channels[] = {{HitText1Active, HitText1Value, HitText1Until, HitText1Rise},
                        {HitText2Active, HitText2Value, HitText2Until, HitText2Rise},
                        {HitText3Active, HitText3Value, HitText3Until, HitText3Rise}};
  for (HitText& c : channels) {
    if (c.until > Now()) {
      // Screen y grows downwards, so a falling offset lifts the text: after 30 frames it stands 30
      // pixels above its anchor, object 1333.
      c.rise -= 1;
      const int y = static_cast<int>(static_cast<float>(ObjectScreenY(1333)) + c.rise);
      Text(ObjectScreenX(1333), y, c.value == 0 ? "Miss" : Str(c.value));
    } else {
      c.active = 0;
      // Back to zero once the text has run out, so the next hit in this channel starts at the
      // anchor again.
      c.rise = 0;
    }
  }
  Ink(Rgb(255, 255, 255), RgbR(255));

  // Buff timers in whole seconds.
  StoneskinLeft = StoneskinUntil - Timer();
  FlamingWeaponsLeft = FlamingWeaponsUntil - Timer();
  MirrorImageLeft = MirrorImageUntil - Timer();
  // The end time is tested because the remaining time goes negative after the buff ends. An end at
  // 12000 seen at 9500 leaves 2500, shown as 2; the last second shows 0.
  if (StoneskinUntil > Timer()) {
    Text(W - 200, 425, "Stoneskin: ");
    Text(W - 126, 425, Str(StoneskinLeft / 1000));
  }
  // Each buff keeps its own row, so the others do not move when one ends.
  if (FlamingWeaponsUntil > Timer()) {
    Text(W - 200, 445, "Flaming Weapons: ");
    Text(W - 82, 445, Str(FlamingWeaponsLeft / 1000));
  }
  if (MirrorImageUntil > Timer()) {
    Text(W - 200, 465, "Mirror Image: ");
    Text(W - 109, 465, Str(MirrorImageLeft / 1000));
  }
  if (ArtifactTaken == 1) {
    // Regeneration under the Artifact has no known end.
    Text(W - 200, 485, "Regeneration: ");
    Text(W - 96, 485, "??");
  }
}
