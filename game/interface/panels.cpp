// Minimap, journal and panels.
#include "game/interface/panels.h"

#include "engine/engine.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/setup.h"
#include "game/interface/character_sheet.h"
#include "game/shared/flow_state.h"
#include "game/shared/minimap.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"

int PlayerMapX = 0, PlayerMapY = 0;
std::uint8_t JournalOpen = 0;
std::uint8_t SpellBookOpen = 0;
int ControlsKeyLatch = 0, JournalKeyLatch = 0, SpellBookKeyLatch = 0;

namespace {

constexpr int kKeyZ = 44, kKeyJ = 36, kKeyB = 48;

bool Held(int scanCode) { return KeyState(scanCode) == 1; }

struct JournalEntry {
  const int& state;  // 1 active, 2 done, anything else not given
  const char* lines[2];
  int lineY[2];  // below the screen's middle
  int bars[2];
};

// A done entry is struck through: its two bars lie over its lines.
void DrawJournalEntry(const JournalEntry& e) {
  if (e.state != 1 && e.state != 2) {
    for (int bar : e.bars) HideSprite(bar);
    return;
  }
  if (e.state == 2)
    for (int bar : e.bars) ShowSprite(bar);
  for (int i = 0; i < 2; ++i) Text(ScreenWidth / 2 - 245, ScreenHeight / 2 + e.lineY[i], e.lines[i]);
}

}  // namespace

void PanelKey(int scanCode, int& latch, std::uint8_t& panel, std::uint8_t& other, std::uint8_t& third) {
  if (latch != 1 && Held(scanCode)) {
    panel = panel == 1 ? 0 : 1;
    other = 0;
    third = 0;
    latch = 1;
  }
  if (!Held(scanCode)) latch = 0;
}

void UpdateMinimap() {
  const int w = ScreenWidth;
  PlayerMapX = MinimapCoordinate(ObjectPositionX(1000));
  PlayerMapY = MinimapCoordinate(ObjectPositionZ(1000));
  PasteSprite(241, w - 202, 0);
  PasteSprite(249, w - 202, 0);
  // In the dungeon the marker stays where she left the map.
  if (InDungeon == 0) Sprite(242, MinimapScreenX(PlayerMapX), MinimapScreenY(PlayerMapY), 242);
  SetSpriteAlpha(241, 150);
}

void UpdateJournal() {
  const int w = ScreenWidth, h = ScreenHeight;

  if (ControlsKeyLatch == 0 && Held(kKeyZ)) {
    if (SpriteVisible(332) == 1)
      HideSprite(332);
    else
      ShowSprite(332);
    ControlsKeyLatch = 1;
  }
  if (!Held(kKeyZ)) ControlsKeyLatch = 0;
  Text(0, 50, "Z - Controls");

  if (JournalNoticeUntil > static_cast<float>(Timer()))
    ShowSprite(61);
  else
    HideSprite(61);
  if (DeathState == 1)
    ShowSprite(331);
  else
    HideSprite(331);

  // The dialogue box stands behind conversations, except at the two story
  // steps that talk over the scene, and while she is dead; the conversation
  // held while she is knocked out has it too.
  if (InDialogue == 1 && StoryStep != 4 && StoryStep != 6 && DeathState == 0)
    PasteSprite(3000, w / 2 - 360, h / 2 - 330);
  else
    HideSprite(3000);
  if (DeathState == 2 && InDialogue == 1) PasteSprite(3000, w / 2 - 360, h / 2 - 330);

  PanelKey(kKeyJ, JournalKeyLatch, JournalOpen, SpellBookOpen, CharacterSheetOpen);

  if (JournalOpen == 1) {
    PasteSprite(50, w / 2 - 275, h / 2 - 275);
    Ink(Rgb(0, 0, 0), RgbR(255));
    DrawJournalEntry({JournalEntryOneState,
                      {"Follow Thorin to the outpost where you ", "must meet with Sir Rothwell"},
                      {-175, -155},
                      {52, 53}});
    DrawJournalEntry({JournalEntryTwoState,
                      {"You've been instructed to head north-west ", "to collect a package from Rothgar"},
                      {-135, -115},
                      {54, 55}});
    Ink(Rgb(255, 255, 255), RgbR(255));
  } else {
    for (int s : {50, 52, 53, 54, 55}) HideSprite(s);
  }
}

void UpdateSpellBook() {
  PanelKey(kKeyB, SpellBookKeyLatch, SpellBookOpen, JournalOpen, CharacterSheetOpen);
  if (SpellBookOpen == 1)
    ShowSprite(62);
  else
    HideSprite(62);
}
