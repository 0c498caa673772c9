// The player object, its statistics and spawning.
#include "game/player/player.h"

#include "engine/engine.h"

// Not built yet: spawning, despawning, placement and healing.
int Player::SpawnPlayer(float, float, float) { return 0; }
std::uint8_t Player::DespawnPlayer() { return 0; }
int Player::SetPlayerRotation(float, float, float) { return 0; }
void Player::SetPlayerHeading(int, int, int) {}
void Player::PlacePlayer(int, int, int) {}
void Player::HealPlayer(int) {}

void Player::EnableLockOn() { LockOnEnabled = 1; }
void Player::SetLockOn(std::uint8_t value) { LockOnEnabled = value; }
std::uint8_t Player::IsLockOn() const { return LockOnEnabled; }
void Player::SetFacingTarget(std::uint8_t value) { FacingTarget = value; }
std::uint8_t Player::IsPlayerSpawned() const { return Spawned; }
std::uint8_t Player::SetPointerOverInterface(std::uint8_t value) {
  PointerOverInterface = value;
  return value;
}
std::uint8_t Player::IsPointerOverInterface() const { return PointerOverInterface; }

void TracePlayer(Player& p) {
  TraceValue("Player.Spawned", &p.Spawned);
  TraceValue("Player.FacingTarget", &p.FacingTarget);
  TraceValue("Player.PointerOverInterface", &p.PointerOverInterface);
  TraceValue("Player.LockOnEnabled", &p.LockOnEnabled);
  TraceValue("Player.PosX", &p.PosX);
  TraceValue("Player.PosY", &p.PosY);
  TraceValue("Player.PosZ", &p.PosZ);
  TraceValue("Player.AngleX", &p.AngleX);
  TraceValue("Player.AngleY", &p.AngleY);
  TraceValue("Player.AngleZ", &p.AngleZ);
}
