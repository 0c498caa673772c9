// The conversation manager: the one routine that draws conversations, their
// reply keys, the two fixed notices and the one-shot tips.
//
// Opening a conversation: write its code into DialogueSpeaker and set
// InDialogue to 1 in the same frame. A closing reply writes 'z'; the next
// call of UpdateDialogue clears InDialogue, so everything that runs before it
// in that frame still sees the conversation open. Whoever writes the speaker
// last in a frame decides what is shown: there is no queue.
#pragma once

#include <cstdint>

// Which conversation or notice is shown: 'a' Thorin, 'b' Sir Rothwell, 'c' the
// dark-cavern notice, 'd' the story, 'e' the death marker; 'z', 0 and every
// other code: nothing (the conversation is closed).
extern char DialogueSpeaker;
// 1 while a conversation is open: the heroine can neither move nor use abilities.
extern std::uint8_t InDialogue;
// Reply key latches: 1 from a reply's press until its key is seen up again.
// The T key that opens a conversation with Sir Rothwell shares the first.
extern int Reply1Latch;
extern int Reply2Latch;
extern int Reply3Latch;

// The conversation and tip class: GameMain owns two for the whole run, the
// conversation manager (focus tip in slot 2, loot tip in slot 3) and the
// start-up tip (slot 1).
class Dialogue {
 public:
  int TipUntil = 0;                  // milliseconds: the tip armed last shows until then
  int TipFlag[5] = {0, 0, 0, 0, 0};  // slots 1 to 5 at 0 to 4: 1 once armed

  // Slots other than 1 to 5 are ignored (Get gives 0).
  void SetTipFlag(int slot, int value);
  int GetTipFlag(int slot) const;
  void SetTipUntil(int time);
  int GetTipUntil() const;

  // One tip drawn into this frame.
  void ShowMoveTip() const;
  void ShowFocusTip() const;
  void ShowLootTip() const;

  // The start-up tip's frame, on the start-up tip object.
  void UpdateStartupTip();
  // The frame of the open conversation or notice, or the due tips.
  void UpdateDialogue();

  // One frame of each conversation, run only by UpdateDialogue.
  void TalkThorin();
  void TalkRothwell();
  void TalkStory();
};

// --- what the conversations share -----------------------------------------------------

// Reply n (1 to 3) of the state being handled: true when its key is down and
// its latch clear, which sets the latch; a key seen up clears the latch. So a
// held key answers once, and again only after it was seen up.
bool TakeReply(int reply);

// One reply a state offers, with its effect.
struct TalkReply {
  const char* text = nullptr;  // nullptr: the state offers no such reply
  int next = 0;                // the state it leads to
  bool closes = false;         // writes 'z'
  void (*effect)(Dialogue&) = nullptr;
};

// One state of Thorin's or Sir Rothwell's conversation: up to three lines and
// three replies; a state without lines draws nothing and takes no key.
struct TalkState {
  const char* lines[3] = {nullptr, nullptr, nullptr};
  TalkReply replies[3];
  void (*whileShown)(Dialogue&) = nullptr;  // every frame in which the state is handled
};

// The heroine (object 1000) within `range` of (x, z) on world x and on z, bounds included.
bool PlayerWithin(float x, float z, float range);

// Handles the state `stateValue` of a conversation's table for this frame:
// draws its lines and replies at the conversation's places and runs its
// replies in the order 1, 2, 3 (keys first pressed together all act; the last
// state written stands). A value outside the table draws nothing.
void RunTalkState(Dialogue& conversation, const TalkState* states, int count, int& stateValue);

// An NPC's marks at the start of his frame: his name anchor `up` above him,
// his minimap coordinates, and his minimap marker while she is within 150.
void PlaceNpcMarks(int npc, int anchor, float up, int marker, int& mapX, int& mapY);

// Registers the conversation values and both Dialogue objects with the headless trace.
void TraceDialogue(Dialogue& conversation, Dialogue& startupTip);
