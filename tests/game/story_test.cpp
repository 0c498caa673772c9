// The story conversation as a player meets it: every step's texts at their
// places and where its reply leads, one step a press though the next shows at
// once, the silent steps that hold her, and the story after the knock-out: the
// fade, the rescue, the wake-up at the camp and Sir Rothwell's lantern.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat_scenario.h"
#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/flow/world_script.h"
#include "game/interface/item_tables.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;

constexpr int kKey1 = 2, kKeyT = 20, kKeyW = 17;
constexpr int kSpeakerX = 462, kSpeakerY = 84;
constexpr int kTextX = 212, kReplyY = 164;
constexpr int kLineY[] = {104, 124, 144};

// What a frame draws at the speaker's place, the three lines' and the first reply's.
struct Shown {
  std::vector<std::string> speaker, lines[3], reply;
};
Shown shownAt(const rt::PresentedFrame& f) {
  Shown s;
  for (const auto& t : f.texts) {
    if (t.x == kSpeakerX && t.y == kSpeakerY) s.speaker.push_back(t.text);
    if (t.x != kTextX) continue;
    for (int i = 0; i < 3; ++i)
      if (t.y == kLineY[i]) s.lines[i].push_back(t.text);
    if (t.y == kReplyY) s.reply.push_back(t.text);
  }
  return s;
}

bool nothingShown(const rt::PresentedFrame& f) {
  const Shown s = shownAt(f);
  return s.speaker.empty() && s.lines[0].empty() && s.lines[1].empty() && s.lines[2].empty() && s.reply.empty();
}

// One step of the story, as written.
struct Step {
  int step;
  const char* speaker;  // nullptr: no name
  std::vector<const char*> lines;
  const char* reply;  // nullptr: no reply, and no key is taken
  int next;
  bool closes;
};

const std::vector<Step>& story() {
  static const std::vector<Step> steps = {
      {0, "Rothgar", {"Ye will never get yer hands on it human!"}, "1.(Continue)", 1, false},
      {1,
       "Unknown Assailant",
       {"You speak as if you have a choice in the matter dwarf now hand",
        "over the key or ill pry it from your cold dead hands!"},
       "1.(Continue)",
       2,
       false},
      {2, "Dwarf Bodyguard", {"If it's a fight ye want its a fight ye'll get! have at thee!"}, "1.(Continue)", 3,
       false},
      {3, "Unknown Assailant", {"So be it."}, "1.(Continue)", 4, false},
      {4, nullptr, {}, nullptr, 4, false},
      {5,
       "Unknown Assailant",
       {"'The attacker quickly snatches the item from Rothgar'", "Im sorry it had to end this way"},
       "1.(Continue)",
       6,
       false},
      {6, nullptr, {}, nullptr, 6, false},
      {7,
       "Unknown Assailant",
       {"Ah more friends of the dwarf pity you arrived too late, no matter i can't let",
        "you live either way, kill him! 'He gestures to his minotaur to attack'"},
       "1.(Continue)",
       7,
       true},
      {8, "Unknown Assailant", {"What!? how is this possible? never mind ill deal with you myself!"}, "1.(Continue)",
       8, true},
      {9, nullptr, {}, nullptr, 9, false},
      {10, nullptr, {"*As you pick up the artifact you suddenly feel a surge of energy*"}, "1.(Continue)", 11, false},
      {11,
       "Unknown Assailant",
       {"Hahahaha you thought you could defeat me that easily, now you will", "see true power!"},
       "1.(End)",
       11,
       true},
      {12, nullptr, {}, nullptr, 12, false},
      {13, nullptr, {"As you fall to the ground you begin to lose conciousness..."}, "1.(Exit)", 14, true},
      {14, nullptr, {}, nullptr, 14, false},
      {15, nullptr, {"You awake to find yourself back at the camp..."}, "1.(Exit)", 16, true},
      {16, nullptr, {}, nullptr, 16, false},
      {17,
       "Sir Rothwell",
       {"Ah your awake, good thing we found you when we did, i apologize for putting",
        "you in such danger i didnt think he would have the gall to openly attack us,",
        "it seems he is getting bolder as of late."},
       "1.I thank you for saving me, but who or what was that man?",
       18,
       false},
      {18,
       "Sir Rothwell",
       {"You are correct in saying 'what' he is not at all human despite his appearance,",
        "he is a demon and seeks nothing more than to destroy this world by opening the ",
        "gates to hell, and with the artifact he now has the final piece to do it!"},
       "1.Oh dear",
       19,
       false},
      {19,
       "Sir Rothwell",
       {"Oh dear indeed, he must be stopped before he can carry out his evil plans!",
        "The only way you can truly kill him is with a holy sword, luckily theres one",
        "hidden deep in the caves to the north east."},
       "1.(Contine)",
       20,
       false},
      {20,
       "Sir Rothwell",
       {"Here you will need this torch for the caves are shrouded in darkness, return to",
        "me once you have found the holy sword!"},
       "1.Guess ill be off then.",
       21,
       true},
      {21, "Sir Rothwell", {"What are you still doing here? you must find the holy weapon!"},
       "1.Guess ill be off then.", 21, true},
      {22, nullptr, {}, nullptr, 22, false},
      {-1, nullptr, {}, nullptr, -1, false},
  };
  return steps;
}

const Step* stepOf(int n) {
  for (const Step& s : story())
    if (s.step == n) return &s;
  return nullptr;
}

// Exactly the texts of the steps handled in a frame, in the order they were
// handled, and nothing else at their places.
void expectOnly(const Shown& shown, std::initializer_list<const Step*> handled) {
  std::vector<std::string> speaker, lines[3], reply;
  for (const Step* s : handled) {
    if (s->speaker) speaker.push_back(s->speaker);
    for (std::size_t i = 0; i < s->lines.size(); ++i) lines[i].push_back(s->lines[i]);
    if (s->reply) reply.push_back(s->reply);
  }
  EXPECT_EQ(shown.speaker, speaker);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shown.lines[i], lines[i]) << "line " << i + 1;
  EXPECT_EQ(shown.reply, reply);
}
void expectOnly(const Shown& shown, const Step& s) { expectOnly(shown, {&s}); }

void open(int step) {
  StoryStep = step;
  DialogueSpeaker = 'd';
  InDialogue = 1;
}

// --- every step ---------------------------------------------------------------------------

TEST(StoryConversation, EachStepShowsItsTextsAtTheirPlacesAndItsReplyLeadsOn) {
  scenario::Scenario s;
  world::Play play(s);
  constexpr int kFirst = 3, kEvery = 4;
  const std::vector<Step>& steps = story();
  auto count = std::make_shared<int>(0);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& c = steps[i];
    const int at = kFirst + kEvery * static_cast<int>(i);
    const std::string name = "step " + std::to_string(c.step);
    play.at(at, [&c, count](const rt::PresentedFrame&) {
      AmbushPhase = BodyguardAttack = BossFightActive = BossRevived = FadeOut = HasLantern = MapMarker = 0;
      ScriptedDefeat = 1;
      Reply1Latch = 0;
      *count = InventoryCount;
      open(c.step);
    });
    // Shown from the frame it opens; the silent step 4 starts the encounter, step 20 marks the caves.
    play.at(at + 1, [&c, name](const rt::PresentedFrame& f) {
      SCOPED_TRACE(name);
      expectOnly(shownAt(f), c);
      EXPECT_EQ(AmbushPhase, c.step == 4 ? 2 : 0);
      EXPECT_EQ(MapMarker, c.step == 20 ? 2 : 0);
      world::key(kKey1, true);
    });
    // The press: the step it leads to shows at once unless the reply closes.
    play.at(at + 2, [&c, name, count](const rt::PresentedFrame& f) {
      SCOPED_TRACE(name);
      world::key(kKey1, false);
      EXPECT_EQ(StoryStep, c.next);
      EXPECT_EQ(DialogueSpeaker, c.closes ? 'z' : 'd');
      EXPECT_EQ(InDialogue, 1);
      // The step it leads to is handled in the same call: both show in this frame.
      const Step* next = stepOf(c.next);
      ASSERT_TRUE(next);
      if (c.next != c.step) {
        expectOnly(shownAt(f), {&c, next});
      } else {
        expectOnly(shownAt(f), c);
      }
      EXPECT_EQ(AmbushPhase, c.step == 3 || c.step == 4 ? 2 : 0);
      EXPECT_EQ(BodyguardAttack, c.step == 7 ? 1 : 0);
      EXPECT_EQ(BossFightActive, c.step == 8 ? 1 : 0);
      EXPECT_EQ(BossRevived, c.step == 11 ? 1 : 0);
      EXPECT_EQ(FadeOut, c.step == 13 ? 1 : 0);
      EXPECT_EQ(ScriptedDefeat, c.step == 15 ? 0 : 1);
      EXPECT_EQ(HasLantern, c.step == 19 ? 1 : 0);
      EXPECT_EQ(MapMarker, c.step == 19 || c.step == 20 ? 2 : 0);
      // The lantern in the next free slot; the catalogue as it was.
      EXPECT_EQ(InventoryCount, *count + (c.step == 19 ? 1 : 0));
      if (c.step == 19) {
        EXPECT_EQ(InventoryNames[*count], "Lantern");
        EXPECT_EQ(ItemNames[6], "Lantern");
      }
    });
    play.at(at + 3, [&c, name](const rt::PresentedFrame& f) {
      SCOPED_TRACE(name);
      if (c.closes) {
        EXPECT_EQ(InDialogue, 0);
        EXPECT_TRUE(nothingShown(f));
      } else {
        EXPECT_EQ(InDialogue, 1);
        expectOnly(shownAt(f), *stepOf(c.next));
      }
      // The caves' marker on the minimap from the frame after the lantern.
      const rt::SpriteItem* marker = f.findPasted(3332);
      ASSERT_EQ(marker != nullptr, c.step == 19 || c.step == 20);
      if (marker) {
        EXPECT_EQ(marker->x, 994);
        EXPECT_EQ(marker->y, 47);
      }
    });
  }
  // With all twenty slots taken she still gets the lantern's flag, and no slot is written past the last.
  const int full = kFirst + kEvery * static_cast<int>(steps.size());
  play.at(full, [](const rt::PresentedFrame&) {
    while (InventoryCount < kInventorySlots) AddInventoryItem(3);
    HasLantern = 0;
    Reply1Latch = 0;
    open(19);
    world::key(kKey1, true);
  });
  play.at(full + 1, [](const rt::PresentedFrame&) {
    world::key(kKey1, false);
    EXPECT_EQ(StoryStep, 20);
    EXPECT_EQ(HasLantern, 1);
    EXPECT_EQ(InventoryCount, kInventorySlots);
    EXPECT_EQ(InventoryNames[kInventorySlots - 1], "Key");
  });
  world::runUntil(s, play, full + 1);
}

// Key 1 held from before the ambush's first line: it answers once, though the
// next step shows in the same frame; again only once it was seen up. The
// silent steps draw nothing, paste no box and hold her whatever she presses.
TEST(StoryConversation, AHeldKeyAnswersOneStepAndTheSilentStepsHoldHer) {
  scenario::Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    combat::standAt(combat::kMeadowX, combat::kMeadowZ, 270);
    world::key(kKey1, true);
    open(0);
  });
  play.at(3, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(StoryStep, 1);
    expectOnly(shownAt(f), {stepOf(0), stepOf(1)});
    EXPECT_TRUE(f.findPasted(3000));
  });
  for (int frame = 4; frame <= 12; ++frame)
    play.at(frame, [frame](const rt::PresentedFrame& f) {
      EXPECT_EQ(StoryStep, 1) << "held: running frame " << frame;
      expectOnly(shownAt(f), *stepOf(1));
    });
  play.at(12, [](const rt::PresentedFrame&) { world::key(kKey1, false); });
  play.at(13, [](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 1);
    world::key(kKey1, true);
  });
  play.at(14, [](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 2);
    world::key(kKey1, false);
  });
  // The silent steps, W held and 1 pressed now and then.
  auto stood = std::make_shared<glm::vec2>(0);
  for (int silent : {4, 6}) {
    const int from = silent == 4 ? 20 : 50;
    play.at(from, [silent, stood](const rt::PresentedFrame&) {
      open(silent);
      AmbushPhase = 0;
      world::key(kKeyW, true);
      *stood = {gameValue<float>("Player.PosX"), gameValue<float>("Player.PosZ")};
    });
    for (int k = 2; k < 20; k += 4) {
      play.at(from + k, [](const rt::PresentedFrame&) { world::key(kKey1, true); });
      play.at(from + k + 2, [](const rt::PresentedFrame&) { world::key(kKey1, false); });
    }
    for (int frame = from + 1; frame <= from + 20; ++frame)
      play.at(frame, [silent, stood, frame](const rt::PresentedFrame& f) {
        SCOPED_TRACE("step " + std::to_string(silent) + ", running frame " + std::to_string(frame));
        EXPECT_EQ(StoryStep, silent);
        EXPECT_EQ(InDialogue, 1);
        EXPECT_EQ(DialogueSpeaker, 'd');
        EXPECT_EQ(AmbushPhase, silent == 4 ? 2 : 0) << "step 4 starts the encounter";
        EXPECT_TRUE(nothingShown(f));
        EXPECT_FALSE(f.findPasted(3000)) << "no box";
        EXPECT_EQ(glm::vec2(gameValue<float>("Player.PosX"), gameValue<float>("Player.PosZ")), *stood);
      });
    play.at(from + 20, [](const rt::PresentedFrame&) {
      world::key(kKeyW, false);
      world::key(kKey1, false);
    });
  }
  world::runUntil(s, play, 70);
}

// --- after the knock-out -------------------------------------------------------------------

// Knocked out at 0 health in the boss fight: the story opens at 13; its reply
// fades to black; nearly black, the rescue (15); the wake-up at the camp
// reopens 15, whose reply ends the scripted defeat. T near Sir Rothwell opens
// 17; the replies lead to the lantern and the caves, and close at 21, which T
// shows alone. The scripted defeat over, health of 0 kills her.
TEST(StoryConversation, TheKnockOutLeadsThroughTheRescueToSirRothwellsLantern) {
  scenario::Scenario s;
  world::Play play(s);
  auto press = [&play](int frame, int key) {
    play.at(frame, [key](const rt::PresentedFrame&) { world::key(key, true); });
    play.at(frame + 1, [key](const rt::PresentedFrame&) { world::key(key, false); });
  };
  play.at(2, [](const rt::PresentedFrame&) {
    // What she found on the way, after anything she carried from the start.
    AddInventoryItem(5);
    AddInventoryItem(7);
    // As the fight leaves it when her health runs out.
    StoryStep = 8;
    BossFightActive = 1;
    ScriptedDefeat = 1;
    DeathState = 2;
  });
  play.at(3, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(StoryStep, 13);
    EXPECT_EQ(InDialogue, 1);
    expectOnly(shownAt(f), *stepOf(13));
    EXPECT_TRUE(f.findPasted(3000)) << "the box over her fall";
  });
  press(3, kKey1);
  play.at(4, [](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 14);
    EXPECT_EQ(FadeOut, 1);
    EXPECT_EQ(DialogueSpeaker, 'z');
  });
  // The screen fades a step a frame; nearly black, she is rescued.
  play.at(8, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(nothingShown(f));
    EXPECT_EQ(InDialogue, 0);
    EXPECT_EQ(FadeAlpha, 4);
    const rt::SpriteItem* black = f.findSprite(336);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->alpha, 4);
    FadeAlpha = 251;  // the world script sees 253 two frames on
  });
  play.at(11, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(FadeAlpha, 253);
    EXPECT_EQ(Rescued, 1);
    EXPECT_EQ(StoryStep, 15);
    EXPECT_EQ(WakeUpTime, f.timer + 3000);
    EXPECT_EQ(InDialogue, 0) << "not yet: at the wake-up";
    combat::jumpClock(3000);
  });
  play.at(12, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DeathState, 0);
    EXPECT_EQ(gameValue<float>("Player.PosX"), 483);
    EXPECT_EQ(gameValue<float>("Player.PosZ"), 509);
    EXPECT_EQ(gameValue<float>("Player.AngleY"), 270);
    EXPECT_EQ(InDialogue, 1);
    EXPECT_EQ(DialogueSpeaker, 'd');
    expectOnly(shownAt(f), *stepOf(15));
    EXPECT_EQ(FadeAlpha, 252) << "fading back in";
  });
  press(13, kKey1);
  play.at(14, [](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 16);
    EXPECT_EQ(ScriptedDefeat, 0);
    EXPECT_EQ(DialogueSpeaker, 'z');
    combat::standAt(519, 532, 90);  // beside Sir Rothwell
  });
  play.at(16, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(InDialogue, 0);
    EXPECT_EQ(KnockoutTalkLatch, 2);
    EXPECT_TRUE(nothingShown(f)) << "opened once after the wake-up";
  });
  // T: his part of the story, from step 17.
  press(16, kKeyT);
  play.at(17, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(StoryStep, 17);
    EXPECT_EQ(DialogueSpeaker, 'd');
    expectOnly(shownAt(f), *stepOf(17));
  });
  press(18, kKey1);
  play.at(19, [](const rt::PresentedFrame&) { EXPECT_EQ(StoryStep, 18); });
  press(20, kKey1);
  auto slot = std::make_shared<int>(0);
  play.at(21, [slot](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 19);
    *slot = InventoryCount;
  });
  press(22, kKey1);
  play.at(23, [slot](const rt::PresentedFrame& f) {
    EXPECT_EQ(StoryStep, 20);
    EXPECT_EQ(HasLantern, 1);
    EXPECT_EQ(MapMarker, 2);
    EXPECT_EQ(InventoryCount, *slot + 1);
    EXPECT_EQ(InventoryNames[*slot], "Lantern");
    EXPECT_EQ(InventoryNames[*slot - 2], "Note") << "the items carried stay where they were";
    EXPECT_EQ(InventoryNames[*slot - 1], "Sharp Sword");
    expectOnly(shownAt(f), {stepOf(19), stepOf(20)});
  });
  play.at(24, [](const rt::PresentedFrame& f) {
    const rt::SpriteItem* marker = f.findPasted(3332);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->x, 994);
    EXPECT_EQ(marker->y, 47);
  });
  press(24, kKey1);
  play.at(25, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(StoryStep, 21);
    EXPECT_EQ(DialogueSpeaker, 'z');
    expectOnly(shownAt(f), {stepOf(20), stepOf(21)});  // step 21 for this one frame
  });
  play.at(26, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(InDialogue, 0);
    EXPECT_TRUE(nothingShown(f));
  });
  press(28, kKeyT);
  play.at(29, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(StoryStep, 21);
    expectOnly(shownAt(f), *stepOf(21));
  });
  press(30, kKey1);
  play.at(31, [slot](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 21) << "the last step";
    EXPECT_EQ(DialogueSpeaker, 'z');
    EXPECT_EQ(InventoryCount, *slot + 1) << "one lantern";
  });
  play.at(32, [](const rt::PresentedFrame&) {
    EXPECT_EQ(InDialogue, 0);
    GodMode = 0;
    PlayerHealth = 0;
  });
  play.at(33, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DeathState, 1) << "dead, not knocked out";
    EXPECT_TRUE(combat::started(f, 55));
  });
  play.at(34, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(DeathState, 1);
    EXPECT_EQ(DialogueSpeaker, 'e');
    EXPECT_EQ(InDialogue, 1);
    EXPECT_EQ(StoryStep, 21);
    EXPECT_EQ(KnockoutTalkLatch, 2) << "no knock-out conversation";
    EXPECT_EQ(FadeOut, 1);
    EXPECT_FALSE(combat::started(f, 55)) << "one death cry";
  });
  world::runUntil(s, play, 34);
}

}  // namespace
