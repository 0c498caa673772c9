// Conversation manager and tips.
#include "game/story/dialogue.h"

#include "engine/engine.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/setup.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/shared/minimap.h"
#include "game/story/rothwell.h"
#include "game/story/thorin.h"

char DialogueSpeaker = 0;
std::uint8_t InDialogue = 0;
int Reply1Latch = 0;
int Reply2Latch = 0;
int Reply3Latch = 0;

namespace {

constexpr int kKey1 = 2, kKey2 = 3, kKey3 = 4;  // the reply keys 1 to 3 are also the first three spell keys
constexpr int kDialogueBox = 3000;
constexpr int kTipTime = 5000;

int* LatchOf(int reply) {
  switch (reply) {
    case 1: return &Reply1Latch;
    case 2: return &Reply2Latch;
    case 3: return &Reply3Latch;
    default: return nullptr;
  }
}

// A reply key still down when the conversation ends would be taken by the
// spells step as a fresh press two frames after the closing reply, and cast a
// spell the player never asked for: it must be released and pressed again.
void HoldSpellKeysThroughTheClose() {
  if (KeyState(kKey1) == 1) FireballKeyLatch = 1;
  if (KeyState(kKey2) == 1) ShockwaveKeyLatch = 1;
  if (KeyState(kKey3) == 1) HealKeyLatch = 1;
}

bool IsSlot(int slot) { return slot >= 1 && slot <= 5; }

// A tip's two lines from the display size of the moment.
void DrawTip(const char* first, const char* second) {
  const int x = GetScreenWidth() / 2 - 140, y = GetScreenHeight() / 2 - 300;
  Text(x, y, first);
  if (second) Text(x, y + 20, second);
}

}  // namespace

bool TakeReply(int reply) {
  int* latch = LatchOf(reply);
  if (!latch) return false;
  const bool down = KeyState(reply + 1) == 1;
  const bool taken = *latch != 1 && down;
  if (taken) *latch = 1;
  if (!down) *latch = 0;
  return taken;
}

bool PlayerWithin(float x, float z, float range) {
  const float px = ObjectPositionX(1000), pz = ObjectPositionZ(1000);
  return px >= x - range && px <= x + range && pz >= z - range && pz <= z + range;
}

void RunTalkState(Dialogue& conversation, const TalkState* states, int count, int& stateValue) {
  if (stateValue < 0 || stateValue >= count) return;
  const TalkState& state = states[stateValue];
  if (!state.lines[0]) return;
  if (state.whileShown) state.whileShown(conversation);
  const int x = ScreenWidth / 2 - 300, top = ScreenHeight / 2;
  for (int i = 0; i < 3; ++i) {
    if (state.lines[i]) Text(x, top - 280 + 20 * i, state.lines[i]);
    if (state.replies[i].text) Text(x, top - 220 + 20 * i, state.replies[i].text);
  }
  for (int i = 0; i < 3; ++i) {
    const TalkReply& reply = state.replies[i];
    if (!reply.text || !TakeReply(i + 1)) continue;
    stateValue = reply.next;
    if (reply.closes) DialogueSpeaker = 'z';
    if (reply.effect) reply.effect(conversation);
  }
}

void PlaceNpcMarks(int npc, int anchor, float up, int marker, int& mapX, int& mapY) {
  constexpr int kFriendlyMarker = 246;
  const float x = ObjectPositionX(npc), z = ObjectPositionZ(npc);
  PositionObject(anchor, x, ObjectPositionY(npc) + up, z);
  mapX = MinimapCoordinate(x);
  mapY = MinimapCoordinate(z);
  if (PlayerWithin(x, z, 150)) {
    Sprite(marker, MinimapScreenX(mapX), MinimapScreenY(mapY), kFriendlyMarker);
    ShowSprite(marker);
  } else {
    HideSprite(marker);
  }
}

void Dialogue::SetTipFlag(int slot, int value) {
  if (IsSlot(slot)) TipFlag[slot - 1] = value;
}

int Dialogue::GetTipFlag(int slot) const { return IsSlot(slot) ? TipFlag[slot - 1] : 0; }

void Dialogue::SetTipUntil(int time) { TipUntil = time; }

int Dialogue::GetTipUntil() const { return TipUntil; }

void Dialogue::ShowMoveTip() const { DrawTip("Tip: Use WASD and Right mouse button to move around", nullptr); }

void Dialogue::ShowFocusTip() const {
  DrawTip("Tip: Striking an enemy in combat will focus that enemy",
          "alternatively you can left click on a target to focus them");
}

void Dialogue::ShowLootTip() const {
  DrawTip("Tip: Left click on a loot bag on the ground to pick up", "the contents");
}

void Dialogue::UpdateStartupTip() {
  // The first running frame arms it: the five seconds start once the world has loaded.
  if (GetTipFlag(1) != 1) {
    SetTipUntil(Timer() + kTipTime);
    SetTipFlag(1, 1);
  }
  if (GetTipUntil() > Timer() && GetTipFlag(1) == 1) ShowMoveTip();
}

void Dialogue::UpdateDialogue() {
  const int halfW = ScreenWidth / 2, halfH = ScreenHeight / 2;
  switch (DialogueSpeaker) {
    case 'a':
      Text(halfW - 50, halfH - 300, "Thorin");
      TalkThorin();
      // He faces her for as long as his conversation is open.
      PointObject(52, ObjectPositionX(1000), ThorinGroundY, ObjectPositionZ(1000));
      break;
    case 'b':
      Text(halfW - 50, halfH - 300, "Sir Rothwell");
      TalkRothwell();
      break;
    case 'c':
      // The notice neither blocks her nor waits for a reply; leaving the zone ends it.
      if (AtCaveEntrance == 0) {
        DialogueSpeaker = 'z';
        break;
      }
      PasteSprite(kDialogueBox, halfW - 360, halfH - 330);
      Text(halfW - 300, halfH - 280,
           "Peeking into the cavern you realize it's far to dark and would result in you getting lost. You must ");
      Text(halfW - 300, halfH - 260, "find some kind of light source before you enter");
      break;
    case 'd':
      TalkStory();
      break;
    case 'e':
      if (DeathState == 1) Text(halfW - 50, halfH - 300, "Dead");
      break;
    default:
      // Closed, or closing: the frame after a closing reply ends the conversation.
      if (InDialogue == 1) HoldSpellKeysThroughTheClose();
      InDialogue = 0;
      if (GetTipUntil() > Timer() && GetTipFlag(2) == 1) ShowFocusTip();
      if (GetTipUntil() > Timer() && GetTipFlag(3) == 1) ShowLootTip();
      break;
  }
}

void TraceDialogue(Dialogue& conversation, Dialogue& startupTip) {
  // The speaker is a character code: traced as its byte.
  TraceValue("DialogueSpeaker", reinterpret_cast<const std::uint8_t*>(&DialogueSpeaker));
  TraceValue("InDialogue", &InDialogue);
  TraceValue("Reply1Latch", &Reply1Latch);
  TraceValue("Reply2Latch", &Reply2Latch);
  TraceValue("Reply3Latch", &Reply3Latch);
  TraceValue("Dialogue.TipUntil", &conversation.TipUntil);
  TraceArray("Dialogue.TipFlag", conversation.TipFlag, 5);
  TraceValue("StartupTip.TipUntil", &startupTip.TipUntil);
  TraceArray("StartupTip.TipFlag", startupTip.TipFlag, 5);
  TraceThorin();
  TraceRothwell();
}
