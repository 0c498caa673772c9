// Game entry and main loop.
#include "game/flow/game_main.h"

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/creatures/death.h"
#include "game/creatures/encounter.h"
#include "game/flow/debug_overlay.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/setup.h"
#include "game/flow/title_menu.h"
#include "game/flow/world_script.h"
#include "game/interface/character_sheet.h"
#include "game/interface/interface_trace.h"
#include "game/interface/item_tables.h"
#include "game/interface/panels.h"
#include "game/interface/targeting.h"
#include "game/player/levels.h"
#include "game/player/movement.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/shared/engine_numbers.h"
#include "game/shared/flow_state.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"

// Runs the program from start-up to shutdown: values are registered with the trace, the display
// and assets are set up, then the main loop shows either the title menu or a running frame until
// the engine ends it. GameStage carries the start sequence from 1 after the sounds are loaded to 4
// in play, while GameStarted picks the menu or the running frame. Within a running frame
// DeathState chooses between the normal player and camera update and the death handling, whose
// one-time steps are guarded by the flags below.
int HudShown = 0;
int DeathCameraStarted = 0;
int KnockoutAnimStarted = 0;
int ReviveDone = 0;
int FadeAlpha = 0;
int CullCursor = 3;

namespace {

void TraceFlowState() {
  TraceValue("GameStage", &GameStage);
  TraceValue("GameStarted", &GameStarted);
  TraceValue("DeathState", &DeathState);
  TraceValue("GodMode", &GodMode);
  TraceValue("NextStageAt", &NextStageAt);
  TraceValue("HudShown", &HudShown);
  TraceValue("FadeAlpha", &FadeAlpha);
  TraceValue("DeathCameraStarted", &DeathCameraStarted);
  TraceValue("KnockoutAnimStarted", &KnockoutAnimStarted);
  TraceValue("ReviveDone", &ReviveDone);
  TraceValue("SelectedTarget", &SelectedTarget);
  TraceValue("TargetingBlocked", &TargetingBlocked);
  TraceValue("FadeOut", &FadeOut);
  TraceValue("Rescued", &Rescued);
  TraceValue("WakeUpTime", &WakeUpTime);
  TraceValue("CullCursor", &CullCursor);
  TraceValue("ScreenWidth", &ScreenWidth);
  TraceValue("ScreenHeight", &ScreenHeight);
}

// The models of these kinds face backwards: they are drawn turned half round.
bool DrawnTurned(int kind) { return kind == 1 || kind == 3 || kind == 10 || kind == 11; }

// Adds to the current heading, so each call needs a second one with the opposite angle, or the
// creatures would stay turned. The shared CreatureCursor is the loop variable and ends one past
// LastCreatureObject; code that reads it later must set it first.
void DrawTurn(float degrees) {
  for (CreatureCursor = kFirstCreature; CreatureCursor <= LastCreatureObject; ++CreatureCursor)
    if (DrawnTurned(CreatureKind[CreatureCursor - kFirstCreature]))
      YRotateObject(CreatureCursor, ObjectAngleY(CreatureCursor) + degrees);
}

// The player's frame while dead or knocked out, in place of the update and the camera.
void DeathAndKnockout() {
  // State 1 is death with the circling camera, state 2 the knockout, which leaves the camera
  // alone. In both, the flag lets frames 1 to 19 be started once instead of again in each frame.
  if (DeathState == 1) {
    if (DeathCameraStarted == 0) {
      MoveCamera(-10);
      PositionCamera(CameraPositionX(), GroundHeight + 15, CameraPositionZ());
      DeathCameraStarted = 1;
      PlayObject(1000, 1, 19);
    }
    // A quarter turn, a small step and back to the body: the camera circles her.
    TurnCameraLeft(90);
    MoveCamera(0.1f);
    PointCamera(ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000));
  }
  if (DeathState == 2 && KnockoutAnimStarted == 0) {
    PlayObject(1000, 1, 19);
    KnockoutAnimStarted = 1;
  }
  // The fade counts frames, not time: from 0 it needs 255 calls to reach full alpha, about 4
  // seconds at 60 frames a second. It stops rising once Rescued is set.
  if (FadeOut == 1 && Rescued == 0) {
    if (FadeAlpha < 255) FadeAlpha += 1;
  }
}

// Ends a knockout once the wake-up time has passed. ReviveDone keeps this from moving and healing
// her again in later frames. It runs after the player's part of the frame, so normal updates
// resume in the next one.
void WakeUpAtCamp(Player& player) {
  if (Rescued == 1 && WakeUpTime < Timer() && ReviveDone == 0) {
    SelectedTarget = 1000;
    player.PlacePlayer(483, 3, 509);
    player.SetPlayerHeading(0, 270, 0);
    player.HealPlayer(1300);
    DeathState = 0;
    ReviveDone = 1;
  }
}

void RunningFrame(Player& player, WorldScript& world, Dialogue& conversation, Dialogue& startupTip) {
  world.UpdateWorld(WorldAreaCode);
  UpdateMinimap();
  UpdateJournal();
  UpdateSpellBook();
  UpdateCharacterSheet();
  HideSprite(5003);
  HideSprite(5000);
  HudShown = 1;

  PositionLight(0, 508, 6, 516);
  PositionLight(1, ObjectPositionX(1000) + 2, ObjectPositionY(1000), ObjectPositionZ(1000) - 2);
  PositionLight(2, ObjectPositionX(1000) - 2, ObjectPositionY(1000) + 4, ObjectPositionZ(1000) + 2);

  DrawDebugOverlay();

  if (player.IsPlayerSpawned()) {
    if (DeathState == 0) {
      player.UpdatePlayer();
      player.UpdateCamera();
    } else {
      DeathAndKnockout();
    }
    player.CullObjects();
    player.DrawHud();
    player.UpdateRoot();
    // A SelectedTarget of 1000 is the heroine herself and counts as having nothing to face, even
    // with lock-on enabled.
    player.SetFacingTarget(SelectedTarget != 1000 && player.IsLockOn() ? 1 : 0);
    TargetingBlocked = player.IsPointerOverInterface() ? 1 : 0;
    // Moving on to stage 4 at once makes the deadline fixed: it is set 5000 ms after the first
    // running frame and not pushed back by later ones.
    if (GameStage == 3) {
      NextStageAt = static_cast<float>(Timer() + 5000);
      GameStage = 4;
    }
  }

  WakeUpAtCamp(player);
  startupTip.UpdateStartupTip();
  conversation.UpdateDialogue();

  Sprite(336, 0, 0, 336);
  SetSpriteAlpha(336, FadeAlpha);

  // The doors are tested after the player, camera and lights have been handled, so when one moves
  // her, lights 1 and 2 catch up with her only in the next frame.
  DungeonEntranceZone(player);
  DungeonExitZone(player);

  // Drawn turned, but every pass's logic sees the unturned heading.
  DrawTurn(180);
  UpdateTerrain();
  Sync();
  DrawTurn(-180);

  CullCursor = 3;
  // After the Sync: it shows in the next presented frame.
  Text(0, GetScreenHeight() - 100, "X - Debug");
}

}  // namespace

void GameMain() {
  Player player;
  WorldScript world;
  Dialogue conversation;
  Dialogue startupTip;

  TraceFlowState();
  TracePlayer(player);
  TraceCreatureTables();
  TraceCombat();
  TraceWorld();
  TraceDialogue(conversation, startupTip);
  TraceInterface();
  TraceSpells();
  TraceLoot();
  TraceCharacterSheet();
  TraceLevels();
  TraceStory();
  TraceEncounter();
  TraceDoors();

  SetupDisplayAndWorld();
  LoadInterfaceImages();
  LoadItemImages();
  LoadSounds();
  GameStage = 1;
  LoadModels();
  player.EnableLockOn();

  while (LoopRunning()) {
    // The vines follow the model; on the title menu neither exists and nothing happens.
    PositionObject(kRootVines, ObjectPositionX(kPlayerModel), ObjectPositionY(kPlayerModel) - 0.2f,
                   ObjectPositionZ(kPlayerModel));

    if (GameStarted == 0) {
      UpdateTitleMenu();
      Sync();
    }
    // Tested separately from the menu branch, not as its alternative, so a stage of 2 set by the
    // menu spawns the player in the same pass.
    if (GameStage == 2) {
      // The pass that saw the click runs on into the first running frame.
      ShowLoadingCaption("Loading: woodlandSound");
      LoopSound(1);
      player.SpawnPlayer(176.7f, 20.8f, 83.4f);
      player.SetPlayerRotation(0, 270, 0);
      GameStage = 3;
      GameStarted = 1;
    }
    if (GameStarted == 1) RunningFrame(player, world, conversation, startupTip);
  }

  // Numbers 1 and 2 and from 6000 up are left to the engine's own clean-up.
  for (int n = 3; n < kShutdownEnd; ++n) {
    DeleteObject(n);
    DeleteSprite(n);
    DeleteSound(n);
  }
}
