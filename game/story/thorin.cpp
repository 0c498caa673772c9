// Thorin: escort and conversation.
#include "game/story/thorin.h"

#include <iterator>

#include "engine/engine.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"

int ThorinEscortStage = 0;
int ThorinTalkState = 0;
std::uint8_t ThorinMet = 0;
float ThorinGroundY = 0;
int ThorinMapX = 0;
int ThorinMapY = 0;

namespace {

constexpr int kThorin = 52, kNameAnchor = 1052, kMarker = 334;
constexpr int kRothwell = 50;
constexpr int kSelectSound = 22;

struct Point {
  float x, z;
};
constexpr Point kStart{235, 111};
constexpr Point kWaypoint1{254, 218};
constexpr Point kWaypoint2{274, 270};
constexpr Point kWaypoint3{308, 309};
constexpr Point kWaypoint4{358, 323};
constexpr Point kOutpost{505, 507};

// A square of 1 to each side, bounds included: waypoint 1 counts as reached for x 253 to 255 and z
// 217 to 219. The longest step towards such a point is 0.3, well under the width of 2, so he does
// not step over it.
bool At(Point p) {
  const float x = ObjectPositionX(kThorin), z = ObjectPositionZ(kThorin);
  return x >= p.x - 1 && x <= p.x + 1 && z >= p.z - 1 && z <= p.z + 1;
}

bool PlayerNear() { return PlayerWithin(ObjectPositionX(kThorin), ObjectPositionZ(kThorin), 10); }

// Turns him about the vertical axis only: the point is at his own ground height.
void TurnTo(float x, float z) { PointObject(kThorin, x, ThorinGroundY, z); }
void TurnToPlayer() { TurnTo(ObjectPositionX(1000), ObjectPositionZ(1000)); }

// One frame's step, so it has to be called every frame until At is true. He is turned before he is
// moved, so that the step goes towards p.
void WalkTo(Point p) {
  SetObjectSpeed(kThorin, 20);
  TurnTo(p.x, p.z);
  MoveObject(kThorin, 0.3f);
  LoopObject(kThorin, 15, 25);
}

void WaitFacingPlayer() {
  SetObjectSpeed(kThorin, 20);
  TurnToPlayer();
  LoopObject(kThorin, 74, 109);
  MoveObject(kThorin, 0);
}

// Overwrites whatever speaker is set, so each caller first checks that InDialogue is 0.
void OpenConversation() {
  InDialogue = 1;
  DialogueSpeaker = 'a';
}

// The focus tip comes with the first close of the lizard warning, the loot tip
// with the farewell; the loot tip takes the shared time and ends the focus tip.
void ArmFocusTip(Dialogue& d) {
  // While the flag is set, a further call neither extends the time nor repeats the sound.
  if (d.GetTipFlag(2) == 1) return;
  d.SetTipUntil(Timer() + 5000);
  d.SetTipFlag(2, 1);
  PlaySound(kSelectSound);
}

void ArmLootTip(Dialogue& d) {
  if (d.GetTipFlag(3) == 1) return;
  d.SetTipUntil(Timer() + 5000);
  d.SetTipFlag(3, 1);
  d.SetTipFlag(2, 0);
  PlaySound(kSelectSound);
}

void Farewell(Dialogue& d) {
  ThorinEscortStage = 5;
  ArmLootTip(d);
}

// Runs while state 0 is shown, so the stage is 1 before she answers; UpdateThorin still holds him
// back until InDialogue is 0.
void StartEscort(Dialogue&) { ThorinEscortStage = 1; }

// Rows are found by position, so the empty row 5 must stay or 6 to 12 would all shift.
// UpdateThorin enters the table at 4 and at 8; the greeting starts at 0. The greeting's replies
// lead to a short answer and back to 0, while 4, 6 and 7 close onto themselves, which keeps the
// state at 4 or above and stops the lizard warning from opening twice.
const TalkState kTalk[] = {
    // 0: the greeting
    {{"Keep up lassy the outpost nay be far!"},
     {{"1.I'm coming keep your helmet on already.", 1},
      {"2.You've said that for the past two days!.", 2},
      {"3.Can we rest for abit?.", 3}},
     StartEscort},
    {{"Let's go!"}, {{"1.(End)", 0, true}}},
    {{"This time i be certain! tis just at the end of the road i tell ye!"}, {{"1.I hope so, lets go.", 0, true}}},
    {{"There'll be plenty o' time ta rest once we get there, lets get moving!."}, {{"1.Fine.", 0, true}}},
    // 4: at waypoint 4, a lizard ahead
    {{"It be another one of them beasties lassie, i believe this kill be yours."},
     {{"1.Bring it on.", 4, true, ArmFocusTip},
      {"2.I killed the last one you lazy dwarf!.", 6},
      {"3.uh.. could you take this one, my uh sword arm is still abit sore.", 7}}},
    {},
    {{"Har har that be true enough, but ye be needin the practice methinks"},
     {{"1.Fine, here i go.", 6, true, ArmFocusTip}}},
    {{"Whats the matter elf? i thought ye was a hero. Stop playing around and go get him!"},
     {{"1.Here goes.", 7, true, ArmFocusTip}}},
    // 8: after a lizard kill
    {{"Har har ye sure showed him! shame about this poor bugger, it appears he wasn't",
      "so lucky eh check his belongings see if he had anything usefull, better than",
      "leaving it for the bandits."},
     {{"1.(Next)", 9}}},
    {{"Anyways this be where we part ways, been a pleasure travellin with ye lassie! the outpost",
      "be just down there, if ye be needing me ye can find me there. Don't tarry too long mind ",
      "Sir Rothwells expecting you."},
     {{"1.Thank you for the guide, ill make my way there post-haste.", 10},
      {"2.I think ill have a look around first.", 11},
      {"3.Took long enough to get here! i knew i should have hired the other guide..", 12}}},
    {{"Always a pleasure!"}, {{"1.Goodbye.", 10, true, Farewell}}},
    {{"Aye suit yerself, be seeing ya!"}, {{"1.Goodbye.", 11, true, Farewell}}},
    {{"Hmph ill nay miss yer sharp tongue elf!"}, {{"1.Goodbye.", 12, true, Farewell}}},
};

}  // namespace

// The stages are separate tests, not a chain of else, so one frame can pass through several: on
// reaching waypoint 3 he goes to stage 4 and, with no lizard killed, already takes the first step
// to waypoint 4 in the same call. The order of the blocks therefore matters.
void UpdateThorin() {
  PlaceNpcMarks(kThorin, kNameAnchor, 5, kMarker, ThorinMapX, ThorinMapY);
  const float x = ObjectPositionX(kThorin), z = ObjectPositionZ(kThorin);
  // Read before the first turn, because TurnTo aims at this height and the last statement puts him
  // on it.
  ThorinGroundY = GetTerrainGroundHeight(1, x, z);

  if (ThorinEscortStage == 0) {
    SetObjectSpeed(kThorin, 15);
    LoopObject(kThorin, 74, 109);
  }
  if (At(kStart)) TurnToPlayer();

  // He opens a conversation only when none is open: one he replaced would be
  // lost for good (the story's could never be taken up again), so he waits for
  // it to end and tries again.
  if (PlayerNear()) {
    if (InDialogue != 1) Text(ObjectScreenX(kNameAnchor) - 40, ObjectScreenY(kNameAnchor), "Thorin");
    if (ThorinMet != 1 && InDialogue == 0) {
      OpenConversation();
      ThorinMet = 1;
    }
  }

  // He stands until the greeting is closed, then walks, and waits at waypoint 1 until she comes
  // within 10.
  if (ThorinEscortStage == 1 && InDialogue == 0) {
    if (At(kWaypoint1)) {
      SetObjectSpeed(kThorin, 10);
      TurnToPlayer();
      LoopObject(kThorin, 74, 109);
    } else {
      WalkTo(kWaypoint1);
    }
  }
  // Whatever the stage: standing at waypoint 1 with her near moves him on.
  if (At(kWaypoint1) && PlayerNear()) ThorinEscortStage = 2;
  if (ThorinEscortStage == 2) {
    if (At(kWaypoint2))
      ThorinEscortStage = 3;
    else
      WalkTo(kWaypoint2);
  }
  if (ThorinEscortStage == 3) {
    if (At(kWaypoint3)) {
      ThorinEscortStage = 4;
      WaitFacingPlayer();
    } else {
      WalkTo(kWaypoint3);
    }
  }
  // A lizard killed before he reached stage 4 counts too: he then skips waypoint 4 and its warning
  // and goes straight to her.
  if (ThorinEscortStage == 4 && LizardKilled != 0) {
    // After a kill he comes to her wherever she is.
    TurnToPlayer();
    if (PlayerNear()) {
      LoopObject(kThorin, 74, 109);
      MoveObject(kThorin, 0);
      if (InDialogue == 0) {
        // Leaving stage 4 here keeps this block from opening the talk again; the open conversation
        // holds him in place until the farewell closes it.
        ThorinEscortStage = 5;
        ThorinTalkState = 8;
        OpenConversation();
      }
    } else {
      MoveObject(kThorin, 0.4f);
      LoopObject(kThorin, 15, 25);
    }
  }
  if (ThorinEscortStage == 4 && LizardKilled == 0) {
    if (At(kWaypoint4)) {
      if (ThorinTalkState < 4 && PlayerNear() && InDialogue == 0) {
        ThorinTalkState = 4;
        OpenConversation();
      }
      WaitFacingPlayer();
    } else {
      WalkTo(kWaypoint4);
    }
  }
  if (ThorinEscortStage == 5 && InDialogue != 1) {
    SetObjectSpeed(kThorin, 15);
    if (At(kOutpost)) {
      TurnTo(ObjectPositionX(kRothwell), ObjectPositionZ(kRothwell));
      LoopObject(kThorin, 74, 109);
      MoveObject(kThorin, 0);
    } else {
      TurnTo(kOutpost.x, kOutpost.z);
      // At 0.05 a frame the way from waypoint 4, about 235 units, takes some 4700 frames.
      MoveObject(kThorin, 0.05f);
      LoopObject(kThorin, 1, 13);
    }
  }

  // On the ground found before this frame's step.
  PositionObject(kThorin, ObjectPositionX(kThorin), ThorinGroundY, ObjectPositionZ(kThorin));
}

void Dialogue::TalkThorin() { RunTalkState(*this, kTalk, static_cast<int>(std::size(kTalk)), ThorinTalkState); }

void TraceThorin() {
  TraceValue("ThorinEscortStage", &ThorinEscortStage);
  TraceValue("ThorinTalkState", &ThorinTalkState);
  TraceValue("ThorinMet", &ThorinMet);
  TraceValue("ThorinGroundY", &ThorinGroundY);
  TraceValue("ThorinMapX", &ThorinMapX);
  TraceValue("ThorinMapY", &ThorinMapY);
}
