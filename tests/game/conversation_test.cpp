// Conversations as a player meets them: the speaker codes and notices, one
// reply per key press, the one frame a close takes, the tips; Thorin's escort
// from the start to the outpost; Sir Rothwell's marker, journal entry, T key
// and conversation.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/flow/world_script.h"
#include "game/player/movement.h"
#include "game/player/spells.h"
#include "game/shared/flow_state.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "game/story/thorin.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;
using world::object;

constexpr int kKey1 = 2, kKey2 = 3, kKey3 = 4, kKeyT = 20, kKeyW = 17;
constexpr int kSelectSound = 22;
constexpr int kNameX = 462, kNameY = 84;    // the speaker's name
constexpr int kTextX = 212, kLine1Y = 104;  // lines at 104, 124, 144; replies at 164, 184, 204
constexpr int kReply1Y = 164;
constexpr int kTipX = 372, kTipY = 84;
constexpr float kRothwellX = 523, kRothwellZ = 532;
constexpr float kThorinStartX = 235, kThorinStartZ = 111;

const char* const kMoveTip = "Tip: Use WASD and Right mouse button to move around";
const char* const kFocusTip[] = {"Tip: Striking an enemy in combat will focus that enemy",
                                 "alternatively you can left click on a target to focus them"};
const char* const kLootTip[] = {"Tip: Left click on a loot bag on the ground to pick up", "the contents"};
const char* const kPrompt = "Press 'T' To Initiate Dialogue";

std::string textAt(const rt::PresentedFrame& f, int x, int y) {
  for (const auto& t : f.texts)
    if (t.x == x && t.y == y) return t.text;
  return "";
}

// One text at one place (several texts may share a place, as the tips and the speaker name do).
bool drawn(const rt::PresentedFrame& f, int x, int y, const std::string& text) {
  for (const auto& t : f.texts)
    if (t.x == x && t.y == y && t.text == text) return true;
  return false;
}

int count(const rt::PresentedFrame& f, const std::string& text) {
  int n = 0;
  for (const auto& t : f.texts) n += t.text == text ? 1 : 0;
  return n;
}

bool soundStarted(const rt::PresentedFrame& f, int sound) {
  for (int s : f.soundsStarted)
    if (s == sound) return true;
  return false;
}

// Stands her on the terrain at (x, z), the model with her, between two frames.
void standAt(float x, float z) {
  const float y = GetTerrainGroundHeight(1, x, z);
  gameValue<float>("Player.PosX") = x;
  gameValue<float>("Player.PosY") = y;
  gameValue<float>("Player.PosZ") = z;
  PositionObject(1000, x, y, z);
  PlayerFalling = 0;
  JumpUntil = 0;
}

void placeThorin(float x, float z) { PositionObject(52, x, GetTerrainGroundHeight(1, x, z), z); }

void open(char speaker) {
  DialogueSpeaker = speaker;
  InDialogue = 1;
}

int* tipFlags() { return &gameValue<int>("Dialogue.TipFlag"); }  // slot n at n - 1
int& tipUntil() { return gameValue<int>("Dialogue.TipUntil"); }

// Thorin's heading, and the heading from him toward a point.
float thorinHeading() { return object(52)->angles.y; }
float headingToward(float x, float z) {
  return std::atan2(x - ObjectPositionX(52), z - ObjectPositionZ(52)) * 180 / 3.14159265f;
}
float turnBetween(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
float thorinStep(const glm::vec3& before) {
  return std::hypot(ObjectPositionX(52) - before.x, ObjectPositionZ(52) - before.z);
}
glm::vec3 thorinAt() { return object(52)->position; }

void expectLoop(int n, int first, int last, float speed) {
  const rt::Object* o = object(n);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->anim.first, first) << "object " << n;
  EXPECT_EQ(o->anim.last, last) << "object " << n;
  EXPECT_FLOAT_EQ(o->anim.speed, speed) << "object " << n;
}

// Where a name tag will be drawn in the next frame: the next frame places its
// anchor over the NPC where he stands now and projects it with the camera of now.
glm::ivec2 nextTag(int anchor, int npc, float up) {
  PositionObject(anchor, ObjectPositionX(npc), ObjectPositionY(npc) + up, ObjectPositionZ(npc));
  return {ObjectScreenX(anchor) - 40, ObjectScreenY(anchor)};
}

// --- the conversation manager -----------------------------------------------------------

TEST(ConversationManager, ClosedCodesClearTheFlagAndTheNoticesShowWithoutBlocking) {
  scenario::Scenario s;
  world::Play play(s);
  s.before([] {
    Sprite(3000, 0, 0, 3000);  // the dialogue box
    HideSprite(3000);
  });
  // Before any conversation the speaker is 0 and nothing is open.
  play.at(1, [](const rt::PresentedFrame&) {
    EXPECT_EQ(DialogueSpeaker, 0);
    EXPECT_EQ(InDialogue, 0);
  });
  // 'z', 0 and a code without a case clear the flag in the next frame and show nothing.
  const char closed[] = {'z', 0, 'q', 'A'};
  for (int i = 0; i < 4; ++i) {
    play.at(3 + 2 * i, [c = closed[i]](const rt::PresentedFrame&) { open(c); });
    play.at(4 + 2 * i, [c = closed[i]](const rt::PresentedFrame& f) {
      EXPECT_EQ(InDialogue, 0) << "code " << int(c);
      EXPECT_EQ(textAt(f, kNameX, kNameY), "") << "code " << int(c);
      EXPECT_EQ(textAt(f, kTextX, kLine1Y), "") << "code " << int(c);
    });
  }
  // The dark-cavern notice: pasted box and two lines, nothing blocked, gone a frame after leaving the zone.
  // Into the cave's door zone without the lantern: the door raises it after the frame's conversation.
  play.at(14, [](const rt::PresentedFrame&) {
    standAt(675, 624);
    gameValue<float>("Player.AngleY") = 90;  // W walks her west, within the zone
    world::key(kKeyW, true);
  });
  play.at(15, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(AtCaveEntrance, 1);
    EXPECT_EQ(DialogueSpeaker, 'c');
    EXPECT_FALSE(f.findPasted(3000)) << "shown from the next frame";
  });
  for (int frame : {16, 20})
    play.at(frame, [frame](const rt::PresentedFrame& f) {
      const rt::SpriteItem* box = f.findPasted(3000);
      ASSERT_TRUE(box) << "frame " << frame;
      EXPECT_EQ(box->x, 152);
      EXPECT_EQ(box->y, 54);
      EXPECT_EQ(textAt(f, kTextX, 104),
                "Peeking into the cavern you realize it's far to dark and would result in you getting lost. "
                "You must ");
      EXPECT_EQ(textAt(f, kTextX, 124), "find some kind of light source before you enter");
      EXPECT_EQ(InDialogue, 0);
      EXPECT_EQ(DialogueSpeaker, 'c');
      const float walked = std::hypot(gameValue<float>("Player.PosX") - 675, gameValue<float>("Player.PosZ") - 624);
      EXPECT_GT(walked, 0.1f * (frame - 14)) << "W walks her on";
    });
  play.at(20, [](const rt::PresentedFrame&) {
    world::key(kKeyW, false);
    standAt(650, 624);  // out of the zone: the door clears the flag after the next frame's notice
  });
  play.at(21, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(f.findPasted(3000));
    EXPECT_EQ(AtCaveEntrance, 0);
  });
  play.at(22, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DialogueSpeaker, 'z');
    EXPECT_FALSE(f.findPasted(3000));
    EXPECT_EQ(textAt(f, kTextX, 104), "");
  });
  // The death marker: "Dead" every frame, no tip, the flag left as it is.
  play.at(30, [](const rt::PresentedFrame&) {
    tipFlags()[1] = 1;  // a focus tip due
    tipUntil() = Timer() + 100000;
  });
  play.at(31, [](const rt::PresentedFrame& f) { EXPECT_TRUE(drawn(f, kTipX, kTipY, kFocusTip[0])); });
  play.at(31, [](const rt::PresentedFrame&) { DeathState = 1; });
  for (int frame : {32, 50})
    play.at(frame, [](const rt::PresentedFrame& f) {
      EXPECT_EQ(DialogueSpeaker, 'e');
      EXPECT_EQ(InDialogue, 1);
      EXPECT_TRUE(drawn(f, kNameX, kNameY, "Dead"));
      EXPECT_EQ(count(f, kFocusTip[0]), 0);
    });
  world::runUntil(s, play, 50);
}

TEST(ConversationManager, TipSlotsOutsideOneToFiveAreIgnored) {
  Dialogue d;
  d.SetTipFlag(0, 7);
  d.SetTipFlag(6, 7);
  d.SetTipFlag(-1, 7);
  for (int v : d.TipFlag) EXPECT_EQ(v, 0);
  d.TipFlag[0] = 4;
  d.TipFlag[4] = 9;
  EXPECT_EQ(d.GetTipFlag(0), 0);
  EXPECT_EQ(d.GetTipFlag(6), 0);
  EXPECT_EQ(d.GetTipFlag(1), 4);
  EXPECT_EQ(d.GetTipFlag(5), 9);
  d.SetTipFlag(5, 3);
  EXPECT_EQ(d.TipFlag[4], 3);
}

// One press in one state of Thorin's ('a') or Sir Rothwell's ('b') conversation.
enum class Effect { None, FocusTip, LootTip, EntryTwo, MapMarker, EscortStarts };
struct ReplyCase {
  char speaker;
  int state;
  std::vector<int> keys;  // scan codes pressed together
  int next;
  bool closes;
  const char* line;      // the handled state's first line (nullptr: it draws nothing)
  const char* nextLine;  // what the next frame shows when it does not close
  Effect effect;
};

const char* const kGreeting = "Keep up lassy the outpost nay be far!";
const char* const kWarning = "It be another one of them beasties lassie, i believe this kill be yours.";
const char* const kThorin6 = "Har har that be true enough, but ye be needin the practice methinks";
const char* const kThorin7 = "Whats the matter elf? i thought ye was a hero. Stop playing around and go get him!";
const char* const kThorin8 = "Har har ye sure showed him! shame about this poor bugger, it appears he wasn't";
const char* const kThorin9 =
    "Anyways this be where we part ways, been a pleasure travellin with ye lassie! the outpost";
const char* const kRothwell0 = "Ah i see the hero who comes to aid us has made it at last, I hope the journey";
const char* const kRothwell1 = "Thats certainly good to hear we need someone capable to deal with our problem";
const char* const kRothwell2 =
    "Haha yes Thorin isn't used to guiding people through these woods he's more accustomed";
const char* const kRothwell3 = "Now let's talk about matters at hand.. wait... i sense a great evil.";
const char* const kRothwell4 = "It seems we are in more danger than i thought, i need you to perform a task for me.";
const char* const kRothwell5 = "I have marked the location on your map, now go friend for i fear we have little time,";
const char* const kRothwell6 = "What are you still doing here? you must hurry for we have little time!";

TEST(ConversationManager, EachReplyLeadsToItsStateAndTheNextStateShowsFromTheNextFrame) {
  static const std::vector<ReplyCase> cases = {
      {'a', 0, {kKey1}, 1, false, kGreeting, "Let's go!", Effect::EscortStarts},
      {'a', 0, {kKey2}, 2, false, kGreeting, "This time i be certain! tis just at the end of the road i tell ye!",
       Effect::EscortStarts},
      {'a', 0, {kKey3}, 3, false, kGreeting,
       "There'll be plenty o' time ta rest once we get there, lets get moving!.", Effect::EscortStarts},
      {'a', 0, {kKey2, kKey3}, 3, false, kGreeting,
       "There'll be plenty o' time ta rest once we get there, lets get moving!.", Effect::EscortStarts},
      {'a', 1, {kKey1}, 0, true, "Let's go!", nullptr, Effect::None},
      {'a', 1, {kKey2, kKey3}, 1, false, "Let's go!", "Let's go!", Effect::None},  // not offered
      {'a', 2, {kKey1}, 0, true, "This time i be certain! tis just at the end of the road i tell ye!", nullptr,
       Effect::None},
      {'a', 3, {kKey1}, 0, true, "There'll be plenty o' time ta rest once we get there, lets get moving!.",
       nullptr, Effect::None},
      {'a', 4, {kKey1}, 4, true, kWarning, nullptr, Effect::FocusTip},
      {'a', 4, {kKey2}, 6, false, kWarning, kThorin6, Effect::None},
      {'a', 4, {kKey3}, 7, false, kWarning, kThorin7, Effect::None},
      {'a', 4, {kKey1, kKey2}, 6, true, kWarning, nullptr, Effect::FocusTip},
      {'a', 6, {kKey1}, 6, true, kThorin6, nullptr, Effect::FocusTip},
      {'a', 7, {kKey1}, 7, true, kThorin7, nullptr, Effect::FocusTip},
      {'a', 8, {kKey1}, 9, false, kThorin8, kThorin9, Effect::None},
      {'a', 9, {kKey1}, 10, false, kThorin9, "Always a pleasure!", Effect::None},
      {'a', 9, {kKey2}, 11, false, kThorin9, "Aye suit yerself, be seeing ya!", Effect::None},
      {'a', 9, {kKey3}, 12, false, kThorin9, "Hmph ill nay miss yer sharp tongue elf!", Effect::None},
      {'a', 10, {kKey1}, 10, true, "Always a pleasure!", nullptr, Effect::LootTip},
      {'a', 11, {kKey1}, 11, true, "Aye suit yerself, be seeing ya!", nullptr, Effect::LootTip},
      {'a', 12, {kKey1}, 12, true, "Hmph ill nay miss yer sharp tongue elf!", nullptr, Effect::LootTip},
      {'a', 5, {kKey1, kKey2, kKey3}, 5, false, nullptr, nullptr, Effect::None},  // no such state
      {'a', 13, {kKey1}, 13, false, nullptr, nullptr, Effect::None},
      {'b', 0, {kKey1}, 1, false, kRothwell0, kRothwell1, Effect::None},
      {'b', 0, {kKey2}, 2, false, kRothwell0, kRothwell2, Effect::None},
      {'b', 0, {kKey1, kKey2}, 2, false, kRothwell0, kRothwell2, Effect::None},
      {'b', 0, {kKey3}, 0, false, kRothwell0, kRothwell0, Effect::None},  // not offered
      {'b', 1, {kKey1}, 3, false, kRothwell1, kRothwell3, Effect::None},
      {'b', 2, {kKey1}, 3, false, kRothwell2, kRothwell3, Effect::None},
      {'b', 3, {kKey1}, 4, false, kRothwell3, kRothwell4, Effect::None},
      {'b', 4, {kKey1}, 5, false, kRothwell4, kRothwell5, Effect::EntryTwo},
      {'b', 5, {kKey1}, 6, true, kRothwell5, nullptr, Effect::MapMarker},
      {'b', 6, {kKey1}, 6, true, kRothwell6, nullptr, Effect::None},
      {'b', 7, {kKey1, kKey2}, 7, false, nullptr, nullptr, Effect::None},
      {'b', -1, {kKey1}, -1, false, nullptr, nullptr, Effect::None},
  };
  scenario::Scenario s;
  world::Play play(s);
  constexpr int kFirst = 4, kEvery = 4;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ReplyCase& c = cases[i];
    const int at = kFirst + kEvery * static_cast<int>(i);
    const std::string name = std::string("'") + c.speaker + "' state " + std::to_string(c.state) + " case " +
                             std::to_string(i);
    play.at(at, [&c](const rt::PresentedFrame&) {
      open(c.speaker);
      (c.speaker == 'a' ? ThorinTalkState : RothwellTalkState) = c.state;
      Reply1Latch = Reply2Latch = Reply3Latch = 0;
      tipFlags()[1] = c.effect == Effect::LootTip ? 1 : 0;  // the loot tip ends a focus tip
      tipFlags()[2] = 0;
      tipUntil() = 0;
      ThorinEscortStage = 0;
      JournalEntryTwoState = 0;
      JournalNoticeUntil = 0;
      MapMarker = 0;
      for (int k : c.keys) world::key(k, true);
    });
    // The press: taken at once; the handled state's texts are drawn.
    play.at(at + 1, [&c, name](const rt::PresentedFrame& f) {
      SCOPED_TRACE(name);
      for (int k : c.keys) world::key(k, false);
      EXPECT_EQ(c.speaker == 'a' ? ThorinTalkState : RothwellTalkState, c.next);
      EXPECT_EQ(DialogueSpeaker, c.closes ? 'z' : c.speaker);
      EXPECT_EQ(InDialogue, 1) << "a close ends the conversation one frame later";
      EXPECT_TRUE(drawn(f, kNameX, kNameY, c.speaker == 'a' ? "Thorin" : "Sir Rothwell"));
      EXPECT_EQ(textAt(f, kTextX, kLine1Y), c.line ? c.line : "");
      EXPECT_EQ(textAt(f, kTextX, kReply1Y).empty(), c.line == nullptr);
      const bool tip = c.effect == Effect::FocusTip || c.effect == Effect::LootTip;
      EXPECT_EQ(soundStarted(f, kSelectSound), tip);
      if (tip) {
        EXPECT_EQ(tipUntil(), f.timer + 5000);
      } else {
        EXPECT_EQ(tipUntil(), 0);
      }
      EXPECT_EQ(tipFlags()[1], c.effect == Effect::FocusTip ? 1 : 0);
      EXPECT_EQ(tipFlags()[2], c.effect == Effect::LootTip ? 1 : 0);
      const bool greetingShown = c.effect == Effect::EscortStarts;
      EXPECT_EQ(ThorinEscortStage, c.effect == Effect::LootTip ? 5 : greetingShown ? 1 : 0);
      EXPECT_EQ(JournalEntryTwoState, c.effect == Effect::EntryTwo ? 1 : 0);
      EXPECT_FLOAT_EQ(JournalNoticeUntil, c.effect == Effect::EntryTwo ? static_cast<float>(f.timer + 5000) : 0);
      EXPECT_EQ(MapMarker, c.effect == Effect::MapMarker ? 1 : 0);
    });
    play.at(at + 2, [&c, name](const rt::PresentedFrame& f) {
      SCOPED_TRACE(name);
      if (c.closes) {
        EXPECT_EQ(InDialogue, 0);
        EXPECT_EQ(textAt(f, kNameX, kNameY), "");
        EXPECT_EQ(textAt(f, kTextX, kLine1Y), "");
      } else {
        EXPECT_EQ(InDialogue, 1);
        EXPECT_EQ(textAt(f, kTextX, kLine1Y), c.nextLine ? c.nextLine : "");
      }
    });
  }
  world::runUntil(s, play, kFirst + kEvery * static_cast<int>(cases.size()));
}

// Every line and reply at its place, in white, for states of three lines and three replies.
TEST(ConversationManager, LinesAndRepliesStandAtTheirPlacesExactlyAsWritten) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame&) {
    open('a');
    ThorinTalkState = 9;
  });
  play.at(4, [](const rt::PresentedFrame& f) {
    const struct {
      int y;
      const char* text;
    } texts[] = {
        {104, kThorin9},
        {124, "be just down there, if ye be needing me ye can find me there. Don't tarry too long mind "},
        {144, "Sir Rothwells expecting you."},
        {164, "1.Thank you for the guide, ill make my way there post-haste."},
        {184, "2.I think ill have a look around first."},
        {204, "3.Took long enough to get here! i knew i should have hired the other guide.."},
    };
    for (const auto& t : texts) {
      EXPECT_EQ(textAt(f, kTextX, t.y), t.text) << "y " << t.y;
      for (const auto& item : f.texts)
        if (item.x == kTextX && item.y == t.y) {
          EXPECT_EQ(item.rgb, 0xFFFFFF) << "y " << t.y;
        }
    }
    open('b');
    RothwellTalkState = 4;
  });
  play.at(5, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(textAt(f, kTextX, 104), kRothwell4);
    EXPECT_EQ(textAt(f, kTextX, 124),
              "Follow the path North West untill you come to a clearing there you will meet with");
    EXPECT_EQ(textAt(f, kTextX, 144),
              "Rothgar, a friend of mine, tell him i require the package i entrusted to him.");
    EXPECT_EQ(textAt(f, kTextX, 164), "1.(Continue)");
    EXPECT_EQ(textAt(f, kTextX, 184), "");
    open('a');
    ThorinTalkState = 4;
  });
  play.at(6, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(textAt(f, kTextX, 164), "1.Bring it on.");
    EXPECT_EQ(textAt(f, kTextX, 184), "2.I killed the last one you lazy dwarf!.");
    EXPECT_EQ(textAt(f, kTextX, 204), "3.uh.. could you take this one, my uh sword arm is still abit sore.");
    EXPECT_EQ(textAt(f, kTextX, 124), "");
  });
  world::runUntil(s, play, 6);
}

TEST(ConversationManager, AHeldKeyAnswersOnceAndAgainOnlyAfterItWasSeenUp) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame&) {
    open('a');
    world::key(kKey1, true);
  });
  // Held for ten frames: the greeting goes to state 1, whose own reply 1 waits.
  for (int frame = 4; frame <= 13; ++frame)
    play.at(frame, [frame](const rt::PresentedFrame&) {
      EXPECT_EQ(ThorinTalkState, 1) << "frame " << frame;
      EXPECT_EQ(DialogueSpeaker, 'a') << "frame " << frame;
    });
  play.at(13, [](const rt::PresentedFrame&) { world::key(kKey1, false); });
  play.at(14, [](const rt::PresentedFrame&) {
    EXPECT_EQ(Reply1Latch, 0) << "seen up while state 1 was handled";
    world::key(kKey1, true);
  });
  play.at(15, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ThorinTalkState, 0);
    EXPECT_EQ(DialogueSpeaker, 'z');
  });
  world::runUntil(s, play, 15);
}

// A reply key still held when the conversation ends does not count as a press
// of its spell key: the spell latches are set in the frame the flag turns 0,
// and nothing is cast until the key is released and pressed again.
struct CarryCase {
  int state;
  std::vector<int> keys;
  bool fireball, shockwave, heal;
};

TEST(ConversationManager, ReplyKeysHeldThroughACloseLatchTheirSpellKeys) {
  static const CarryCase cases[] = {
      {6, {kKey1, kKey2}, true, true, false},
      {4, {kKey1}, true, false, false},
      {4, {kKey1, kKey3}, true, false, true},
      // No conversation: the keys are the spells', and the Shockwave casts (the
      // fireball has no target, the heal waits for the cooldown).
      {-1, {kKey1, kKey2, kKey3}, false, true, false},
  };
  scenario::Scenario s;
  world::Play play(s);
  for (int i = 0; i < 4; ++i) {
    const CarryCase& c = cases[i];
    const int at = 4 + 10 * i;
    play.at(at, [&c](const rt::PresentedFrame&) {
      if (c.state >= 0) {
        open('a');
        ThorinTalkState = c.state;
      }
      Reply1Latch = Reply2Latch = Reply3Latch = 0;
      FireballKeyLatch = ShockwaveKeyLatch = HealKeyLatch = 0;
      ShockwaveUntil = 0;
      GlobalCooldownUntil = 0;
      for (int k : c.keys) world::key(k, true);
    });
    play.at(at + 1, [&c, i](const rt::PresentedFrame&) {
      if (c.state < 0) return;
      EXPECT_EQ(FireballKeyLatch + ShockwaveKeyLatch + HealKeyLatch, 0) << "case " << i;
      EXPECT_EQ(DialogueSpeaker, 'z') << "case " << i;
    });
    play.at(at + 2, [&c, i](const rt::PresentedFrame&) {
      EXPECT_EQ(InDialogue, 0) << "case " << i;
      EXPECT_EQ(FireballKeyLatch, c.fireball ? 1 : 0) << "case " << i;
      EXPECT_EQ(ShockwaveKeyLatch, c.shockwave ? 1 : 0) << "case " << i;
      EXPECT_EQ(HealKeyLatch, c.heal ? 1 : 0) << "case " << i;
    });
    play.at(at + 4, [&c, i](const rt::PresentedFrame&) {
      EXPECT_EQ(ShockwaveUntil > 0, c.state < 0) << "case " << i << ": cast only without a conversation";
      for (int k : c.keys) world::key(k, false);
    });
  }
  // After the first case's close, 2 released and pressed again casts the Shockwave.
  play.at(10, [](const rt::PresentedFrame&) { world::key(kKey2, true); });
  play.at(11, [](const rt::PresentedFrame&) {
    EXPECT_GT(ShockwaveUntil, 0) << "a fresh press casts";
    world::key(kKey2, false);
  });
  world::runUntil(s, play, 36);
}

// The start-up tip from the first running frame for 5000 ms, over conversations too;
// the focus tip from the warning's first close and the loot tip from the farewell,
// only while nothing is open and never extended; each armed once.
TEST(ConversationTips, EachTipShowsItsTimeOnceAndTheOneTipsOnlyWhileNothingIsOpen) {
  constexpr int kFrames = 880;
  scenario::Scenario s;
  world::Play play(s);
  struct Seen {
    int timer;
    bool move, focus, loot;
    std::uint8_t inDialogue;  // as the frame left it
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  // Recorded before the scenario's own acts of the frame.
  for (int running = 1; running <= kFrames; ++running)
    play.at(running, [seen](const rt::PresentedFrame& f) {
      const bool focus = drawn(f, kTipX, kTipY, kFocusTip[0]) && drawn(f, kTipX, kTipY + 20, kFocusTip[1]);
      const bool loot = drawn(f, kTipX, kTipY, kLootTip[0]) && drawn(f, kTipX, kTipY + 20, kLootTip[1]);
      seen->push_back({f.timer, drawn(f, kTipX, kTipY, kMoveTip), focus, loot, InDialogue});
    });
  auto startupUntil = std::make_shared<int>(0);
  auto focusArmed = std::make_shared<int>(0);
  auto lootArmed = std::make_shared<int>(0);
  play.at(1, [startupUntil](const rt::PresentedFrame& f) {
    *startupUntil = gameValue<int>("StartupTip.TipUntil");
    EXPECT_EQ(*startupUntil, f.timer + 5000) << "from the first running frame";
    EXPECT_EQ((&gameValue<int>("StartupTip.TipFlag"))[0], 1);
  });
  // A conversation open over part of the start-up tip's time.
  play.at(50, [](const rt::PresentedFrame&) { open('b'); });
  play.at(70, [](const rt::PresentedFrame&) { DialogueSpeaker = 'z'; });
  // Thorin's state `state` opened at `at` and closed by a press of 1 two frames
  // later; the close arms the tip of `armedAt` or leaves it as it was armed.
  auto closeThorin = [&play](int at, int state, bool arms, std::shared_ptr<int> armedAt) {
    play.at(at, [state](const rt::PresentedFrame&) {
      open('a');
      ThorinTalkState = state;
    });
    play.at(at + 1, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
    play.at(at + 2, [arms, armedAt](const rt::PresentedFrame& f) {
      world::key(kKey1, false);
      EXPECT_EQ(DialogueSpeaker, 'z');
      EXPECT_EQ(soundStarted(f, kSelectSound), arms) << "each tip armed once";
      if (arms) *armedAt = f.timer;
      EXPECT_EQ(tipUntil(), *armedAt + 5000);
    });
  };
  // The warning's first close arms the focus tip; a close of state 6 does not.
  closeThorin(100, 4, true, focusArmed);
  closeThorin(150, 6, false, focusArmed);
  // Open for a while: hidden, and its time runs on.
  play.at(200, [](const rt::PresentedFrame&) { open('b'); });
  play.at(260, [](const rt::PresentedFrame&) { DialogueSpeaker = 'z'; });
  // The farewell's close while the focus tip shows: the loot tip takes over for a full 5000 ms.
  closeThorin(300, 10, true, lootArmed);
  play.at(302, [](const rt::PresentedFrame&) { EXPECT_EQ(tipFlags()[1], 0) << "the focus tip ends"; });
  closeThorin(400, 12, false, lootArmed);
  s.after([=](const rt::HeadlessResult&) {
    ASSERT_EQ(seen->size(), static_cast<std::size_t>(kFrames));
    ASSERT_GT(*focusArmed, 0);
    ASSERT_GT(*lootArmed, *focusArmed);
    int moveFrames = 0, focusFrames = 0, lootFrames = 0;
    for (std::size_t i = 0; i < seen->size(); ++i) {
      const Seen& v = (*seen)[i];
      SCOPED_TRACE("running frame " + std::to_string(i + 1));
      EXPECT_EQ(v.move, v.timer < *startupUntil);
      // A closing frame clears the flag before the tips, and shows them.
      const bool open = v.inDialogue == 1;
      const bool focusDue = v.timer > *focusArmed && v.timer < *focusArmed + 5000 && v.timer < *lootArmed;
      const bool lootDue = v.timer > *lootArmed && v.timer < *lootArmed + 5000;
      EXPECT_EQ(v.focus, focusDue && !open);
      EXPECT_EQ(v.loot, lootDue && !open);
      moveFrames += v.move;
      focusFrames += v.focus;
      lootFrames += v.loot;
    }
    EXPECT_EQ(moveFrames, 334) << "5000 ms of 15 ms frames, the conversation's frames included";
    // Frames 103 to 301, but for those with a conversation open: 151, 152, 201 to 260 and 301.
    EXPECT_EQ(focusFrames, 199 - 2 - 60 - 1) << "hidden while open, and not made up for";
    // Frames 303 to 635, but for the second close's 401 and 402.
    EXPECT_EQ(lootFrames, 333 - 2) << "a full 5000 ms";
  });
  world::runUntil(s, play, kFrames);
}

// --- Sir Rothwell ---------------------------------------------------------------------

// T opens his conversation in range; five presses of 1 give the task; the close
// takes one more frame in which she stays put; a key held through it casts
// nothing; T is taken again only after it was seen up.
TEST(Rothwell, TOpensHisConversationWhichGivesTheTaskAndClosesAFrameLate) {
  scenario::Scenario s;
  world::Play play(s);
  s.before([] {
    Sprite(3332, 0, 0, 3332);  // the task marker
    HideSprite(3332);
  });
  play.at(2, [](const rt::PresentedFrame&) {
    standAt(kRothwellX - 5, kRothwellZ);
    gameValue<float>("Player.AngleY") = 0;
  });
  play.at(3, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(drawn(f, kNameX, 184, kPrompt));
    EXPECT_EQ(InDialogue, 0);
    world::key(kKeyT, true);
  });
  play.at(4, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DialogueSpeaker, 'b');
    EXPECT_EQ(InDialogue, 1);
    EXPECT_TRUE(drawn(f, kNameX, 184, kPrompt)) << "in T's own frame too";
    EXPECT_TRUE(drawn(f, kNameX, kNameY, "Sir Rothwell"));
    EXPECT_EQ(textAt(f, kTextX, 104), kRothwell0);
    EXPECT_EQ(textAt(f, kTextX, 124), "here wasn't too treacherous, not many survive roads here with the increased");
    EXPECT_EQ(textAt(f, kTextX, 144), "lizard activity as of late.");
    EXPECT_EQ(textAt(f, kTextX, 164),
              "1.Not at all, i have faced far greater dangers than these woodland beasts.");
    EXPECT_EQ(textAt(f, kTextX, 184),
              "2.Well i would have made it here sooner if my guide knew the way properly!.");
    EXPECT_EQ(textAt(f, kTextX, 204), "");
    EXPECT_EQ(Reply1Latch, 0) << "key 1 was up in the conversation's first frame";
    world::key(kKeyT, false);
    world::key(kKeyW, true);  // held from here: she must not move while it is open
  });
  auto stood = std::make_shared<glm::vec2>(0);
  play.at(4, [stood](const rt::PresentedFrame&) {
    *stood = {gameValue<float>("Player.PosX"), gameValue<float>("Player.PosZ")};
  });
  play.at(5, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(drawn(f, kNameX, 184, kPrompt));
    EXPECT_EQ(count(f, "Sir Rothwell"), 2) << "the speaker's name and his tag, which stays while they talk";
  });
  // Five presses of 1, taken in frames 7, 9, 11, 13 and 15: states 1, 3, 4, 5, then 6 and closed.
  for (int frame : {6, 8, 10, 12}) {
    play.at(frame, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
    play.at(frame + 1, [](const rt::PresentedFrame&) { world::key(kKey1, false); });
  }
  play.at(7, [](const rt::PresentedFrame&) { EXPECT_EQ(RothwellTalkState, 1); });
  play.at(9, [](const rt::PresentedFrame&) { EXPECT_EQ(RothwellTalkState, 3); });
  play.at(11, [](const rt::PresentedFrame&) {
    EXPECT_EQ(RothwellTalkState, 4);
    EXPECT_EQ(JournalEntryTwoState, 0);
  });
  play.at(13, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(RothwellTalkState, 5);
    EXPECT_EQ(JournalEntryTwoState, 1);
    EXPECT_FLOAT_EQ(JournalNoticeUntil, static_cast<float>(f.timer + 5000));
    EXPECT_EQ(BossSceneSpawned, 0);
    EXPECT_EQ(MapMarker, 0) << "set while state 5 is shown, from the next frame";
  });
  play.at(14, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(BossSceneSpawned, 1) << "the next frame's world script";
    EXPECT_EQ(MapMarker, 1);
    EXPECT_EQ(textAt(f, kTextX, 104), kRothwell5);
    EXPECT_EQ(textAt(f, kTextX, 124), "i will explain everything when you return.");
    EXPECT_EQ(textAt(f, kTextX, 164), "1.I will return with the package shortly");
    EXPECT_FALSE(f.findPasted(3332)) << "the world script ran before it was set";
    // The last press stays held through the close, and T with it.
    world::key(kKey1, true);
    world::key(kKeyT, true);
  });
  play.at(15, [](const rt::PresentedFrame& f) {
    const rt::SpriteItem* marker = f.findPasted(3332);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->x, 864);
    EXPECT_EQ(marker->y, 30);
    EXPECT_EQ(RothwellTalkState, 6);
    EXPECT_EQ(DialogueSpeaker, 'z');
    EXPECT_EQ(InDialogue, 1);
  });
  // The closing frame: nothing drawn, she stays put, and the flag is cleared at its end.
  play.at(16, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(textAt(f, kNameX, kNameY), "");
    EXPECT_EQ(textAt(f, kTextX, 104), "");
    EXPECT_FALSE(drawn(f, kNameX, 184, kPrompt));
    EXPECT_EQ(InDialogue, 0);
    EXPECT_EQ(FireballKeyLatch, 1) << "key 1 still held: no Fireball until it is pressed again";
  });
  play.each([stood](int running, const rt::PresentedFrame&) {
    if (running < 4 || running > 17) return;
    const glm::vec2 now{gameValue<float>("Player.PosX"), gameValue<float>("Player.PosZ")};
    if (running <= 16) {
      EXPECT_EQ(now, *stood) << "running frame " << running;
    } else {
      EXPECT_GT(glm::distance(now, *stood), 0.1f) << "W walks her the frame after";
    }
  });
  play.at(17, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(drawn(f, kNameX, 184, kPrompt)) << "back the second frame after the close";
    EXPECT_EQ(InDialogue, 0) << "T held since before the close is not a new press";
    world::key(kKeyW, false);
    world::key(kKey1, false);
  });
  play.at(19, [](const rt::PresentedFrame&) {
    EXPECT_EQ(InDialogue, 0);
    EXPECT_EQ(Reply1Latch, 1);
    world::key(kKeyT, false);
  });
  play.at(20, [](const rt::PresentedFrame&) {
    EXPECT_EQ(Reply1Latch, 0) << "T seen up in range";
    world::key(kKeyT, true);
  });
  play.at(21, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DialogueSpeaker, 'b');
    EXPECT_EQ(textAt(f, kTextX, 104), kRothwell6) << "T again shows his last line, in T's frame";
    EXPECT_EQ(textAt(f, kTextX, 164), "1.I'm on my way.");
    world::key(kKeyT, false);
    world::key(kKey1, true);
  });
  play.at(22, [](const rt::PresentedFrame&) {
    EXPECT_EQ(DialogueSpeaker, 'z');
    EXPECT_EQ(RothwellTalkState, 6);
    world::key(kKey1, false);
  });
  world::runUntil(s, play, 22);
}

TEST(Rothwell, MarkerJournalTagAndTheTKeyFollowHerDistance) {
  scenario::Scenario s;
  world::Play play(s);
  // Distance bounds on each axis: the marker at 150, the journal at 50, talk range at 10, ends included.
  struct Range {
    float dx, dz;
    bool marker, journal, talk;
  };
  static const Range ranges[] = {
      {150, 0, true, false, false},   {150.01f, 0, false, false, false}, {0, -150, true, false, false},
      {0, -150.01f, false, false, false}, {50.01f, 0, true, false, false}, {0, 50, true, true, false},
      {10, 10, true, true, true},     {-10.01f, 0, true, true, false},   {0, 10.01f, true, true, false},
  };
  auto tag = std::make_shared<glm::ivec2>(0);
  for (int i = 0; i < 9; ++i) {
    const Range& r = ranges[i];
    play.at(2 + 2 * i, [&r, tag](const rt::PresentedFrame&) {
      standAt(kRothwellX + r.dx, kRothwellZ + r.dz);
      *tag = nextTag(1050, 50, 6);
    });
    play.at(3 + 2 * i, [&r, i, tag](const rt::PresentedFrame& f) {
      SCOPED_TRACE("range case " + std::to_string(i));
      const rt::SpriteItem* marker = f.findSprite(333);
      ASSERT_EQ(marker != nullptr, r.marker);
      if (marker) {
        EXPECT_EQ(marker->x, 957);
        EXPECT_EQ(marker->y, 64);
        EXPECT_EQ(marker->image, 246);
      }
      EXPECT_EQ(JournalEntryOneState, r.journal || i > 5 ? 2 : 1);
      EXPECT_EQ(drawn(f, kNameX, 184, kPrompt), r.talk);
      EXPECT_EQ(drawn(f, tag->x, tag->y, "Sir Rothwell"), r.talk);
      EXPECT_EQ(count(f, "Sir Rothwell"), r.talk ? 1 : 0);
    });
  }
  // The journal entry is done once: the notice is not given again.
  auto notice = std::make_shared<float>(0);
  play.at(13, [notice](const rt::PresentedFrame& f) {
    EXPECT_FLOAT_EQ(JournalNoticeUntil, static_cast<float>(f.timer + 5000));
    *notice = JournalNoticeUntil;
  });
  play.at(19, [notice](const rt::PresentedFrame&) { EXPECT_FLOAT_EQ(JournalNoticeUntil, *notice); });

  // T held while walking into range opens at once.
  play.at(30, [](const rt::PresentedFrame&) {
    standAt(kRothwellX - 10.5f, kRothwellZ);
    world::key(kKeyT, true);
  });
  play.at(32, [](const rt::PresentedFrame&) {
    EXPECT_EQ(InDialogue, 0);
    standAt(kRothwellX - 10, kRothwellZ);
  });
  play.at(33, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DialogueSpeaker, 'b');
    EXPECT_EQ(InDialogue, 1);
    EXPECT_EQ(textAt(f, kTextX, 104), kRothwell0);
    world::key(kKeyT, false);
  });
  // After the knock-out T opens the story: steps 13 to 16 become 17, 17 to 21 stay; 12 is still his own.
  struct StepCase {
    int step, after;
    char speaker;
  };
  static const StepCase steps[] = {{12, 12, 'b'}, {13, 17, 'd'}, {16, 17, 'd'}, {17, 17, 'd'}, {21, 21, 'd'}};
  for (int i = 0; i < 5; ++i) {
    const StepCase& c = steps[i];
    play.at(40 + 4 * i, [&c](const rt::PresentedFrame&) {
      InDialogue = 0;
      DialogueSpeaker = 'z';
      Reply1Latch = 0;
      StoryStep = c.step;
      world::key(kKeyT, true);
    });
    play.at(41 + 4 * i, [&c](const rt::PresentedFrame&) {
      EXPECT_EQ(StoryStep, c.after) << "step " << c.step;
      EXPECT_EQ(DialogueSpeaker, c.speaker) << "step " << c.step;
      EXPECT_EQ(InDialogue, 1) << "step " << c.step;
      world::key(kKeyT, false);
    });
  }
  world::runUntil(s, play, 57);
}

// --- Thorin ---------------------------------------------------------------------------

// The start, the greeting, the wait at waypoint 1, the walk on without
// waiting, and the lizard warning at waypoint 4 with the escort's set-pieces.
TEST(Thorin, TheGreetingStartsTheEscortWhichWaitsAtTheFirstAndLastWaypoints) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) { standAt(kThorinStartX - 35, kThorinStartZ); });
  // Waiting at the start, idle, turned to her, the marker on the minimap, no tag.
  for (int frame : {3, 5}) {
    play.at(frame, [](const rt::PresentedFrame& f) {
      EXPECT_EQ(ThorinEscortStage, 0);
      EXPECT_FLOAT_EQ(ObjectPositionX(52), kThorinStartX);
      EXPECT_FLOAT_EQ(ObjectPositionZ(52), kThorinStartZ);
      EXPECT_FLOAT_EQ(ObjectPositionY(52), GetTerrainGroundHeight(1, kThorinStartX, kThorinStartZ));
      expectLoop(52, 74, 109, 15);
      EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(ObjectPositionX(1000), ObjectPositionZ(1000))), 0,
                  0.01);
      const rt::SpriteItem* marker = f.findSprite(334);
      ASSERT_TRUE(marker);
      EXPECT_EQ(marker->x, 888);
      EXPECT_EQ(marker->y, 164);
      EXPECT_EQ(count(f, "Thorin"), 0);
    });
  }
  play.at(3, [](const rt::PresentedFrame&) { standAt(kThorinStartX - 20, kThorinStartZ + 12); });
  // Just outside on x, then on the bound: the greeting opens by itself.
  play.at(5, [](const rt::PresentedFrame&) { standAt(kThorinStartX - 10.01f, kThorinStartZ); });
  auto tag = std::make_shared<glm::ivec2>(0);
  play.at(6, [tag](const rt::PresentedFrame& f) {
    EXPECT_EQ(ThorinMet, 0);
    EXPECT_EQ(InDialogue, 0);
    EXPECT_EQ(count(f, "Thorin"), 0);
    standAt(kThorinStartX - 10, kThorinStartZ + 10);
    *tag = nextTag(1052, 52, 5);
  });
  play.at(7, [tag](const rt::PresentedFrame& f) {
    EXPECT_EQ(ThorinMet, 1);
    EXPECT_EQ(InDialogue, 1);
    EXPECT_EQ(DialogueSpeaker, 'a');
    EXPECT_EQ(ThorinEscortStage, 1) << "the greeting shown";
    EXPECT_TRUE(drawn(f, kNameX, kNameY, "Thorin"));
    EXPECT_TRUE(drawn(f, tag->x, tag->y, "Thorin")) << "the tag, drawn before it opened";
    EXPECT_EQ(textAt(f, kTextX, 104), kGreeting);
    EXPECT_EQ(textAt(f, kTextX, 164), "1.I'm coming keep your helmet on already.");
    EXPECT_EQ(textAt(f, kTextX, 184), "2.You've said that for the past two days!.");
    EXPECT_EQ(textAt(f, kTextX, 204), "3.Can we rest for abit?.");
    EXPECT_EQ(SetPieceStep, 0);
    world::key(kKey2, true);
  });
  play.at(8, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(SetPieceStep, 1) << "the cave portal, while the greeting is open";
    EXPECT_TRUE(world::madeFrom(307, "trans.X"));
    EXPECT_EQ(count(f, "Thorin"), 1) << "the speaker's name only: no tag while it is open";
    EXPECT_EQ(ThorinTalkState, 2);
    world::key(kKey2, false);
  });
  play.at(9, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
  play.at(10, [](const rt::PresentedFrame&) {
    EXPECT_EQ(DialogueSpeaker, 'z');
    EXPECT_EQ(ThorinTalkState, 0);
    world::key(kKey1, false);
  });
  // Paused while it is open, then off to waypoint 1 at 0.3 a frame.
  auto was = std::make_shared<glm::vec3>(0);
  play.at(11, [was](const rt::PresentedFrame&) {
    EXPECT_FLOAT_EQ(ObjectPositionX(52), kThorinStartX) << "stage 1 waits for the conversation";
    *was = thorinAt();
  });
  for (int frame : {12, 13}) {
    play.at(frame, [was](const rt::PresentedFrame&) {
      EXPECT_NEAR(thorinStep(*was), 0.3f, 0.005f);
      EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(254, 218)), 0, 0.5);
      expectLoop(52, 15, 25, 20);
      EXPECT_FLOAT_EQ(ObjectPositionY(52), GetTerrainGroundHeight(1, was->x, was->z)) << "the ground before the step";
      *was = thorinAt();
    });
  }
  // Near waypoint 1: the last steps, then he waits there for her.
  play.at(13, [](const rt::PresentedFrame&) { placeThorin(254, 216.5f); });
  play.at(16, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ThorinEscortStage, 1);
    EXPECT_NEAR(ObjectPositionZ(52), 217.1f, 0.01) << "two steps, then within 1 of it";
  });
  play.at(20, [](const rt::PresentedFrame&) {
    EXPECT_NEAR(ObjectPositionZ(52), 217.1f, 0.01) << "waiting";
    EXPECT_EQ(ThorinEscortStage, 1);
    expectLoop(52, 74, 109, 10);
    EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(ObjectPositionX(1000), ObjectPositionZ(1000))), 0,
                0.01);
    standAt(254, 208);
  });
  play.at(21, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ThorinEscortStage, 2);
    EXPECT_GT(ObjectPositionZ(52), 217.1f + 0.2f) << "on to waypoint 2 in the same frame";
    placeThorin(274, 270);
  });
  // Waypoints 2 and 3: no waiting, the walk to the next starts in the arriving frame.
  play.at(22, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ThorinEscortStage, 3);
    EXPECT_NEAR(thorinStep({274, 0, 270}), 0.3f, 0.005f);
    EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(308, 309)), 0, 0.5);
    placeThorin(308, 309);
  });
  play.at(23, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ThorinEscortStage, 4);
    EXPECT_NEAR(thorinStep({308, 0, 309}), 0.3f, 0.005f);
    EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(358, 323)), 0, 0.5);
    placeThorin(358, 323);
  });
  // At waypoint 4 without her: he waits facing her, far behind.
  play.at(26, [](const rt::PresentedFrame&) {
    EXPECT_FLOAT_EQ(ObjectPositionX(52), 358);
    EXPECT_EQ(ThorinTalkState, 0);
    EXPECT_EQ(InDialogue, 0);
    expectLoop(52, 74, 109, 20);
    EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(ObjectPositionX(1000), ObjectPositionZ(1000))), 0,
                0.01);
    standAt(350, 320);
  });
  play.at(27, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(ThorinTalkState, 4);
    EXPECT_EQ(DialogueSpeaker, 'a');
    EXPECT_EQ(textAt(f, kTextX, 104), kWarning);
    EXPECT_EQ(SetPieceStep, 1);
    world::key(kKey1, true);
  });
  play.at(28, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(SetPieceStep, 2) << "the hut, while the warning is open";
    EXPECT_TRUE(ObjectExist(308));
    EXPECT_EQ(DialogueSpeaker, 'z');
    EXPECT_TRUE(soundStarted(f, kSelectSound));
    world::key(kKey1, false);
  });
  // Given once: he waits facing her wherever she goes, and it does not open again.
  play.at(32, [](const rt::PresentedFrame&) { standAt(330, 300); });
  for (int frame : {30, 34, 40}) {
    play.at(frame, [](const rt::PresentedFrame&) {
      EXPECT_EQ(InDialogue, 0);
      EXPECT_EQ(ThorinTalkState, 4);
      EXPECT_FLOAT_EQ(ObjectPositionX(52), 358);
      EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(ObjectPositionX(1000), ObjectPositionZ(1000))), 0,
                  0.01);
    });
  }
  world::runUntil(s, play, 40);
}

// After a kill he walks to her at 0.4 a frame, says farewell when near, and
// strolls to the outpost, where he stands facing Sir Rothwell.
TEST(Thorin, AfterALizardKillHeComesToHerSaysFarewellAndStrollsToTheOutpost) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    ThorinMet = 1;
    ThorinEscortStage = 4;
    ThorinTalkState = 4;
    LizardKilled = 1;
    placeThorin(358, 323);
    standAt(358, 323 + 24.2f);  // straight ahead on z, 14.2 beyond his reach
  });
  auto was = std::make_shared<glm::vec3>(0);
  play.at(3, [was](const rt::PresentedFrame&) { *was = thorinAt(); });
  auto opened = std::make_shared<int>(0);
  // Walking to her until the first frame in which she is near.
  play.each([was, opened](int running, const rt::PresentedFrame& f) {
    if (running < 4 || *opened) return;
    SCOPED_TRACE("running frame " + std::to_string(running));
    const float gap = std::fabs(ObjectPositionZ(1000) - was->z);  // at the frame's start
    if (DialogueSpeaker != 'a') {
      EXPECT_GT(gap, 10);
      EXPECT_EQ(ThorinEscortStage, 4);
      EXPECT_NEAR(thorinStep(*was), 0.4f, 0.01f);
      expectLoop(52, 15, 25, 15);  // at the speed last set: the start's idle, here
      *was = thorinAt();
      return;
    }
    *opened = running;
    EXPECT_LE(gap, 10);
    EXPECT_EQ(thorinAt(), *was) << "standing by her";
    EXPECT_EQ(ThorinEscortStage, 5);
    EXPECT_EQ(ThorinTalkState, 8);
    EXPECT_EQ(textAt(f, kTextX, 104), kThorin8);
    EXPECT_EQ(textAt(f, kTextX, 124), "so lucky eh check his belongings see if he had anything usefull, better than");
    EXPECT_EQ(textAt(f, kTextX, 144), "leaving it for the bandits.");
    EXPECT_EQ(textAt(f, kTextX, 164), "1.(Next)");
  });
  // 1, 3 and 1: states 9, 12, closed; then the stroll and the outpost.
  play.each([was, opened](int running, const rt::PresentedFrame&) {
    if (*opened == 0 || running < *opened) return;
    SCOPED_TRACE("frames after the farewell opened: " + std::to_string(running - *opened));
    switch (running - *opened) {
      case 0:
        world::key(kKey1, true);
        break;
      case 1:
        EXPECT_EQ(ThorinTalkState, 9);
        world::key(kKey1, false);
        world::key(kKey3, true);
        break;
      case 2:
        EXPECT_EQ(ThorinTalkState, 12);
        world::key(kKey3, false);
        world::key(kKey1, true);
        break;
      case 3:
        EXPECT_EQ(DialogueSpeaker, 'z');
        EXPECT_EQ(tipFlags()[2], 1) << "the loot tip";
        world::key(kKey1, false);
        break;
      case 4:
        EXPECT_EQ(thorinAt(), *was) << "no stroll while it is open";
        EXPECT_EQ(InDialogue, 0);
        placeThorin(420, 400);  // on the slope down to the outpost
        break;
      case 5:
      case 6:
        EXPECT_NEAR(thorinStep(*was), 0.05f, 0.002f);
        EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(505, 507)), 0, 0.5);
        expectLoop(52, 1, 13, 15);
        EXPECT_FLOAT_EQ(ObjectPositionY(52), GetTerrainGroundHeight(1, was->x, was->z)) << "the ground before the step";
        EXPECT_NE(ObjectPositionY(52), GetTerrainGroundHeight(1, ObjectPositionX(52), ObjectPositionZ(52)));
        if (running - *opened == 6) placeThorin(505, 507);
        break;
      case 8:
      case 20:
        EXPECT_FLOAT_EQ(ObjectPositionX(52), 505);
        EXPECT_FLOAT_EQ(ObjectPositionZ(52), 507);
        expectLoop(52, 74, 109, 15);
        EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(kRothwellX, kRothwellZ)), 0, 0.01);
        EXPECT_EQ(ThorinEscortStage, 5);
        break;
      default:
        break;
    }
    *was = thorinAt();
  });
  s.after([opened](const rt::HeadlessResult&) {
    EXPECT_GE(*opened, 38) << "36 steps of 0.4 before she is near";
    EXPECT_LE(*opened, 40);
  });
  world::runUntil(s, play, 65);
}

// A lizard killed before he reaches waypoint 3: from there he comes to her,
// and the warning of waypoint 4 never opens.
TEST(Thorin, AKillBeforeWaypointThreeSendsHimFromThereToHerWithoutTheWarning) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    ThorinMet = 1;
    ThorinEscortStage = 3;
    LizardKilled = 1;
    placeThorin(308, 309);
    standAt(290, 309);  // off his route, 18 away on x
  });
  play.at(3, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ThorinEscortStage, 4);
    EXPECT_NEAR(thorinStep({308, 0, 309}), 0.4f, 0.01f) << "toward her in the arriving frame";
    EXPECT_NEAR(turnBetween(thorinHeading(), headingToward(290, 309)), 0, 0.5);
  });
  auto talkStates = std::make_shared<std::vector<int>>();
  play.each([talkStates](int running, const rt::PresentedFrame&) {
    if (running >= 3) talkStates->push_back(ThorinTalkState);
  });
  s.after([talkStates](const rt::HeadlessResult&) {
    ASSERT_FALSE(talkStates->empty());
    EXPECT_EQ(talkStates->back(), 8) << "the farewell, once near";
    for (int state : *talkStates) EXPECT_NE(state, 4);
  });
  world::runUntil(s, play, 30);  // 8 beyond reach: 20 steps
}

TEST(Thorin, HisMarkerShowsWithinOneHundredAndFiftyOnBothAxes) {
  scenario::Scenario s;
  world::Play play(s);
  struct Case {
    float dx, dz;
    bool shown;
  };
  static const Case cases[] = {{-150, 0, true}, {-150.01f, 0, false}, {0, 150, true}, {0, 150.01f, false}};
  for (int i = 0; i < 4; ++i) {
    play.at(2 + 2 * i, [i](const rt::PresentedFrame&) {
      standAt(kThorinStartX + cases[i].dx, kThorinStartZ + cases[i].dz);
    });
    play.at(3 + 2 * i, [i](const rt::PresentedFrame& f) {
      EXPECT_EQ(f.findSprite(334) != nullptr, cases[i].shown) << "case " << i;
    });
  }
  world::runUntil(s, play, 9);
}

// His openers wait while another conversation is open, and open in the first
// frame after it has ended, with the change that goes with them.
struct WaitCase {
  const char* name;
  char other;  // the conversation open when his is due
  int stage, talkState;
  std::uint8_t met, lizard;
  float thorinX, thorinZ;
  int opensState, stageAfter;
};

TEST(Thorin, HisConversationWaitsForAnOpenOneToEnd) {
  static const WaitCase cases[] = {
      {"farewell over Sir Rothwell's", 'b', 4, 4, 1, 1, 300, 300, 8, 5},
      {"farewell over the story", 'd', 4, 4, 1, 1, 300, 300, 8, 5},
      {"greeting over the story", 'd', 0, 0, 0, 0, kThorinStartX, kThorinStartZ, 0, 1},
      {"warning over the story", 'd', 4, 0, 1, 0, 358, 323, 4, 4},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::Scenario s;
    world::Play play(s);
    play.at(2, [&c](const rt::PresentedFrame&) {
      ThorinMet = c.met;
      ThorinEscortStage = c.stage;
      ThorinTalkState = c.talkState;
      LizardKilled = c.lizard;
      placeThorin(c.thorinX, c.thorinZ);
      standAt(c.thorinX - 5, c.thorinZ);
      open(c.other);
    });
    auto stood = std::make_shared<glm::vec3>(0);
    play.at(3, [stood](const rt::PresentedFrame&) { *stood = thorinAt(); });
    // The other's closing reply as if in frame 7: frame 8 clears the flag at its end.
    for (int frame = 4; frame <= 8; ++frame) {
      play.at(frame, [&c, stood, frame](const rt::PresentedFrame&) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(DialogueSpeaker, frame <= 7 ? c.other : 'z');
        EXPECT_EQ(InDialogue, frame <= 7 ? 1 : 0);
        EXPECT_EQ(ThorinTalkState, c.talkState);
        EXPECT_EQ(ThorinEscortStage, c.stage);
        EXPECT_EQ(ThorinMet, c.met);
        EXPECT_EQ(thorinAt(), *stood) << "idle by her";
        if (c.lizard) {
          EXPECT_EQ(object(52)->anim.first, 74);
          EXPECT_EQ(object(52)->anim.last, 109);
        }
      });
    }
    play.at(7, [](const rt::PresentedFrame&) { DialogueSpeaker = 'z'; });
    play.at(9, [&c](const rt::PresentedFrame& f) {
      EXPECT_EQ(DialogueSpeaker, 'a');
      EXPECT_EQ(InDialogue, 1);
      EXPECT_EQ(ThorinTalkState, c.opensState);
      EXPECT_EQ(ThorinEscortStage, c.stageAfter);
      EXPECT_EQ(ThorinMet, 1);
      EXPECT_TRUE(drawn(f, kNameX, kNameY, "Thorin"));
    });
    world::runUntil(s, play, 9);
  }
}

// --- the trace ------------------------------------------------------------------------

TEST(ConversationTrace, TheConversationValuesAreRegistered) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    using Type = rt::TraceEntry::Type;
    const struct {
      const char* name;
      const void* value;  // nullptr: a member of a Dialogue object
      Type type;
      int count;
    } names[] = {
        {"InDialogue", &InDialogue, Type::Byte, 1},
        {"DialogueSpeaker", &DialogueSpeaker, Type::Byte, 1},
        {"Reply1Latch", &Reply1Latch, Type::Int, 1},
        {"Reply2Latch", &Reply2Latch, Type::Int, 1},
        {"Reply3Latch", &Reply3Latch, Type::Int, 1},
        {"ThorinTalkState", &ThorinTalkState, Type::Int, 1},
        {"RothwellTalkState", &RothwellTalkState, Type::Int, 1},
        {"ThorinEscortStage", &ThorinEscortStage, Type::Int, 1},
        {"ThorinMet", &ThorinMet, Type::Byte, 1},
        {"ThorinGroundY", &ThorinGroundY, Type::Float, 1},
        {"ThorinMapX", &ThorinMapX, Type::Int, 1},
        {"ThorinMapY", &ThorinMapY, Type::Int, 1},
        {"RothwellMapX", &RothwellMapX, Type::Int, 1},
        {"RothwellMapY", &RothwellMapY, Type::Int, 1},
        {"JournalEntryOneState", &JournalEntryOneState, Type::Int, 1},
        {"JournalEntryTwoState", &JournalEntryTwoState, Type::Int, 1},
        {"JournalNoticeUntil", &JournalNoticeUntil, Type::Float, 1},
        {"MapMarker", &MapMarker, Type::Int, 1},
        {"StoryStep", &StoryStep, Type::Int, 1},
        {"LizardKilled", &LizardKilled, Type::Byte, 1},
        {"AtCaveEntrance", &AtCaveEntrance, Type::Byte, 1},
        {"Dialogue.TipUntil", nullptr, Type::Int, 1},
        {"Dialogue.TipFlag", nullptr, Type::Int, 5},
        {"StartupTip.TipUntil", nullptr, Type::Int, 1},
        {"StartupTip.TipFlag", nullptr, Type::Int, 5},
    };
    const auto& values = rt::engine().traceValues;
    for (const auto& n : names) {
      auto it = values.find(n.name);
      ASSERT_NE(it, values.end()) << n.name;
      EXPECT_EQ(it->second.type, n.type) << n.name;
      EXPECT_EQ(it->second.count, n.count) << n.name;
      if (n.value) {
        EXPECT_EQ(it->second.data, n.value) << n.name;
      }
    }
    // The two objects are told apart: only the start-up tip is armed.
    EXPECT_EQ((&gameValue<int>("StartupTip.TipFlag"))[0], 1);
    EXPECT_EQ(tipFlags()[0], 0);
    EXPECT_GT(gameValue<int>("StartupTip.TipUntil"), 0);
    EXPECT_EQ(tipUntil(), 0);
  });
  world::runUntil(s, play, 2);
}

}  // namespace
