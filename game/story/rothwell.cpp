// Sir Rothwell: proximity and conversation.
#include "game/story/rothwell.h"

#include <iterator>

#include "engine/engine.h"
#include "game/flow/setup.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"

int RothwellTalkState = 0;
int RothwellMapX = 0;
int RothwellMapY = 0;
int JournalEntryTwoState = 0;
int MapMarker = 0;
int JournalEntryOneState = 1;
float JournalNoticeUntil = 0;

namespace {

constexpr int kRothwell = 50, kNameAnchor = 1050, kMarker = 333;
constexpr int kKeyT = 20;

// Each call restarts the five seconds: at Timer 12000 the picture is due until 17000, whatever was
// left of an earlier notice.
void ShowJournalNotice() { JournalNoticeUntil = static_cast<float>(Timer() + 5000); }

// The package from Rothgar: the world script sets up the boss scene from it.
void GiveJournalEntryTwo(Dialogue&) {
  ShowJournalNotice();
  JournalEntryTwoState = 1;
}

// Runs in every frame in which state 5 is handled, not just on its reply. State 6 has no such
// hook, so talking to him again there leaves MapMarker as it is.
void MarkRothgarsClearing(Dialogue&) { MapMarker = 1; }

// A row's position is its state number, so a row inserted or removed would shift the targets of
// the replies. The talk runs 0, then 1 or 2, then 3, 4, 5 and 6; state 6 leads back to itself, so
// a later opening of this conversation repeats it.
const TalkState kTalk[] = {
    {{"Ah i see the hero who comes to aid us has made it at last, I hope the journey",
      "here wasn't too treacherous, not many survive roads here with the increased", "lizard activity as of late."},
     {{"1.Not at all, i have faced far greater dangers than these woodland beasts.", 1},
      {"2.Well i would have made it here sooner if my guide knew the way properly!.", 2}}},
    {{"Thats certainly good to hear we need someone capable to deal with our problem"}, {{"1.(Continue)", 3}}},
    {{"Haha yes Thorin isn't used to guiding people through these woods he's more accustomed",
      "to the labyrinths of caverns beneath the ground, but he has a good heart nevertheless."},
     {{"1.(Continue)", 3}}},
    {{"Now let's talk about matters at hand.. wait... i sense a great evil."}, {{"1.(Continue)", 4}}},
    {{"It seems we are in more danger than i thought, i need you to perform a task for me.",
      "Follow the path North West untill you come to a clearing there you will meet with",
      "Rothgar, a friend of mine, tell him i require the package i entrusted to him."},
     {{"1.(Continue)", 5, false, GiveJournalEntryTwo}}},
    {{"I have marked the location on your map, now go friend for i fear we have little time,",
      "i will explain everything when you return."},
     {{"1.I will return with the package shortly", 6, true}},
     MarkRothgarsClearing},
    {{"What are you still doing here? you must hurry for we have little time!"}, {{"1.I'm on my way.", 6, true}}},
};

}  // namespace

void UpdateRothwell() {
  PlaceNpcMarks(kRothwell, kNameAnchor, 6, kMarker, RothwellMapX, RothwellMapY);
  const float x = ObjectPositionX(kRothwell), z = ObjectPositionZ(kRothwell);
  // Reaching him completes the first entry, once, whether or not she talks to him.
  if (PlayerWithin(x, z, 50) && JournalEntryOneState == 1) {
    ShowJournalNotice();
    JournalEntryOneState = 2;
  }
  // Beyond 10 neither T nor the latch is looked at, so a latch left at 1 is not cleared from here
  // until she is back in range.
  if (!PlayerWithin(x, z, 10)) return;
  if (InDialogue != 1) {
    // T shares the first reply key's latch: after a close made with key 1, T
    // is taken again only once it has been seen up here.
    if (Reply1Latch != 1 && KeyState(kKeyT) == 1) {
      // After the knock-out he speaks in the story conversation.
      if (StoryStep > 12) {
        // Steps 13 to 16 are lifted to 17, his first line there. From 17 on the step is kept, so a
        // talk closed at 21 opens again at 21.
        if (StoryStep < 17) StoryStep = 17;
        DialogueSpeaker = 'd';
      } else {
        DialogueSpeaker = 'b';
      }
      InDialogue = 1;
      // With the latch set, a 1 key that is already held down does not answer the first state;
      // TakeReply must see it up first.
      Reply1Latch = 1;
    }
    if (KeyState(kKeyT) == 0) Reply1Latch = 0;
    // The prompt is still drawn in the frame in which T opened the conversation, because
    // InDialogue was tested before that.
    Text(ScreenWidth / 2 - 50, ScreenHeight / 2 - 200, "Press 'T' To Initiate Dialogue");
  }
  Text(ObjectScreenX(kNameAnchor) - 40, ObjectScreenY(kNameAnchor), "Sir Rothwell");
}

void Dialogue::TalkRothwell() { RunTalkState(*this, kTalk, static_cast<int>(std::size(kTalk)), RothwellTalkState); }

void TraceRothwell() {
  TraceValue("RothwellTalkState", &RothwellTalkState);
  TraceValue("RothwellMapX", &RothwellMapX);
  TraceValue("RothwellMapY", &RothwellMapY);
  TraceValue("JournalEntryOneState", &JournalEntryOneState);
  TraceValue("JournalEntryTwoState", &JournalEntryTwoState);
  TraceValue("JournalNoticeUntil", &JournalNoticeUntil);
  TraceValue("MapMarker", &MapMarker);
}
