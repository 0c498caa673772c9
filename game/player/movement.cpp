// Player movement and ground collision: the heroine's frame, in its fixed order.
#include "game/player/movement.h"

#include "engine/engine.h"
#include "game/flow/debug_overlay.h"
#include "game/flow/dungeon_doors.h"
#include "game/interface/targeting.h"
#include "game/player/animation.h"
#include "game/player/camera.h"
#include "game/player/effects.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "game/story/dialogue.h"

float PrevX = 0, PrevZ = 0;
float PlayerY = 0;
float GroundHeight = 0;
std::uint8_t PlayerFalling = 0;
float JumpVelocity = 1.5f;
float JumpUntil = 0;
std::uint8_t JumpStarted = 0;
int JumpKeyLatch = 0;
int FallDamage666At = 100000000, FallDamage333At = 100000000, FallDamage55At = 100000000;
int PlayerFrame = 0;
float ForwardStep = -0.3f;
float BackStep = 0.1f;
std::uint8_t WalkMode = 0;
int WalkKeyLatch = 0;
int MoveAnimFirst = 300, MoveAnimLast = 318;
int LockOnKeyLatch = 0;
float PrevMouseX = 0, PrevMouseY = 0;
std::uint8_t IsMoving = 0;
int FootstepsOn = 0;
int GroundHitFlag = 0;
int WasFacingTarget = 0;
const float GravityStep = -1.0f;

namespace {

constexpr int kTab = 15, kA = 30, kD = 32, kW = 17, kS = 31, kSpace = 57, kLeftShift = 42;
constexpr int kNotArmed = 100000000;
// Fall-damage delays in player frames (850, 1200 and 1700 ms at the 15 ms
// frame limit). Counted in frames because jumps and gravity advance per frame:
// in milliseconds a flat-ground jump would hurt at any lower frame rate.
constexpr int kFall55Frames = 57, kFall333Frames = 80, kFall666Frames = 113;

// The timer as the float end times compare with it, read afresh at each test.
float Now() { return static_cast<float>(Timer()); }

bool Held(int scanCode) { return KeyState(scanCode) == 1; }

// The four outer wall strips on x and z, bounds included.
bool InOuterWall(float x, float z) {
  struct Strip {
    float x1, x2, z1, z2;
  };
  static constexpr Strip strips[] = {
      {14, 16, 12, 760},    // west
      {744, 746, 4, 755},   // east
      {14, 746, 41, 43},    // south
      {14, 744, 752, 754},  // north
  };
  for (const Strip& s : strips)
    if (x >= s.x1 && x <= s.x2 && z >= s.z1 && z <= s.z2) return true;
  return false;
}

}  // namespace

void Player::UpdatePlayer() {
  // 1. Frame start and the lock-on key.
  ++PlayerFrame;
  PrevX = PosX;
  PlayerY = PosY;
  PrevZ = PosZ;
  ShowMouse();
  AnimState = 'z';
  // Lock-on toggles only while a creature is selected.
  if (LockOnKeyLatch != 1 && Held(kTab) && SelectedTarget != 1000) {
    LockOnKeyLatch = 1;
    SetLockOn(IsLockOn() == 1 ? 0 : 1);
  }
  if (!Held(kTab)) LockOnKeyLatch = 0;

  // 2. Movement input. Casting or drinking stops her for the global cooldown.
  if (InDialogue != 1 && GlobalCooldownUntil < Now()) {
    const int buttons = MouseClick();
    if (PlayerFalling != 1 && (buttons == 2 || buttons == 3)) {
      // A fixed 3 degrees per frame, however far the mouse moved; not wrapped here.
      if (static_cast<float>(MouseX()) > PrevMouseX) AngleY += 3;
      if (static_cast<float>(MouseX()) < PrevMouseX) AngleY -= 3;
      PrevMouseX = static_cast<float>(MouseX());
      if (CameraHeight >= 0 && CameraHeight <= 10) {
        if (static_cast<float>(MouseY()) > PrevMouseY) CameraHeight += 0.3f;
        if (static_cast<float>(MouseY()) < PrevMouseY) CameraHeight -= 0.3f;
        PrevMouseY = static_cast<float>(MouseY());
      }
      if (CameraHeight <= 0) CameraHeight = 0.01f;
      if (CameraHeight >= 10) CameraHeight = 9.99f;
      if (Held(kA)) {
        AnimState = 'c';
        PosX = NewXValue(PosX, AngleY + 90, BackStep);
        PosZ = NewZValue(PosZ, AngleY + 90, BackStep);
      }
      if (Held(kD)) {
        AnimState = 'd';
        PosX = NewXValue(PosX, AngleY - 90, BackStep);
        PosZ = NewZValue(PosZ, AngleY - 90, BackStep);
      }
    }
    // The footsteps start in the second frame of walking.
    if (IsMoving == 1 && FootstepsOn == 0) {
      LoopSound(21, 0, 17000);
      FootstepsOn = 1;
    }
    IsMoving = 0;
    if (Held(kW)) {
      AnimState = 'a';
      PosX = NewXValue(PosX, AngleY, ForwardStep);
      PosZ = NewZValue(PosZ, AngleY, ForwardStep);
      IsMoving = 1;
    }
    if (Held(kS)) {
      AnimState = 'a';
      PosX = NewXValue(PosX, AngleY, BackStep);
      PosZ = NewZValue(PosZ, AngleY, BackStep);
      IsMoving = 1;
    }
    // There is no ground test: a fresh press once the last jump's time is up
    // jumps again, in the air too.
    if (JumpKeyLatch != 1 && Held(kSpace)) {
      JumpKeyLatch = 1;
      JumpStarted = 1;
      if (JumpUntil < Now()) JumpUntil = Now() + 1050;
    }
    if (!Held(kSpace)) JumpKeyLatch = 0;
  }

  // 3. Jump, fall and fall damage.
  if (JumpUntil > Now()) {
    if (PlayerFalling != 1) AnimState = 'b';
    JumpVelocity -= 0.02f;
    PosY += JumpVelocity;
  } else {
    if (GroundHeight < PosY) PlayerFalling = 1;
    JumpVelocity = 1.5f;
  }
  if (PlayerFalling == 1) {
    IsMoving = 0;
    // Only a jump arms the deadlines: walking off an edge never hurts.
    if (JumpStarted == 1) {
      FallDamage666At = PlayerFrame + kFall666Frames;
      FallDamage333At = PlayerFrame + kFall333Frames;
      FallDamage55At = PlayerFrame + kFall55Frames;
      JumpStarted = 0;
    }
  }
  if (PlayerFalling != 1) {
    // Straight off health: no armour, Stoneskin, dodge or hit text.
    if (FallDamage666At < PlayerFrame)
      PlayerHealth -= 666;
    else if (FallDamage333At < PlayerFrame)
      PlayerHealth -= 333;
    else if (FallDamage55At < PlayerFrame)
      PlayerHealth -= 55;
    FallDamage666At = FallDamage333At = FallDamage55At = kNotArmed;
  }
  if (IsMoving != 1) {
    StopSound(21);
    FootstepsOn = 0;
  }

  // 4. Combat input, then the walk toggle.
  if (InDialogue != 1) {
    if (GlobalCooldownUntil < Now()) {
      if (PlayerFalling != 1 && MouseClick() != 2) {
        if (Held(kA)) {
          if (FacingTarget == 0) {
            AngleY = WrapValue(AngleY - 3);
            AnimState = 'a';
          } else {
            AnimState = 'c';
            PosX = NewXValue(PosX, AngleY + 90, BackStep);
            PosZ = NewZValue(PosZ, AngleY + 90, BackStep);
          }
        }
        if (Held(kD)) {
          if (FacingTarget == 0) {
            AngleY = WrapValue(AngleY + 3);
            AnimState = 'a';
          } else {
            AnimState = 'd';
            PosX = NewXValue(PosX, AngleY - 90, BackStep);
            PosZ = NewZValue(PosZ, AngleY - 90, BackStep);
          }
        }
      }
      UpdateMeleeInput();
    }
    // The walk values last only for this frame: UpdateRoot puts the run values
    // back after the update, so a Left Shift press shows at most one frame of
    // the walk range and never slows her down.
    if (WalkKeyLatch != 1 && Held(kLeftShift)) {
      if (WalkMode != 1) {
        WalkMode = 1;
        ForwardStep = -0.15f;
        BackStep = 0.05f;
      } else {
        WalkMode = 0;
        ForwardStep = -0.3f;
        BackStep = 0.1f;
      }
      WalkKeyLatch = 1;
    }
    if (!Held(kLeftShift)) WalkKeyLatch = 0;
    if (WalkMode == 1) {
      MoveAnimFirst = 235;
      MoveAnimLast = 259;
    } else {
      MoveAnimFirst = 300;
      MoveAnimLast = 318;
    }
  }

  // 5. Ground height under where the model stood last frame, and gravity: a
  // constant step, not an acceleration.
  GroundHeight = GetTerrainGroundHeight(1, ObjectPositionX(1000), ObjectPositionZ(1000));
  PosY += GravityStep;

  // 6 to 8. Spells and potions, level bonuses, casting pose.
  if (InDialogue != 1)
    UpdateSpells();
  else
    StopSound(21);
  ApplyLevelBonuses();
  UpdateCastingPose();

  // 9. Ground probe and slide. Scenery (group 9) always; the terrain's mesh
  // (group 10) only from height 18 up and when the scenery gave no ground.
  // Below 18 the terrain is felt through GroundHeight alone.
  GroundHitFlag = PlayerY >= 18 ? 11 : 10;
  for (int g = 9; g < GroundHitFlag; ++g) {
    const int hit = SC_SphereCastGroup(g, PrevX, PlayerY, PrevZ, PrevX, PlayerY - 0.2f, PrevZ, 2.5f, 0);
    if (hit > 0) {
      // Also ends the loop.
      GroundHitFlag = hit == 1 ? 1 : 0;
      // The frame's horizontal move carries over onto the ground point.
      const float dx = PosX - PrevX, dz = PosZ - PrevZ;
      PrevX = SC_GetCollisionSlideX(0);
      PlayerY = SC_GetCollisionSlideY(0);
      PrevZ = SC_GetCollisionSlideZ(0);
      PosX = PrevX + dx;
      PosZ = PrevZ + dz;
      PlayerFalling = 0;
      GroundHeight = PlayerY;
    }
    if (SC_SphereSlideGroup(g, PrevX, PlayerY, PrevZ, PosX, PlayerY, PosZ, 2.5f, 0) > 0) {
      PosX = SC_GetCollisionSlideX(0);
      PlayerY = SC_GetCollisionSlideY(0);
      PosZ = SC_GetCollisionSlideZ(0);
    }
  }

  // 10. Falling pose.
  if (PlayerFalling == 1) AnimState = 'b';

  // 11. Outer walls: a step into a strip is undone on both axes.
  if (InOuterWall(PosX, PosZ)) {
    PosX = PrevX;
    PosZ = PrevZ;
  }

  // 12. Landing ends the jump.
  if (PosY <= GroundHeight) {
    PlayerFalling = 0;
    PosY = GroundHeight;
    JumpUntil = 0;
  }

  // 13 to 15. Death and regeneration; the companions; the combat roll.
  UpdateDeathAndRegeneration();
  AttachCompanions();
  AdvanceCombatRoll();

  // 16. The model, drawn at the probe height with its offsets, and its facing.
  if (GroundHitFlag == 1 && PlayerFalling == 0) PlayerY -= 2.5f;
  if (PlayerY >= 18 && PlayerFalling == 1) PlayerY -= 2.5f;
  if (InDungeon == 1) PlayerY -= 2.5f;
  PositionObject(1000, PosX, PlayerY, PosZ);
  if (FacingTarget == 1 && SelectedTarget != 1000) {
    PointObject(1000, TargetX, TargetY, TargetZ);
    // Only about the vertical axis: the pointing's pitch gives way to AngleX.
    AngleY = ObjectAngleY(1000) + 180;
    RotateObject(1000, AngleX, AngleY, AngleZ);
    WasFacingTarget = 1;
  } else {
    // The heading stays where the facing left it; a mouse turn of this frame is dropped.
    if (WasFacingTarget == 1) {
      AngleX = ObjectAngleX(1000);
      AngleY = ObjectAngleY(1000);
      AngleZ = ObjectAngleZ(1000);
      WasFacingTarget = 0;
      RotateObject(1000, AngleX, AngleY, AngleZ);
    }
    RotateObject(1000, AngleX, AngleY, AngleZ);
  }

  // 17. The collision entries take this frame's transforms.
  SC_UpdateObject(1000);
  SC_UpdateObject(1001);

  // 18. Airborne test.
  const float airborneTimer = Now();
  if (GroundHeight < PosY) PlayerFalling = 1;

  // 19. Debug readout.
  if (DebugOverlayOn != 0) {
    Text(0, 235, "pcDamage : ");
    Text(110, 235, Str(HitText1Value));
    Text(0, 250, "pos.y : ");
    Text(110, 250, Str(PlayerY));
    Text(0, 265, "pcDam2 : ");
    Text(110, 265, Str(static_cast<int>(HitText1Active)));
    Text(0, 280, "dbTimer : ");
    Text(110, 280, Str(airborneTimer));
    Text(0, 295, "pcDamage2 : ");
    Text(110, 295, Str(HitText2Value));
    Text(0, 310, "fHeight : ");
    Text(110, 310, Str(GroundHeight));
  }

  // 20 and 21. The ground under the camera, and the animation.
  SampleCameraGround();
  UpdatePlayerAnimation();
}

void TraceMovement() {
  TraceValue("PrevX", &PrevX);
  TraceValue("PrevZ", &PrevZ);
  TraceValue("PlayerY", &PlayerY);
  TraceValue("GroundHeight", &GroundHeight);
  TraceValue("PlayerFalling", &PlayerFalling);
  TraceValue("JumpVelocity", &JumpVelocity);
  TraceValue("JumpUntil", &JumpUntil);
  TraceValue("JumpStarted", &JumpStarted);
  TraceValue("JumpKeyLatch", &JumpKeyLatch);
  TraceValue("FallDamage666At", &FallDamage666At);
  TraceValue("FallDamage333At", &FallDamage333At);
  TraceValue("FallDamage55At", &FallDamage55At);
  TraceValue("PlayerFrame", &PlayerFrame);
  TraceValue("ForwardStep", &ForwardStep);
  TraceValue("BackStep", &BackStep);
  TraceValue("WalkMode", &WalkMode);
  TraceValue("WalkKeyLatch", &WalkKeyLatch);
  TraceValue("MoveAnimFirst", &MoveAnimFirst);
  TraceValue("MoveAnimLast", &MoveAnimLast);
  TraceValue("LockOnKeyLatch", &LockOnKeyLatch);
  TraceValue("PrevMouseX", &PrevMouseX);
  TraceValue("PrevMouseY", &PrevMouseY);
  TraceValue("IsMoving", &IsMoving);
  TraceValue("FootstepsOn", &FootstepsOn);
  TraceValue("GroundHitFlag", &GroundHitFlag);
  TraceValue("WasFacingTarget", &WasFacingTarget);
  TraceValue("GravityStep", &GravityStep);
}
