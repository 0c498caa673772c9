// Scenery and NPC placement by code: one short-lived WorldObject per call.
#pragma once

// The collision group of every collidable piece and of the NPCs Sir Rothwell and Thorin.
constexpr int WorldCollisionGroup = 9;

// The engine number of the dungeon model (placement code '100').
extern int DungeonObject;

class WorldObject {
 public:
  // Where the last placement through this object was asked for.
  float PosX = 0, PosY = 0, PosZ = 0;

  // Makes the piece of the placement code (a FourCharCode: '3b', '100', ...)
  // at the point; a code the world does not know makes nothing. Returns 0.
  int PlaceWorldObject(int code, float x, float y, float z);

  // One frame of a boss-scene NPC (54, 56 or 66) in an ally mode. Returns 0.
  int AnimateAllyNpc(int object, int mode, int speed);
};
