// World script: triggers and per-frame duties.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/encounter.h"
#include "game/flow/debug_overlay.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/flow/object_numbers.h"
#include "game/flow/setup.h"
#include "game/flow/title_menu.h"
#include "game/flow/world_object.h"
#include "game/flow/world_script.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "game/story/thorin.h"

int SetPieceStep = 0;
int BossSceneSpawned = 0;
int EnemiesLoadingShown = 0;
std::uint8_t AmbushTriggerFired = 0;
int KnockoutTalkLatch = 0;
int AmbushWallSpawned = 0;
int AmbushWallRemoved = 0;
int GodModeKeyLatch = 0;

namespace {

constexpr int kAmbushWall = 567;

void OpenStoryConversation() {
  InDialogue = 1;
  DialogueSpeaker = 'd';
}

// Set pieces of Thorin's escort and the boss scene at Rothgar's clearing.
void SetPieces() {
  if (SetPieceStep == 0 && ThorinMet == 1 && InDialogue == 1) {
    WorldObject().PlaceWorldObject(FourCharCode("4"), 685, 16, 632);  // the portal at the cave entrance
    SetPieceStep = 1;
  }
  if (SetPieceStep == 1 && ThorinTalkState == 4 && InDialogue == 1) {
    WorldObject().PlaceWorldObject(FourCharCode("102"), 474, 4, 512);  // the hut
    SetPieceStep = 2;
  }
  if (JournalEntryTwoState != 1) return;
  WorldObject scene;
  if (BossSceneSpawned == 0) {
    // The clones need their sources: dwarf ally 66 before 56, Thorin (52, placed at loading) before Rothgar.
    scene.PlaceWorldObject(FourCharCode("9"), 104, 17, 666);
    scene.PlaceWorldObject(FourCharCode("10"), 109, 17, 659);
    scene.PlaceWorldObject(FourCharCode("8"), 108, 17, 649);
    Creature ambush;
    ambush.SpawnCreature(FourCharCode("Boss"), 153, 17, 669);
    ambush.SpawnCreature(FourCharCode("MinB"), 158, 17, 662);
    BossSceneSpawned = 1;
  }
  if (RothgarKilled == 1)
    scene.AnimateAllyNpc(54, FourCharCode("die"), 20);
  else
    scene.AnimateAllyNpc(54, FourCharCode("idl"), 25);
  if (AmbushPhase == 2) {
    scene.AnimateAllyNpc(66, FourCharCode("move"), 21);
    scene.AnimateAllyNpc(56, FourCharCode("move"), 27);
  } else {
    scene.AnimateAllyNpc(66, FourCharCode("idl2"), 21);
    scene.AnimateAllyNpc(56, FourCharCode("idl2"), 27);
  }
}

// The ambush, the knock-out and the rescue, as the story flags say.
void StoryDuties() {
  // The area stays inert until the boss scene stands: entered earlier, the
  // story conversation would have no scene to run and would hold her for good.
  const float px = ObjectPositionX(1000), pz = ObjectPositionZ(1000);
  if (px >= 134 && px <= 170 && pz >= 702 && pz <= 706 && AmbushTriggerFired == 0 && BossSceneSpawned == 1) {
    AmbushTriggerFired = 1;
    AmbushPhase = 1;
    OpenStoryConversation();
  }

  if (DeathState == 2) {
    PlayerHealth = 0;
    if (KnockoutTalkLatch == 0) {
      StoryStep = 13;
      OpenStoryConversation();
      KnockoutTalkLatch = 1;
    }
    if (FadeAlpha > 252 && Rescued == 0) {
      WakeUpTime = Timer() + 3000;
      Rescued = 1;
      StoryStep = 15;
    }
  }
  if (Rescued == 1 && WakeUpTime < Timer()) {
    ArtifactTaken = 0;  // she wakes without the Artifact
    if (KnockoutTalkLatch == 1) {
      OpenStoryConversation();
      KnockoutTalkLatch = 2;
    }
    if (FadeAlpha > 0) FadeAlpha -= 1;
  }
  if (DeathState == 1) {
    PlayerHealth = 0;
    InDialogue = 1;
    DialogueSpeaker = 'e';  // game over
  }

  if (AmbushWallSpawned == 0 && AmbushPhase == 1) {
    WorldObject().PlaceWorldObject(FourCharCode("3b"), 180, 17, 713);  // closes the way back
    AmbushWallSpawned = 1;
  }
  // Only a wall that was placed has a collision entry to remove; removing a
  // missing entry would end the game.
  if (DeathState == 2 && AmbushWallRemoved == 0 && AmbushWallSpawned == 1) {
    DeleteObject(kAmbushWall);
    SC_RemoveObject(kAmbushWall);
    AmbushWallRemoved = 1;
  }
  if (AmbushPhase != 0) {
    ShowObject(BodyguardCreature);
    ShowObject(BodyguardCreature + 1000);  // its health plate
  }
}

}  // namespace

void RunWorldDuties() {
  SetPieces();
  if (InDungeon == 1 && EnemiesLoadingShown == 0) {
    ShowLoadingCaption("Loading: enemies");
    EnemiesLoadingShown = 1;
  }
  StoryDuties();

  if (MapMarker == 1)
    PasteSprite(3332, ScreenWidth - 160, 30);  // Rothgar's clearing
  else if (MapMarker == 2)
    PasteSprite(3332, ScreenWidth - 30, 47);  // the caves

  constexpr int kKeyF1 = 59;
  if (GodModeKeyLatch == 0 && KeyState(kKeyF1) == 1) {
    GodMode = GodMode != 0 ? 0 : 1;
    GodModeKeyLatch = 1;
  }
  if (KeyState(kKeyF1) == 0) GodModeKeyLatch = 0;
  if (GodMode == 1) Text(0, 0, "Godmode On");

  Creature creatures;  // the loop and targeting share its scratch position
  creatures.UpdateCreatures();
  creatures.UpdateTargeting();
  UpdateRothwell();
  UpdateThorin();

  // Sir Rothwell's idle: the same range every frame lets the loop run on.
  SetObjectSpeed(50, 20);
  LoopObject(50, 0, 30);

  // Collision entries take a transform only when updated: a piece placed this frame blocks from here on.
  for (int n = 301; n <= CollisionObjectCounter; ++n) SC_UpdateObject(n);
  if (InDungeon == 1) ShowObject(DungeonObject);
  // The ambush wall has an entry only between its placement and its removal.
  if (ObjectExist(kAmbushWall)) SC_UpdateObject(kAmbushWall);
  SC_UpdateObject(50);
  SC_UpdateObject(52);
}

void TraceWorld() {
  TraceValue("FreeObjectCounter", &FreeObjectCounter);
  TraceValue("CollisionObjectCounter", &CollisionObjectCounter);
  TraceValue("CreatureObjectCounter", &CreatureObjectCounter);
  TraceValue("LootBagCounter", &LootBagCounter);
  TraceValue("DebugOverlayOn", &DebugOverlayOn);
  TraceValue("DebugKeyLatch", &DebugKeyLatch);
  TraceValue("DungeonObject", &DungeonObject);
  TraceValue("WorldLoaded", &WorldLoaded);
  TraceValue("WorldAreaCode", &WorldAreaCode);
  TraceValue("SetPieceStep", &SetPieceStep);
  TraceValue("BossSceneSpawned", &BossSceneSpawned);
  TraceValue("EnemiesLoadingShown", &EnemiesLoadingShown);
  TraceValue("AmbushTriggerFired", &AmbushTriggerFired);
  TraceValue("KnockoutTalkLatch", &KnockoutTalkLatch);
  TraceValue("AmbushWallSpawned", &AmbushWallSpawned);
  TraceValue("AmbushWallRemoved", &AmbushWallRemoved);
  TraceValue("GodModeKeyLatch", &GodModeKeyLatch);
}
