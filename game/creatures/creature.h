// The class every creature operation is called on. Only short-lived
// instances exist; their members carry a spawn point or the scratch position
// of the operation in hand. The creature itself is its number and its
// elements in the creature tables.
#pragma once

#include <cstdint>

class Creature {
 public:
  float PosX = 0, PosY = 0, PosZ = 0;

  // PosX, PosZ from creature c's place, PosY and CreatureGroundY the ground
  // under it: where roaming, attacking and dying work from.
  void TakeGroundPosition(int c);

  // Spawning: one creature of the kind the spawn code names, at the point.
  // A code that names no kind makes only a marker cube. Returns 0.
  int SpawnCreature(int code, float x, float y, float z);
  // The spawners read the point from PosX, PosY, PosZ.
  void SpawnRoamingLizard();
  void SpawnMinotaur();
  void SpawnJuvenileLizard();
  void SpawnHumanBandit();
  void SpawnDwarvenBandit();
  void SpawnUnknownAssailant();
  void SpawnMinotaurBodyguard();

  // The per-frame pass over the present creatures. Returns 0.
  int UpdateCreatures();
  // The loot-bag window: the contents under the pointer and the pick-up. Returns 0.
  int UpdateLootBags();
  // Mouse picking of creatures and the target frame.
  void UpdateTargeting();

  // Behaviours, on the creature named by CreatureCursor. Each returns 0.
  int RunCreatureState(int state);
  int CreatureRoam();
  int CreatureIdle();
  int CreatureAttack();
  int CreatureDie();
  int DropLootBag(int code, float x, float y, float z);
  int CreatureEncounter();
};

// The object number of the last marker cube made for a code that names no kind.
extern int UnknownCodeMarker;

// Whether creature c can be hurt now. The boss-scene pair cannot until their
// fight: the Minotaur Bodyguard while BodyguardAttack is 0, the Unknown
// Assailant while BossFightActive is 0 (killed early, either would leave the
// story with no way on). False for a number that names no creature.
bool CreatureCanBeHurt(int c);

// The creature loop's values.
extern int LastMeleeDamage;      // the latest melee hit
extern int ShockwaveBaseDamage;  // 200: the fixed part of a Shockwave hit
extern std::uint8_t BanditsHostile;  // 1: the bandit kinds notice and attack
// The behaviours' scratch: the terrain height under the current creature.
extern float CreatureGroundY;
// Creature attack: the next lizard bite (6 or 7, shared by every lizard), the
// bases of the hits, and the position before this frame's step.
extern int LizardBiteSound;
extern int CreatureBaseDamage;
extern int MinotaurBaseDamage;
extern float AttackOldX, AttackOldY, AttackOldZ;

// Registers the melee combo and the creature loop's values, and the spell,
// story and encounter values that steer them, with the headless trace.
void TraceCombat();
