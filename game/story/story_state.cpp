// Story conversation and story state.
#include "game/story/story_state.h"

#include <iterator>

#include "engine/engine.h"
#include "game/flow/setup.h"
#include "game/interface/item_tables.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"

int StoryStep = 0;
int AmbushPhase = 0;
int RothgarKilled = 0;
int HasLantern = 0;
int FadeOut = 0;
int Rescued = 0;
int WakeUpTime = 0;
int ArtifactTaken = 0;
int ScriptedDefeat = 0;
int BodyguardAttack = 0;
int BossFightActive = 0;
int BossRevived = 0;
std::uint8_t LizardKilled = 0;

namespace {

constexpr int kLantern = 6;

void SendTheBodyguard(Dialogue&) { BodyguardAttack = 1; }
void StartTheBossFight(Dialogue&) { BossFightActive = 1; }
void ReviveTheBoss(Dialogue&) { BossRevived = 1; }
void FadeToBlack(Dialogue&) { FadeOut = 1; }
void EndTheScriptedDefeat(Dialogue&) { ScriptedDefeat = 0; }
void MarkTheCaves(Dialogue&) { MapMarker = 2; }

// The dungeon door asks only for the flag: with every slot taken she still
// gets in, and only the name in the inventory is missing.
void HandOverTheLantern(Dialogue&) {
  if (InventoryCount < kInventorySlots) AddInventoryItem(kLantern);
  HasLantern = 1;
}

// Who speaks at each step; nobody at the silent steps and the narration.
const char* const kSpeakers[] = {
    "Rothgar",            // 0
    "Unknown Assailant",  // 1
    "Dwarf Bodyguard",    // 2
    "Unknown Assailant",  // 3
    nullptr,              // 4
    "Unknown Assailant",  // 5
    nullptr,              // 6
    "Unknown Assailant",  // 7
    "Unknown Assailant",  // 8
    nullptr,              // 9
    nullptr,              // 10
    "Unknown Assailant",  // 11
    nullptr,              // 12
    nullptr,              // 13
    nullptr,              // 14
    nullptr,              // 15
    nullptr,              // 16
    "Sir Rothwell",       // 17
    "Sir Rothwell",       // 18
    "Sir Rothwell",       // 19
    "Sir Rothwell",       // 20
    "Sir Rothwell",       // 21
};

// The steps by number. A step without lines draws nothing and takes no key.
const TalkState kStory[] = {
    {{"Ye will never get yer hands on it human!"}, {{"1.(Continue)", 1}}},
    {{"You speak as if you have a choice in the matter dwarf now hand",
      "over the key or ill pry it from your cold dead hands!"},
     {{"1.(Continue)", 2}}},
    {{"If it's a fight ye want its a fight ye'll get! have at thee!"}, {{"1.(Continue)", 3}}},
    {{"So be it."}, {{"1.(Continue)", 4}}},
    {},  // 4: the encounter plays, nothing shown
    {{"'The attacker quickly snatches the item from Rothgar'", "Im sorry it had to end this way"},
     {{"1.(Continue)", 6}}},
    {},  // 6: the strike at Rothgar
    {{"Ah more friends of the dwarf pity you arrived too late, no matter i can't let",
      "you live either way, kill him! 'He gestures to his minotaur to attack'"},
     {{"1.(Continue)", 7, true, SendTheBodyguard}}},
    {{"What!? how is this possible? never mind ill deal with you myself!"},
     {{"1.(Continue)", 8, true, StartTheBossFight}}},
    {},  // 9
    {{"*As you pick up the artifact you suddenly feel a surge of energy*"}, {{"1.(Continue)", 11}}},
    {{"Hahahaha you thought you could defeat me that easily, now you will", "see true power!"},
     {{"1.(End)", 11, true, ReviveTheBoss}}},
    {},  // 12
    {{"As you fall to the ground you begin to lose conciousness..."}, {{"1.(Exit)", 14, true, FadeToBlack}}},
    {},  // 14: the fade
    {{"You awake to find yourself back at the camp..."}, {{"1.(Exit)", 16, true, EndTheScriptedDefeat}}},
    {},  // 16
    {{"Ah your awake, good thing we found you when we did, i apologize for putting",
      "you in such danger i didnt think he would have the gall to openly attack us,",
      "it seems he is getting bolder as of late."},
     {{"1.I thank you for saving me, but who or what was that man?", 18}}},
    {{"You are correct in saying 'what' he is not at all human despite his appearance,",
      "he is a demon and seeks nothing more than to destroy this world by opening the ",
      "gates to hell, and with the artifact he now has the final piece to do it!"},
     {{"1.Oh dear", 19}}},
    {{"Oh dear indeed, he must be stopped before he can carry out his evil plans!",
      "The only way you can truly kill him is with a holy sword, luckily theres one",
      "hidden deep in the caves to the north east."},
     {{"1.(Contine)", 20, false, HandOverTheLantern}}},
    {{"Here you will need this torch for the caves are shrouded in darkness, return to",
      "me once you have found the holy sword!"},
     {{"1.Guess ill be off then.", 21, true}},
     MarkTheCaves},
    {{"What are you still doing here? you must find the holy weapon!"}, {{"1.Guess ill be off then.", 21, true}}},
};
constexpr int kSteps = static_cast<int>(std::size(kStory));
static_assert(std::size(kSpeakers) == std::size(kStory));

}  // namespace

// Unlike the other conversations, the steps are taken in ascending order in
// one call: the step a reply leads to is drawn in the same frame, and its own
// reply waits for the next press because the reply's latch has just been set.
void Dialogue::TalkStory() {
  for (int step = 0; step < kSteps; ++step) {
    if (StoryStep != step) continue;
    // The encounter begins while the conversation stays open with nothing shown.
    if (step == 4) AmbushPhase = 2;
    if (kSpeakers[step]) Text(ScreenWidth / 2 - 50, ScreenHeight / 2 - 300, kSpeakers[step]);
    RunTalkState(*this, kStory, kSteps, StoryStep);
  }
}

void TraceStory() {
  TraceValue("StoryStep", &StoryStep);
  TraceValue("AmbushPhase", &AmbushPhase);
  TraceValue("RothgarKilled", &RothgarKilled);
  TraceValue("HasLantern", &HasLantern);
  TraceValue("FadeOut", &FadeOut);
  TraceValue("Rescued", &Rescued);
  TraceValue("WakeUpTime", &WakeUpTime);
  TraceValue("ArtifactTaken", &ArtifactTaken);
  TraceValue("ScriptedDefeat", &ScriptedDefeat);
  TraceValue("BodyguardAttack", &BodyguardAttack);
  TraceValue("BossFightActive", &BossFightActive);
  TraceValue("BossRevived", &BossRevived);
  TraceValue("LizardKilled", &LizardKilled);
}
