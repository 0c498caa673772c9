// The player object, its statistics and spawning.
#include "game/player/player.h"

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/flow/title_menu.h"
#include "game/interface/character_sheet.h"
#include "game/player/animation.h"
#include "game/player/camera.h"
#include "game/player/effects.h"
#include "game/player/movement.h"
#include "game/player/spells.h"

int PlayerHealth = 0;
int PlayerMaxHealth = 0;
int PlayerMinHealth = 0;
int PlayerMana = 0;
int PlayerMaxMana = 0;
int PlayerMinMana = 0;
int PlayerLevel = 1;
int PlayerXp = 0;
int XpForNextLevel = 100;
int DamageBase = 20;
int DamageRange = 5;
int CriticalMultiplier = 3;
int PlayerArmour = 0;
int DamageReduction = 0;
int DodgeBonus = 0;
int Gold = 10;
float HpPotions = 2.0f;
float MpPotions = 12.0f;
int HealthRegenInterval = 1000;
int ManaRegenInterval = 100;
float CameraHeight = 0;
std::uint8_t PlayerEverSpawned = 0;

namespace {

// The heads-up display sprites, hidden while a dungeon door respawns her.
constexpr int kHudSprites[] = {241, 242, 5000, 11, 12, 6, 1, 2, 3, 4};

// A sword, a dagger and a flaming dagger, made and dressed like the heroine's own.
void MakeWeapons(int sword, int dagger, int flamingDagger) {
  LoadObject("Assets//swordanimated.x", sword);
  LoadObject("Assets//dagger.x", dagger);
  LoadObject("Assets//daggeranimated.x", flamingDagger);
}

void DressImageWeapons(int sword, int dagger, int flamingDagger, int shield) {
  TextureObject(shield, 633);
  ScaleObject(shield, 100, 100, 100);
  RotateObject(shield, 270, 0, 270);
  TextureObject(flamingDagger, 34);
  ScaleObject(sword, 60, 60, 60);
  ScaleObject(dagger, 55, 15, 55);
  ScaleObject(flamingDagger, 55, 15, 55);
  RotateObject(sword, -40, 5, -15);
}

}  // namespace

// The same routine serves the first spawn and every dungeon door. At a door
// only the model 1000 was deleted, so every other load, copy and box below
// finds its number in use and does nothing, while the images, scales,
// rotations and textures are applied again; the mirror images stay copies of
// the first model.
int Player::SpawnPlayer(float x, float y, float z) {
  Spawned = 1;
  // The maxima start at 1000 once per run; a door refills health and mana to
  // whatever the levels have raised them to.
  if (PlayerEverSpawned == 0) {
    PlayerMaxHealth = 1000;
    PlayerMaxMana = 1000;
    PlayerEverSpawned = 1;
  }
  PlayerHealth = PlayerMaxHealth;
  PlayerMinHealth = 0;
  PlayerMana = PlayerMaxMana;
  PlayerMinMana = 0;
  CameraHeight = 10.0f;
  PosX = x;
  PosY = y;
  PosZ = z;

  if (HudShown == 1)
    for (int s : kHudSprites) HideSprite(s);

  ShowLoadingCaption("Loading: playerObj");
  LoadObject("Assets//tree elf MELEE.X", 1000);
  SC_SetupObject(1000, 1, 1);
  SC_AllowObjectScaling(1000);
  LoadImage("Assets//tree elf MELEE_D2.dds", 8);
  LoadImage("Assets//rock064.bmp", 23);
  // The radius is set before the scale.
  SetObjectRadius(1000, 4.5f);
  PositionObject(1000, x, y + 0.5f, z);
  ScaleObject(1000, 6, 6, 6);
  SC_SetObjectCollisionOn(1000);

  MakeObjectBox(1333, 2.5f, 0.2f, 0);

  MakeWeapons(1010, 1011, 1014);
  LoadImage("Assets//tx_w_darksword_glow.jpg", 33);
  LoadImage("Assets//background2.bmp", 34);
  ScaleObject(1010, 60, 60, 60);
  ScaleObject(1011, 55, 15, 55);
  ScaleObject(1014, 55, 15, 55);
  // Before the mirror images are copied, so that they lack the limb as well.
  RemoveLimb(1000, 3);
  RotateObject(1010, -40, 5, -15);
  TextureObject(1014, 34);

  ShowLoadingCaption("Loading: playerWeapons");
  LoadObject("Assets//shield.X", 1025);
  LoadImage("Assets//shield_rbd.jpg", 633);
  TextureObject(1025, 633);
  ScaleObject(1025, 100, 100, 100);
  RotateObject(1025, 270, 0, 270);

  CloneObject(1098, 1000);
  CloneObject(1099, 1000);
  GhostObjectOn(1099, 0);
  GhostObjectOn(1098, 0);
  MakeWeapons(1092, 1093, 1094);
  LoadObject("Assets//shield.X", 2025);
  DressImageWeapons(1092, 1093, 1094, 2025);
  MakeWeapons(1095, 1096, 1097);
  LoadObject("Assets//shield.X", 2026);
  DressImageWeapons(1095, 1096, 1097, 2026);

  ShowLoadingCaption("Loading: spells");
  LoadImage("Assets//ring.jpg", 647);
  LoadObject("Assets//targetring.X", 1083);
  TextureObject(1083, 647);
  ScaleObject(1083, 15, 15, 15);
  GhostObjectOn(1083);

  LoadObject("Assets//healspell.X", 1012);
  ScaleObject(1012, 6, 6, 6);

  LoadObject("Assets//vines.X", 1032);
  LoadImage("Assets//vine.jpg", 1032);
  TextureObject(1032, 1032);
  ScaleObject(1032, 18, 18, 18);

  LoadObject("Assets//shockwave.X", 1077);
  LoadImage("Assets//lightening.jpg", 643);
  LoadImage("Assets//light2.bmp", 645);
  ScaleObject(1077, 23, 23, 23);
  TextureObject(1077, 645);

  LoadObject("Assets//fireball.X", 1018);
  TextureObject(1018, 34);
  ScaleObject(1018, 5, 5, 5);
  PointObject(1018, ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000));

  LoadObject("Assets//meleecone.X", 1001);
  SC_SetupObject(1001, 0, 0);
  SC_AllowObjectScaling(1001);
  ScaleObject(1001, 25, 25, 25);
  HideObject(1001);

  LoadImage("Assets//hpbar.bmp", 101);
  LoadImage("Assets//mpbar.bmp", 102);
  LoadImage("Assets//hpmpdisplay.bmp", 100);
  LoadImage("Assets//corner.bmp", 103);
  LoadImage("Assets//toolbar.bmp", 104);
  LoadImage("Assets//xpBar.bmp", 105);
  LoadImage("Assets//xp.bmp", 106);

  // 5000 is among them: the title background covers one frame after a door,
  // until the main loop hides it again.
  if (HudShown == 1)
    for (int s : kHudSprites) ShowSprite(s);
  return 0;
}

// Every other object of the heroine stays for the next spawn.
std::uint8_t Player::DespawnPlayer() {
  Spawned = 0;
  DeleteObject(1000);
  SC_RemoveObject(1000);
  return Spawned;
}

int Player::SetPlayerRotation(float ax, float ay, float az) {
  AngleX = ax;
  AngleY = ay;
  AngleZ = az;
  RotateObject(1000, AngleX, AngleY, AngleZ);
  return 0;
}

// The model is turned at once too: the next update reads the heading back from
// the model when she was facing a creature, and would otherwise drop this one.
void Player::SetPlayerHeading(int, int ay, int) {
  AngleY = static_cast<float>(ay);
  RotateObject(1000, AngleX, AngleY, AngleZ);
}

// The model is moved at once too, so that the next update takes the ground
// height at the new place rather than where she was.
void Player::PlacePlayer(int x, int y, int z) {
  PosX = static_cast<float>(x);
  PosY = static_cast<float>(y);
  PosZ = static_cast<float>(z);
  PositionObject(1000, PosX, PosY, PosZ);
}

// No bound here: the next update clamps it.
void Player::HealPlayer(int amount) { PlayerHealth += amount; }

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

// Everything here follows the model where the previous frame placed it, so it
// trails her by one frame.
void Player::AttachCompanions() {
  PlaceMeleeCone();
  PositionObject(1333, ObjectPositionX(1000), ObjectPositionY(1000) + 5, ObjectPositionZ(1000));
  PositionObject(1012, ObjectPositionX(1000), ObjectPositionY(1000), ObjectPositionZ(1000));
  PositionObject(1077, ObjectPositionX(1000), ObjectPositionY(1000) + 2, ObjectPositionZ(1000));
  SetObjectSpeed(1077, 12000);

  PositionObject(1098, ObjectPositionX(1000) + 2, ObjectPositionY(1000), ObjectPositionZ(1000) + 2);
  PositionObject(1099, ObjectPositionX(1000) - 2, ObjectPositionY(1000), ObjectPositionZ(1000) - 2);
  RotateObject(1098, AngleX, AngleY, AngleZ);
  RotateObject(1099, AngleX, AngleY, AngleZ);
  TextureObject(1098, PlayerSkinImage);
  TextureObject(1099, PlayerSkinImage);
  // The images repeat her pose.
  SetObjectFrame(1098, ObjectFrame(1000));
  SetObjectFrame(1099, ObjectFrame(1000));

  GlueObjectToLimb(1092, 1098, 2);
  GlueObjectToLimb(1095, 1099, 2);
  TextureObject(1092, SwordImage);
  TextureObject(1095, SwordImage);
  GlueObjectToLimb(1010, 1000, 2);
  TextureObject(1000, PlayerSkinImage);
  TextureObject(1010, SwordImage);

  if (ShieldEquipped != 1) {
    GlueObjectToLimb(1093, 1098, 35);
    GlueObjectToLimb(1094, 1098, 35);
    GlueObjectToLimb(1011, 1000, 35);
    GlueObjectToLimb(1014, 1000, 35);
    GlueObjectToLimb(1096, 1099, 35);
    GlueObjectToLimb(1097, 1099, 35);
    HideObject(1025);
    HideObject(2025);
    HideObject(2026);
  } else {
    // While casting, the pose has put every weapon away.
    if (GlobalCooldownUntil < static_cast<float>(Timer())) ShowObject(1025);
    GlueObjectToLimb(1025, 1000, 37);
    GlueObjectToLimb(2025, 1098, 37);
    GlueObjectToLimb(2026, 1099, 37);
    for (int dagger : {1093, 1094, 1011, 1014, 1096, 1097}) HideObject(dagger);
  }
}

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

  TraceValue("PlayerHealth", &PlayerHealth);
  TraceValue("PlayerMaxHealth", &PlayerMaxHealth);
  TraceValue("PlayerMinHealth", &PlayerMinHealth);
  TraceValue("PlayerMana", &PlayerMana);
  TraceValue("PlayerMaxMana", &PlayerMaxMana);
  TraceValue("PlayerMinMana", &PlayerMinMana);
  TraceValue("PlayerLevel", &PlayerLevel);
  TraceValue("PlayerXp", &PlayerXp);
  TraceValue("XpForNextLevel", &XpForNextLevel);
  TraceValue("DamageBase", &DamageBase);
  TraceValue("DamageRange", &DamageRange);
  TraceValue("CriticalMultiplier", &CriticalMultiplier);
  TraceValue("PlayerArmour", &PlayerArmour);
  TraceValue("DamageReduction", &DamageReduction);
  TraceValue("DodgeBonus", &DodgeBonus);
  TraceValue("Gold", &Gold);
  TraceValue("HpPotions", &HpPotions);
  TraceValue("MpPotions", &MpPotions);
  TraceValue("HealthRegenInterval", &HealthRegenInterval);
  TraceValue("ManaRegenInterval", &ManaRegenInterval);
  TraceValue("CameraHeight", &CameraHeight);
  TraceValue("PlayerEverSpawned", &PlayerEverSpawned);

  TraceMovement();
  TraceEffects();
  TraceAnimation();
  TraceCamera();
}
