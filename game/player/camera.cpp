// Follow camera and distance culling.
#include "game/player/camera.h"

#include "engine/engine.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/flow/world_object.h"
#include "game/interface/targeting.h"
#include "game/player/movement.h"
#include "game/player/player.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"

float CameraGroundHeight = 0;
int AmbushCameraFrames = 0;
const int ViewDistance = 300;

// Under the camera's previous position: over a steep slope it may dip toward
// the terrain for a frame.
void SampleCameraGround() { CameraGroundHeight = GetTerrainGroundHeight(1, CameraPositionX(), CameraPositionZ()); }

void Player::UpdateCamera() {
  // Only the story's own conversation: another one opened meanwhile is seen
  // from behind her as usual.
  if (AmbushPhase >= 1 && AmbushPhase <= 4 && InDialogue == 1 && StoryStep <= 7 && DialogueSpeaker == 'd') {
    // The conversation that opens the ambush: a quarter turn, a small step and
    // back to the point circles it, slowly drifting outward.
    TurnCameraLeft(90);
    MoveCamera(0.1f);
    PointCamera(128, 17.9f, 660);
    // Closing in for the first 200 such frames of the run only.
    if (AmbushCameraFrames < 200) {
      PointCamera(128, 37.9f, 660);
      MoveCamera(0.2f);
      AmbushCameraFrames += 1;
    }
    PointCamera(128, 17.9f, 660);
  } else {
    // W walks against her look vector, so 12 along it is behind her.
    SetCameraToFollow(PosX, PosY, PosZ, AngleY, -12, CameraHeight, 6, 1);
    PointCamera(PosX, PlayerY + 5, PosZ);
  }
  if (CameraPositionY() <= CameraGroundHeight + 2)
    PositionCamera(CameraPositionX(), CameraGroundHeight + 2, CameraPositionZ());
}

int Player::CullObjects() {
  // The main loop starts the walk at 3 every frame: objects 4 to 399. Up to,
  // not until, 399, so that a cursor left beyond it cannot run away.
  const float cx = ObjectPositionX(1000), cz = ObjectPositionZ(1000);
  while (CullCursor < 399) {
    CullCursor += 1;
    const int o = CullCursor;
    const float x = ObjectPositionX(o), z = ObjectPositionZ(o);
    if (x >= cx - ViewDistance && x <= cx + ViewDistance && z >= cz - ViewDistance && z <= cz + ViewDistance)
      ShowObject(o);
    else
      HideObject(o);
  }
  if (SelectedTarget == 1000) HideObject(1083);
  // Invisible markers: name anchors, the door-zone walls, the boss scene's
  // waypoint cubes and the hit-text anchor.
  for (int marker : {1050, 1052, 301, 302, 700, 701, 702, 1333}) HideObject(marker);
  if (InDungeon == 1) ShowObject(DungeonObject);
  return 0;
}

void TraceCamera() {
  TraceValue("CameraGroundHeight", &CameraGroundHeight);
  TraceValue("AmbushCameraFrames", &AmbushCameraFrames);
  TraceValue("ViewDistance", &ViewDistance);
}
