// Display, world and asset set-up.
#include "game/flow/setup.h"

#include "engine/engine.h"

// Prepares what the main loop relies on: the display, lights, fog and terrain, then the sounds and
// the template models. Later code reaches these assets by number, so the numbers must agree on
// both sides: the title menu draws images 5000 to 5003, and the scenery table clones objects 4020
// and 4021. The screen size is zero until the display mode is set, so a layout worked out from it
// has to come afterwards.
int ScreenWidth = 0;
int ScreenHeight = 0;

void SetupDisplayAndWorld() {
  // Magenta becomes transparent in every later picture (not .dds, .png, .tga).
  SetImageColorKey(255, 0, 255);
  SyncOn();
  SyncRate(60);
  SetDisplayMode(1024, 768, 32);
  // Read back after the mode change, so layouts follow the size the engine reports. At 1024 x 768
  // the title menu puts its button at 1024 / 2 - 50 = 462 and 768 / 2 - 100 = 284.
  ScreenWidth = GetScreenWidth();
  ScreenHeight = GetScreenHeight();
  SetWindowTitle("Valdrenmoor");
  SetWindowPosition(0, 0);
  ColorBackdrop(1);  // shows as black
  AutoCamOff();
  SetTextFont("Elephant");
  Ink(Rgb(255, 255, 255), Rgb(255, 255, 255));
  SetTextSize(16);
  SC_Start();

  // SetSpotLight resets colour and position, so it comes first for each light.
  SetSpotLight(0, 360, 360);  // light 0 exists from start-up
  SetLightRange(0, 50);
  // Lights 1 to 3 have to be made before anything can be set on them.
  MakeLight(1);
  SetSpotLight(1, 360, 360);
  SetLightRange(1, 250);
  ColorLight(1, 250, 128, 0);
  MakeLight(2);
  SetSpotLight(2, 360, 360);
  SetLightRange(2, 250);
  ColorLight(2, 250, 128, 0);
  MakeLight(3);
  SetSpotLight(3, 360, 360);
  SetLightRange(3, 50);
  ColorLight(3, 250, 64, 0);
  ColorLight(0, 250, 128, 0);
  ShowLight(0);

  SetAmbientLight(50);
  FogOff();
  FogDistance(300);
  FogColor(0, 0, 0);
  // Lights 1 and 2 are fully set up but start dark; light 3 gets no such call.
  HideLight(2);
  HideLight(1);

  // The terrain refers to images 1 and 2 by number, so they are loaded first. BuildTerrain comes
  // last, once the height map, scale, light and textures are set.
  LoadImage("Assets//texture.jpg", 1);
  LoadImage("Assets//detail.jpg", 2);
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainHeightmap(1, "Assets//map.bmp");
  // Height is scaled by 0.6 against 3 on the ground axes, so slopes come out five times flatter
  // than with equal scales.
  SetTerrainScale(1, 3, 0.6f, 3);
  SetTerrainLight(1, 1, -0.25f, 0, 1, 0.5f, 0.78f, 0.5f);
  SetTerrainTexture(1, 1, 2);
  BuildTerrain(1);

  LoadObject("Assets//ngt.x", 2);
  SetObjectLight(2, 0);
  RotateObject(2, ObjectAngleX(2), 90, ObjectAngleZ(2));
  // Scales are percentages: 30000 makes the model 300 times its own size.
  ScaleObject(2, 30000, 30000, 30000);
  SetObjectTexture(2, 3, 1);  // clamped addressing, point mip filter

  // Needs the built terrain. Group 10 keeps the ground apart from the scenery, which is registered
  // in WorldCollisionGroup, 9.
  SC_SetupComplexObject(1, 10, 2);
}

void LoadSounds() {
  struct Row {
    int number;
    const char* file;
    int volume;  // 100: none set
  };
  // In loading order. Heal plays at 80 %, the shockwave at full volume.
  static const Row rows[] = {
      {1, "Assets//sounds//ambience//forest.wav", 80},
      {2, "Assets//sounds//sword swings//Sword Whip 01.wav", 100},
      {3, "Assets//sounds//sword swings//Sword Whip 02.wav", 100},
      {4, "Assets//sounds//sword swings//Sword Whip 03.wav", 100},
      {5, "Assets//sounds//sword swings//flameweapon.wav", 100},
      {55, "Assets//sounds//player//death.wav", 95},
      {6, "Assets//sounds//lizard//lizattack1.wav", 100},
      {7, "Assets//sounds//lizard//lizattack2.wav", 100},
      {8, "Assets//sounds//lizard//lizchase.wav", 100},
      {9, "Assets//sounds//lizard//lizdeath.wav", 100},
      {10, "Assets//sounds//enemy mino swings//Warcry1.wav", 100},
      {11, "Assets//sounds//enemy mino swings//Death1.wav", 100},
      {12, "Assets//sounds//enemy mino swings//swing3.wav", 100},
      {23, "Assets//sounds//bandit//bandswing1.wav", 100},
      {24, "Assets//sounds//bandit//bandswing2.wav", 100},
      {25, "Assets//sounds//bandit//bandswing3.wav", 100},
      {26, "Assets//sounds//bandit//banditwarcry.wav", 100},
      {27, "Assets//sounds//bandit//kick.wav", 100},
      {28, "Assets//sounds//bandit//banditdie.wav", 100},
      {13, "Assets//sounds//Spells//fbHit.wav", 95},
      {14, "Assets//sounds//Spells//fbLaunch.wav", 95},
      {15, "Assets//sounds//Spells//heal.wav", 80},
      {16, "Assets//sounds//Spells//ss.wav", 85},
      {17, "Assets//sounds//Spells//mirrorImage.wav", 85},
      {18, "Assets//sounds//Spells//flameweaponLoop.wav", 85},
      {19, "Assets//sounds//Spells//shockwave.wav", 100},
      {20, "Assets//sounds//loot.wav", 85},
      {21, "Assets//sounds//step.wav", 85},
      {22, "Assets//sounds//select.wav", 95},
      {30, "Assets//sounds//dwarfDeath.wav", 100},
      {31, "Assets//sounds//Boss//lbcast.wav", 100},
      {32, "Assets//sounds//Boss//lbhit.wav", 100},
      {33, "Assets//sounds//Boss//Root.wav", 100},
      {34, "Assets//sounds//Boss//teleport.wav", 100},
  };
  for (const Row& r : rows) {
    LoadSound(r.file, r.number);
    // The fireball's two volumes are both set once the second is loaded.
    if (r.number == 13) continue;
    // Row 13 has skipped its own volume step, so this literal sets its volume, not the 95 in the
    // table: change both together. Row 13 must stay ahead of row 14, because a volume can only be
    // set on a loaded sound.
    if (r.number == 14) SetSoundVolume(13, 95);
    if (r.volume != 100) SetSoundVolume(r.number, r.volume);
  }
}

// Has to run before the world is loaded, since clones need their source objects.
void LoadModels() {
  LoadObject("Assets//bandit1.x", 4015);
  LoadImage("Assets//bandit1.dds", 134);
  TextureObject(4015, 134);
  ScaleObject(4015, 8, 8, 8);
  LoadObject("Assets//dwarf2.x", 4094);
  ScaleObject(4094, 80, 80, 80);
  SetObjectRadius(4094, 0.2f);
  LoadObject("Assets//creature.X", 4010);
  LoadObject("Assets//lootbag.X", 4000);
  LoadImage("Assets//leather.jpg", 64);
  TextureObject(4000, 64);
  ScaleObject(4000, 20, 20, 20);
  LoadImage("Assets//monster.jpg", 14);
  TextureObject(4010, 14);
  LoadObject("Assets//minotaur 1 MELEE.X", 4011);
  LoadImage("Assets//minotaur 1 MELEE_D2.dds", 9);
  TextureObject(4011, 9);
  LoadObject("Assets//wall.x", 4020);
  LoadObject("Assets//wallCorner.x", 4021);
  LoadImage("Assets//WoodWall.jpg", 77);
  // The scenery rows that clone the two wall pieces name no image of their own, so the texture has
  // to be put on the templates here.
  TextureObject(4020, 77);
  TextureObject(4021, 77);
  LoadImage("Assets//Menu//background.bmp", 5000);
  LoadImage("Assets//Menu//buttonPlay.bmp", 5001);
  LoadImage("Assets//Menu//buttonPlayHi.bmp", 5002);
  LoadImage("Assets//Menu//loading.bmp", 5003);
}
