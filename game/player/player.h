// The heroine. One instance, owned by GameMain; every player operation is called on it.
#pragma once

#include <cstdint>

class Player {
 public:
  // Members in this order; all start at zero.
  std::uint8_t Spawned = 0;
  std::uint8_t FacingTarget = 0;
  std::uint8_t PointerOverInterface = 0;
  std::uint8_t LockOnEnabled = 0;
  float PosX = 0, PosY = 0, PosZ = 0;
  float AngleX = 0, AngleY = 0, AngleZ = 0;

  // Spawning and placement.
  int SpawnPlayer(float x, float y, float z);
  std::uint8_t DespawnPlayer();
  int SetPlayerRotation(float ax, float ay, float az);
  void SetPlayerHeading(int ax, int ay, int az);
  void PlacePlayer(int x, int y, int z);
  void HealPlayer(int amount);

  // Flags.
  void EnableLockOn();
  void SetLockOn(std::uint8_t value);
  std::uint8_t IsLockOn() const;
  void SetFacingTarget(std::uint8_t value);
  std::uint8_t IsPlayerSpawned() const;
  std::uint8_t SetPointerOverInterface(std::uint8_t value);
  std::uint8_t IsPointerOverInterface() const;

  // Per-frame work, each in the file of its own subsystem part.
  void UpdatePlayer();           // movement.cpp
  void UpdateRoot();             // effects.cpp
  void UpdatePlayerAnimation();  // animation.cpp
  void UpdateCamera();           // camera.cpp
  int CullObjects();             // camera.cpp
  void DrawHud();                // interface/hud.cpp
};

// Registers the player's members with the headless trace ("Player.PosX", ...).
void TracePlayer(Player& player);
