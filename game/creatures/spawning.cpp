// Creature kinds and spawning.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/object_numbers.h"
#include "game/flow/world_object.h"
#include "game/shared/fourcc.h"

int UnknownCodeMarker = 0;

namespace {

struct KindRow {
  int kind;
  int templateObject;
  int health;
  float radius;
  bool turned;  // set to heading 270 after placing
  float scale[3];
  int speed;
};

constexpr KindRow kRoamingLizard = {0, 4010, 1750, 2.5f, false, {15, 10, 15}, 80};
constexpr KindRow kMinotaur = {1, 4011, 1750, 2.0f, false, {15, 10, 15}, 40};
constexpr KindRow kJuvenileLizard = {12, 4010, 1250, 2.5f, false, {15, 10, 15}, 80};
constexpr KindRow kHumanBandit = {3, 4015, 1750, 0.2f, false, {8, 8, 8}, 40};
constexpr KindRow kDwarvenBandit = {4, 4094, 1750, 0.2f, false, {80, 80, 80}, 40};
constexpr KindRow kUnknownAssailant = {10, 4015, 5000, 0.2f, true, {8, 8, 8}, 40};
constexpr KindRow kMinotaurBodyguard = {11, 4011, 2800, 2.0f, true, {15, 10, 15}, 40};

// The spawn sequence every kind shares. Returns the new creature number, or 0
// when the creature tables are full and nothing was made.
int SpawnOfKind(const Creature& at, const KindRow& k) {
  const int c = AllocCreatureObject();
  if (c == 0) return 0;
  LastCreatureObject = c;
  const int i = CreatureObjectCounter - 501;
  CreatureMaxHp[i] = k.health;
  CreatureHp[i] = k.health;
  CloneObject(c, k.templateObject);
  SC_SetupObject(c, WorldCollisionGroup, 1);
  SC_AllowObjectScaling(c);
  SetObjectRadius(c, k.radius);
  PositionObject(c, at.PosX, at.PosY, at.PosZ);
  if (k.turned) RotateObject(c, ObjectAngleX(c), 270, ObjectAngleZ(c));
  ScaleObject(c, k.scale[0], k.scale[1], k.scale[2]);
  SC_SetObjectCollisionOn(c);
  // The plate and the markers stay at the origin until the creature loop and targeting place them.
  MakeObjectBox(HpBarObject(c), 2.5f, 0.2f, 0);
  for (int corner = 0; corner < 4; ++corner) MakeObjectBox(PickMarkerObject(c, corner), 0.3f, 1.5f, 0.3f);
  for (int corner = 0; corner < 4; ++corner) HideObject(PickMarkerObject(c, corner));
  LoadImage("Assets//enemyhp.png", 21);
  TextureObject(HpBarObject(c), 21);
  SetObjectSpeed(c, k.speed);
  ShockwaveKnockback[i] = 0;
  ShockwaveHitDone[i] = 0;
  CreatureKind[i] = k.kind;
  CreatureHomeX[i] = ObjectPositionX(c);
  CreatureHomeY[i] = ObjectPositionY(c);
  CreatureHomeZ[i] = ObjectPositionZ(c);
  CreaturePresent[i] = 1;
  return c;
}

}  // namespace

int Creature::SpawnCreature(int code, float x, float y, float z) {
  PosX = x;
  PosY = y;
  PosZ = z;
  if (code == FourCharCode("Liz")) SpawnRoamingLizard();
  else if (code == FourCharCode("Min")) SpawnMinotaur();
  else if (code == FourCharCode("SLiz")) SpawnJuvenileLizard();
  else if (code == FourCharCode("HBan")) SpawnHumanBandit();
  else if (code == FourCharCode("DBan")) SpawnDwarvenBandit();
  else if (code == FourCharCode("Boss")) SpawnUnknownAssailant();
  else if (code == FourCharCode("MinB")) SpawnMinotaurBodyguard();
  else {
    // A code that names no kind shows where it was asked for, and takes no creature number.
    UnknownCodeMarker = AllocFreeObject();
    MakeObjectCube(UnknownCodeMarker, 1.0f);
    PositionObject(UnknownCodeMarker, x, y + 0.5f, z);
  }
  return 0;
}

void Creature::SpawnRoamingLizard() { SpawnOfKind(*this, kRoamingLizard); }
void Creature::SpawnMinotaur() { SpawnOfKind(*this, kMinotaur); }
void Creature::SpawnJuvenileLizard() { SpawnOfKind(*this, kJuvenileLizard); }
void Creature::SpawnHumanBandit() { SpawnOfKind(*this, kHumanBandit); }
void Creature::SpawnDwarvenBandit() { SpawnOfKind(*this, kDwarvenBandit); }
void Creature::SpawnMinotaurBodyguard() { SpawnOfKind(*this, kMinotaurBodyguard); }

void Creature::SpawnUnknownAssailant() {
  if (SpawnOfKind(*this, kUnknownAssailant) == 0) return;
  // The ambush scene's objects: waypoints of the encounter and the allies, the heal effect and the missile.
  MakeObjectCube(700, 2.0f);
  MakeObjectCube(701, 2.0f);
  MakeObjectCube(702, 2.0f);
  PositionObject(700, 133, 17.4f, 657);
  PositionObject(701, 162, 17.4f, 670);
  PositionObject(702, 138, 17.4f, 664);
  LoadObject("Assets//healspell.X", 705);
  ScaleObject(705, 6, 6, 6);
  LoadObject("Assets//fireball.X", 706);
  TextureObject(706, 643);
  ScaleObject(706, 5, 5, 5);
}
