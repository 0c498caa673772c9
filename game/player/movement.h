// Player movement and ground collision: the values of the heroine's frame.
#pragma once

#include <cstdint>

extern float PrevX, PrevZ;      // the frame-start position; the walls roll her back to it
extern float PlayerY;           // this frame's probe height, then the model's drawn height
// The ground under the heroine: the terrain height, or where the probe found ground.
extern float GroundHeight;
extern std::uint8_t PlayerFalling;
extern float JumpVelocity;
extern float JumpUntil;         // milliseconds; 0 after a landing
extern std::uint8_t JumpStarted;
extern int JumpKeyLatch;
// The heroine's update count (PlayerFrame) after which a landing costs 666,
// 333 or 55 health; 100000000 while no jump has armed them.
extern int FallDamage666At, FallDamage333At, FallDamage55At;
extern int PlayerFrame;         // counts the heroine's updates
extern float ForwardStep;       // per frame; negative: W walks against the model's look vector
extern float BackStep;          // per frame, of S and of every strafe
extern std::uint8_t WalkMode;
extern int WalkKeyLatch;
extern int MoveAnimFirst, MoveAnimLast;
extern int LockOnKeyLatch;
extern float PrevMouseX, PrevMouseY;
extern std::uint8_t IsMoving;
extern int FootstepsOn;
extern int GroundHitFlag;       // the probe's loop bound, then 1 when it found the terrain
extern int WasFacingTarget;
extern const float GravityStep;

void TraceMovement();
