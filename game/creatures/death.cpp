// Creature death and loot drops.
#include "game/creatures/death.h"

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/object_numbers.h"
#include "game/shared/fourcc.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"

int LastLootBag = 0;
int LootBagType[kLootBagRecord] = {};
int LootRoll = 0;
int BodyBagDropped = 0;
int BossGhostFadeDone = 0;

namespace {

constexpr int kAssailant = 10;

// A kind's death loop, the frame it lies on at the end, and how long the body stays.
struct DeathLoop {
  int first, last, hold, removalDelay;
};

const DeathLoop* DeathLoopOf(int kind) {
  static constexpr DeathLoop lizard = {496, 564, 563, 6000};
  static constexpr DeathLoop minotaur = {1, 19, 18, 4000};
  static constexpr DeathLoop humanBandit = {803, 825, 824, 4000};
  static constexpr DeathLoop dwarvenBandit = {229, 250, 249, 4000};
  switch (kind) {
    case 0:
    case 12: return &lizard;
    case 1:
    case 11: return &minotaur;
    case 3: return &humanBandit;
    case 4: return &dwarvenBandit;
    default: return nullptr;  // the Unknown Assailant has his own
  }
}

// What a bag of the loot code holds, 0 for a code that names no bag.
int ContentsOf(int code) {
  struct Loot {
    int code, contents;
  };
  static constexpr Loot loot[] = {{FourCharCode("body"), 10}, {FourCharCode("boss"), 11}, {FourCharCode("1"), 1},
                                  {FourCharCode("2"), 2},     {FourCharCode("3"), 3},     {FourCharCode("4"), 4}};
  for (const Loot& l : loot)
    if (l.code == code) return l.contents;
  return 0;
}

// The bag a roll of 0 to 100 drops, 0 for none.
int RolledLoot(int roll) {
  if (roll >= 80) return FourCharCode("1");
  if (roll >= 60) return FourCharCode("2");
  if (roll >= 40) return FourCharCode("3");
  if (roll >= 30) return FourCharCode("4");
  return 0;
}

void OpenStory() {
  DialogueSpeaker = 'd';
  InDialogue = 1;
}

// The Unknown Assailant is never removed: he lies on his last frame while the
// Artifact is in his bag, keeps the story open once it is taken, rises as a
// ghost when the story reaches his revival and is made whole once revived.
void AssailantDown(int c) {
  const int i = c - 501;
  const int frame = DeathFrame[i];
  if (BossRevived == 1) {
    CreatureHp[i] = CreatureMaxHp[i];
    return;
  }
  if (BossRevived != 0) return;
  if (ArtifactTaken == 0) {
    if (frame >= 821 && frame <= 825) {
      SetObjectFrame(c, 824);
    } else {
      SetObjectSpeed(c, 32);
      LoopObject(c, 803, 825);
      StoryStep = 10;
    }
  } else if (ArtifactTaken == 1) {
    OpenStory();
    if (StoryStep == 11) {
      if (BossGhostFadeDone == 0) {
        if (frame >= 878 && frame <= 881)
          BossGhostFadeDone = 1;
        else
          LoopObject(c, 852, 881);
      }
      // The fade and the standing loop run at the death loop's speed.
      if (BossGhostFadeDone == 1) LoopObject(c, 377, 500);
      GhostObjectOn(c, 1);
    } else {
      SetObjectFrame(c, 824);
    }
  }
}

}  // namespace

int Creature::CreatureDie() {
  const int c = CreatureCursor;
  const int i = c - 501;
  const int kind = CreatureKind[i];
  const int t = Timer();
  TakeGroundPosition(c);
  const float x = PosX, z = PosZ, g = PosY;

  // The loot is decided in the first call of a life, bag or none, and never again.
  if (LootDropped[i] == 0) {
    if (kind == 12 && BodyBagDropped == 0) {
      // The story bag always lies by the dead knight, wherever the lizard fell.
      DropLootBag(FourCharCode("body"), 501, 17, 307);
      BodyBagDropped = 1;
    } else if (kind == kAssailant) {
      DropLootBag(FourCharCode("boss"), x, g, z);
    } else {
      LootRoll = Rnd(100);
      if (const int code = RolledLoot(LootRoll); code != 0) DropLootBag(code, x, g, z);
    }
    LootDropped[i] = 1;
  }
  DeathFrame[i] = static_cast<int>(ObjectFrame(c));

  if (kind == kAssailant) {
    AssailantDown(c);
    return 0;
  }
  const DeathLoop* loop = DeathLoopOf(kind);
  if (!loop) return 0;
  if (kind == 0 || kind == 12) LizardKilled = 1;
  if (DeathFrame[i] != loop->hold) {
    // A creature back in 'die' after a while goes on from the frame it shows:
    // outside the loop it starts over, and its body stays the full delay again.
    SetObjectSpeed(c, 32);
    LoopObject(c, loop->first, loop->last);
    RemoveAt[i] = t + loop->removalDelay;
    if (kind == 11 && StoryStep == 7) {
      OpenStory();
      BodyguardAttack = 2;
      StoryStep = 8;
    }
  } else {
    SetObjectFrame(c, static_cast<float>(loop->hold));
    if (t > RemoveAt[i]) {
      SC_RemoveObject(c);
      DeleteObject(c);
      CreaturePresent[i] = 0;
      DeleteSprite(MinimapBlip(c));
    }
  }
  return 0;
}

int Creature::DropLootBag(int code, float x, float y, float z) {
  const int contents = ContentsOf(code);
  if (contents == 0) return 0;
  // The record ends at 3099: a bag past it would have nowhere to keep its contents.
  // With one bag at most per creature it is never reached.
  if (LootBagCounter >= 3000 + kLootBagRecord - 1) return 0;
  LastLootBag = AllocLootBagObject();
  CloneObject(LastLootBag, kLootBagModel);
  PositionObject(LastLootBag, x, y + 1, z);
  LootBagType[LastLootBag - 3000] = contents;
  return 0;
}

void TraceLoot() {
  TraceValue("LastLootBag", &LastLootBag);
  TraceArray("LootBagType", LootBagType, kLootBagRecord);
  TraceValue("LootRoll", &LootRoll);
  TraceValue("BodyBagDropped", &BodyBagDropped);
  TraceValue("BossGhostFadeDone", &BossGhostFadeDone);
  // Story flags that the deaths, the loot and the heroine's death test read.
  TraceValue("ArtifactTaken", &ArtifactTaken);
  TraceValue("BossRevived", &BossRevived);
  TraceValue("ScriptedDefeat", &ScriptedDefeat);
  TraceValue("AmbushPhase", &AmbushPhase);
}
