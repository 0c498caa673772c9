// The class every creature operation is called on. Only short-lived
// instances exist; their members carry a spawn point or the scratch position
// of the operation in hand. The creature itself is its number and its
// elements in the creature tables.
#pragma once

class Creature {
 public:
  float PosX = 0, PosY = 0, PosZ = 0;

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
bool CreatureCanBeHurt(int c);
