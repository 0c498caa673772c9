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

  // Steps of UpdatePlayer, in the files of the parts they belong to.
  void AttachCompanions();       // player.cpp: weapons, images and effects follow the model
  void UpdateMeleeInput();       // melee.cpp: lunge, E key, swing sound and swing state
  void PlaceMeleeCone();         // melee.cpp: first item of the attachment step
  void AdvanceCombatRoll();      // melee.cpp
  void UpdateSpells();           // spells.cpp
  void UpdateCastingPose();      // spells.cpp
  void ApplyLevelBonuses();      // levels.cpp
  void UpdateDeathAndRegeneration();  // levels.cpp
};

// The heroine's statistics: globals, not members of the Player.
extern int PlayerHealth;
extern int PlayerMaxHealth;
extern int PlayerMinHealth;
extern int PlayerMana;
extern int PlayerMaxMana;
extern int PlayerMinMana;
extern int PlayerLevel;
extern int PlayerXp;            // experience since the last level bonus
extern int XpForNextLevel;
extern int DamageBase;          // a melee hit is DamageBase plus a roll over DamageRange
extern int DamageRange;
extern int CriticalMultiplier;
extern int PlayerArmour;        // taken off every creature hit
extern int DamageReduction;     // percent, 75 while Stoneskin holds
extern int DodgeBonus;          // percent, 50 while Mirror Image holds
extern int Gold;
extern float HpPotions;         // whole numbers held in floats
extern float MpPotions;
extern int HealthRegenInterval;  // milliseconds between +1 health ticks
extern int ManaRegenInterval;    // milliseconds between +1 mana ticks
extern float CameraHeight;       // of the follow camera above the heroine

// 1 once the heroine has been spawned in this run: later spawns (the dungeon
// doors) keep the maxima that levels raised.
extern std::uint8_t PlayerEverSpawned;

// Registers the player's members and every player value with the headless trace ("Player.PosX", ...).
void TracePlayer(Player& player);
