// The stand-in assets as the engine loads them: every model, picture and
// sound file the game names loads without a Runtime Error, and the facts the
// game's logic relies on hold (the heroine's limbs, the animation frames, the
// melee cone's reach, the layout's picture sizes, the colour-keyed cut-outs,
// the sound lengths its play windows need, the ground at the story places).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/geometry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(VALDREN_BUILD_DIR) / "Assets";

// The game's own way of naming them.
std::string gamePath(const std::string& name) { return std::string(VALDREN_BUILD_DIR) + "/Assets//" + name; }

struct ModelFile {
  const char* name;
  int highestFrame;  // the highest animation frame the game plays or tests; 0 for a static model
};

// Every model file the game loads.
const ModelFile kModels[] = {
    {"tree elf MELEE.X", 2640},  {"creature.X", 564},       {"minotaur 1 MELEE.X", 2552},
    {"bandit1.x", 881},          {"dwarf2.x", 250},         {"dwarf1.x", 359},
    {"L-Knight-Idle.x", 30},     {"flame.X", 410},          {"swordanimated.x", 200},
    {"daggeranimated.x", 100},   {"targetring.X", 6000},    {"healspell.X", 200},
    {"shockwave.X", 3500},       {"fireball.X", 24},        {"meleecone.X", 0},
    {"dagger.x", 0},             {"shield.X", 0},           {"vines.X", 0},
    {"ngt.x", 0},                {"lootbag.X", 0},          {"wall.x", 0},
    {"wallCorner.x", 0},         {"gate to hell.3DS", 0},   {"trans.X", 0},
    {"deadknight.X", 0},         {"campfire.X", 0},         {"dungeonx.X", 0},
    {"Old_church2 (1).x", 0},    {"hut.X", 0},
};

class StandInModels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no stand-in assets in " << kAssets << " (build the assets target)";
    rt::startEngine();
    rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
  }
  void TearDown() override { rt::stopEngine(); }

  static const rt::Object& object(int n) { return *rt::engine().objects.find(n); }
  static std::size_t triangleCorners(int n) {
    std::vector<glm::vec3> corners;
    rt::collectTriangles(object(n), corners);
    return corners.size();
  }
};

TEST_F(StandInModels, EveryModelLoadsAndReachesItsHighestFrame) {
  int number = 1;
  for (const ModelFile& m : kModels) {
    SCOPED_TRACE(m.name);
    LoadObject(gamePath(m.name), number);
    ASSERT_EQ(ObjectExist(number), 1);
    const rt::Model& model = *object(number).model;
    EXPECT_FALSE(model.meshes.empty());
    EXPECT_GE(model.lastFrame, m.highestFrame);
    ++number;
  }
  for (const std::string& message : rt::engine().reported) ADD_FAILURE() << message;
}

TEST_F(StandInModels, TheHeroineHasTheLimbsTheGameUses) {
  LoadObject(gamePath("tree elf MELEE.X"), 1000);
  ASSERT_EQ(ObjectExist(1000), 1);
  const rt::Model& model = *object(1000).model;
  ASSERT_GE(model.limbs.size(), 38u);

  // Weapons ride on limbs 2 and 35, the shield on 37: all on the body, in
  // the idle pose as in the walk.
  std::vector<glm::mat4> pose;
  for (float frame : {209.0f, 300.0f})
    for (int limb : {2, 35, 37}) {
      model.pose(frame, pose);
      const glm::vec3 at(pose[limb][3]);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(at[axis], model.boundsMin[axis] - 1) << "limb " << limb << " at frame " << frame;
        EXPECT_LE(at[axis], model.boundsMax[axis] + 1) << "limb " << limb << " at frame " << frame;
      }
    }

  // Limb 3 is removed at spawn: it has geometry to lose, the mirror images
  // cloned afterwards lack it too, and the glue limbs keep their numbers.
  const std::size_t whole = triangleCorners(1000);
  rt::engine().lastError = rt::ErrorCode::None;
  RemoveLimb(1000, 3);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::None);
  EXPECT_LT(triangleCorners(1000), whole);
  CloneObject(1098, 1000);
  EXPECT_EQ(triangleCorners(1098), triangleCorners(1000));
  MakeObjectBox(1010, 1, 1, 1);
  for (int limb : {2, 35, 37}) GlueObjectToLimb(1010, 1098, limb);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::None);
}

TEST_F(StandInModels, TheMeleeConeReachesForwardAlongLocalX) {
  LoadObject(gamePath("meleecone.X"), 1001);
  ASSERT_EQ(ObjectExist(1001), 1);
  glm::vec3 lo, hi;
  ASSERT_TRUE(rt::modelBounds(object(1001), lo, hi));
  EXPECT_NEAR(hi.x, 28, 2);   // 7 world units at its 25 % scale
  EXPECT_GE(lo.x, -0.01f);    // nothing behind the heroine
  EXPECT_LE(lo.y, 0);         // down to the ground, where creature spheres sit
}

// ---- pictures, sounds and the ground ---------------------------------------

// Runs Runtime Errors into a list instead of stderr, so a test can show them.
class StandInMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no stand-in assets in " << kAssets << " (build the assets target)";
    rt::startEngine();
    rt::setErrorHandler([this](rt::ErrorKind kind, const std::string& message) {
      errors.push_back(std::string(rt::errorCaption(kind)) + ": " + message);
    });
  }
  void TearDown() override { rt::stopEngine(); }

  void expectNoErrors() {
    for (const std::string& message : errors) ADD_FAILURE() << message;
    errors.clear();
  }

  // A picture loaded as the game loads it (after its colour key), or nullptr.
  const rt::ImageState* loadPicture(const char* name, int image) {
    SetImageColorKey(255, 0, 255);
    LoadImage(gamePath(name), image);
    return rt::engine().images.find(image);
  }

  std::vector<std::string> errors;
};

// What the colour key should do to a picture.
enum class Key {
  Opaque,       // .bmp or .jpg with no magenta: nothing may turn see-through
  SeeThrough,   // .bmp with magenta where the scene shows through
  OwnAlpha,     // .png and .dds: the key does not apply
};

struct PictureFile {
  const char* name;
  int image;
  int width, height;  // the size the layout relies on; 0 where any size does
  Key key;
};

// Every picture the game loads, under the game's numbers. Bars stretch by
// percent of their width, the fade and the title cover the screen, and the
// hover boxes in code match the buttons, slots and icons.
const PictureFile kPictures[] = {
    // the terrain and 3-D objects
    {"texture.jpg", 1, 0, 0, Key::Opaque},
    {"detail.jpg", 2, 0, 0, Key::Opaque},
    {"tree elf MELEE_D2.dds", 8, 0, 0, Key::OwnAlpha},
    {"minotaur 1 MELEE_D2.dds", 9, 0, 0, Key::OwnAlpha},
    {"rock003.bmp", 12, 0, 0, Key::Opaque},
    {"monster.jpg", 14, 0, 0, Key::Opaque},
    {"enemyhp.png", 21, 0, 0, Key::OwnAlpha},
    {"rock064.bmp", 23, 0, 0, Key::Opaque},
    {"knight.dds", 32, 0, 0, Key::OwnAlpha},
    {"tx_w_darksword_glow.jpg", 33, 0, 0, Key::Opaque},
    {"background2.bmp", 34, 0, 0, Key::Opaque},
    {"leather.jpg", 64, 0, 0, Key::Opaque},
    {"WoodWall.jpg", 77, 0, 0, Key::Opaque},
    {"bandit1.dds", 134, 0, 0, Key::OwnAlpha},
    {"flame.bmp", 214, 0, 0, Key::SeeThrough},
    {"shield_rbd.jpg", 633, 0, 0, Key::Opaque},
    {"lightening.jpg", 643, 0, 0, Key::Opaque},
    {"light2.bmp", 645, 0, 0, Key::Opaque},
    {"ring.jpg", 647, 0, 0, Key::Opaque},
    {"vine.jpg", 1032, 0, 0, Key::Opaque},
    // title menu
    {"Menu//background.bmp", 5000, 1024, 768, Key::Opaque},
    {"Menu//buttonPlay.bmp", 5001, 90, 24, Key::Opaque},
    {"Menu//buttonPlayHi.bmp", 5002, 90, 24, Key::Opaque},
    {"Menu//loading.bmp", 5003, 0, 0, Key::SeeThrough},
    // heads-up display
    {"hpmpdisplay.bmp", 100, 300, 20, Key::Opaque},
    {"hpbar.bmp", 101, 272, 8, Key::Opaque},
    {"mpbar.bmp", 102, 272, 8, Key::Opaque},
    {"corner.bmp", 103, 0, 0, Key::Opaque},
    {"toolbar.bmp", 104, 408, 50, Key::Opaque},
    {"xpBar.bmp", 105, 250, 18, Key::Opaque},
    {"xp.bmp", 106, 250, 6, Key::Opaque},
    // interface
    {"minimap.jpg", 241, 202, 202, Key::Opaque},
    {"minimapframe.bmp", 249, 202, 202, Key::SeeThrough},
    {"marker.bmp", 242, 5, 5, Key::Opaque},
    {"hostileMarker.bmp", 245, 5, 5, Key::Opaque},
    {"friendlyMarker.bmp", 246, 5, 5, Key::Opaque},
    {"minoicon.jpg", 341, 140, 140, Key::Opaque},
    {"lizicon.jpg", 342, 140, 140, Key::Opaque},
    {"bandIcon.jpg", 343, 140, 140, Key::Opaque},
    {"bandIconboss.jpg", 164, 140, 140, Key::Opaque},
    {"eHP.bmp", 347, 140, 12, Key::Opaque},
    {"black.bmp", 336, 1024, 768, Key::Opaque},
    {"Controls.bmp", 332, 320, 400, Key::Opaque},
    {"mapMarker.bmp", 3332, 10, 10, Key::SeeThrough},
    {"GameOver.bmp", 331, 300, 300, Key::Opaque},
    {"journal.png", 41, 423, 423, Key::OwnAlpha},
    {"dialogueBox.bmp", 3000, 720, 180, Key::Opaque},
    {"mouseBox.bmp", 3012, 240, 92, Key::Opaque},
    {"SpellBookDetail.png", 44, 550, 550, Key::OwnAlpha},
    {"lvlup.bmp", 46, 100, 40, Key::Opaque},
    {"journalUpdate.bmp", 43, 420, 60, Key::Opaque},
    {"linethrough.bmp", 42, 330, 3, Key::Opaque},
    // character sheet and item icons
    {"characterSheet.bmp", 298, 750, 730, Key::Opaque},
    {"key.png", 300, 44, 43, Key::OwnAlpha},
    {"rustysword.bmp", 301, 44, 43, Key::SeeThrough},
    {"rustydagger.bmp", 302, 44, 43, Key::SeeThrough},
    {"rustyshield.bmp", 303, 44, 43, Key::SeeThrough},
    {"note.bmp", 305, 44, 43, Key::SeeThrough},
    {"lantern.bmp", 309, 44, 43, Key::SeeThrough},
    {"medsword.bmp", 310, 44, 43, Key::SeeThrough},
    {"sharpdagger.bmp", 311, 44, 43, Key::SeeThrough},
};

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

struct PixelCount {
  std::size_t seeThrough = 0, nearMagenta = 0, total = 0;
};

PixelCount countPixels(const rt::media::Picture& p) {
  PixelCount n;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    const std::uint8_t* px = &p.rgba[i];
    ++n.total;
    if (px[3] == 0) ++n.seeThrough;
    // What a lossy file makes of magenta: close, but never exactly the key.
    if (px[0] > 200 && px[1] < 60 && px[2] > 200) ++n.nearMagenta;
  }
  return n;
}

int alphaAt(const rt::media::Picture& p, int x, int y) {
  return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3];
}

TEST_F(StandInMedia, EveryPictureLoadsInTheSizeTheLayoutUses) {
  for (const PictureFile& f : kPictures) {
    SCOPED_TRACE(f.name);
    const rt::ImageState* image = loadPicture(f.name, f.image);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->picture.width, 0);
    EXPECT_GT(image->picture.height, 0);
    if (f.width > 0) {
      EXPECT_EQ(image->picture.width, f.width);
      EXPECT_EQ(image->picture.height, f.height);
    }
  }
  expectNoErrors();
}

TEST_F(StandInMedia, TheColourKeyCutsOutOnlyWhatIsMeantToShowThrough) {
  for (const PictureFile& f : kPictures) {
    SCOPED_TRACE(f.name);
    const rt::ImageState* image = loadPicture(f.name, f.image);
    ASSERT_NE(image, nullptr);
    const rt::media::Picture& p = image->picture;
    if (p.format != rt::media::Picture::Format::RGBA8) continue;  // compressed .dds
    const PixelCount n = countPixels(p);
    switch (f.key) {
      case Key::Opaque:
        EXPECT_EQ(n.seeThrough, 0u) << "holes where the key found stray magenta";
        break;
      case Key::SeeThrough:
        EXPECT_GT(n.seeThrough, 0u) << "nothing cut out";
        EXPECT_LT(n.seeThrough, n.total) << "nothing left to see";
        break;
      case Key::OwnAlpha:
        break;
    }
    if (endsWith(f.name, ".jpg")) {
      EXPECT_EQ(n.nearMagenta, 0u) << "a .jpg cannot keep magenta exact for the key";
    }
  }
  expectNoErrors();

  // The minimap shows through its frame's centre; the loading banner lies over
  // the title picture, which shows round it.
  const rt::media::Picture& frame = rt::engine().images.find(249)->picture;
  EXPECT_EQ(alphaAt(frame, 101, 101), 0);
  const rt::media::Picture& loading = rt::engine().images.find(5003)->picture;
  const PixelCount l = countPixels(loading);
  EXPECT_GT(l.seeThrough, l.total / 2);

  // The fade to black covers the screen in black.
  const rt::media::Picture& black = rt::engine().images.find(336)->picture;
  std::size_t notBlack = 0;
  for (std::size_t i = 0; i < black.rgba.size(); i += 4)
    if (black.rgba[i] || black.rgba[i + 1] || black.rgba[i + 2] || black.rgba[i + 3] != 255) ++notBlack;
  EXPECT_EQ(notBlack, 0u);
}

struct SoundFile {
  int number;
  const char* name;  // under Assets//sounds//
  double minMs, maxMs;  // length of what plays: 0 = no bound
  int fromByte = 0;     // the game plays it from this byte on
};

// Every sound the game loads. Byte offsets are where the game starts or loops
// it; the bounds let each sound play once inside the animation window that
// triggers it, or replay each strike loop.
const SoundFile kSounds[] = {
    {1, "ambience//forest.wav", 10000, 0},               // looped ambience
    {2, "sword swings//Sword Whip 01.wav", 0, 0},
    {3, "sword swings//Sword Whip 02.wav", 0, 0},
    {4, "sword swings//Sword Whip 03.wav", 0, 0},
    {5, "sword swings//flameweapon.wav", 200, 0, 9000},  // the swing after byte 9000
    {55, "player//death.wav", 0, 0},
    {6, "lizard//lizattack1.wav", 50, 0, 100},
    {7, "lizard//lizattack2.wav", 50, 0, 100},
    {8, "lizard//lizchase.wav", 0, 0},
    {9, "lizard//lizdeath.wav", 0, 0},
    {10, "enemy mino swings//Warcry1.wav", 0, 0},
    {11, "enemy mino swings//Death1.wav", 0, 0},
    {12, "enemy mino swings//swing3.wav", 0, 1000},     // replayed each strike loop
    {23, "bandit//bandswing1.wav", 220, 1400},
    {24, "bandit//bandswing2.wav", 300, 1000},          // once per window, windows 1.07 s apart
    {25, "bandit//bandswing3.wav", 0, 1400},
    {26, "bandit//banditwarcry.wav", 0, 0},
    {27, "bandit//kick.wav", 150, 1400},
    {28, "bandit//banditdie.wav", 0, 0},
    {13, "Spells//fbHit.wav", 0, 0},
    {14, "Spells//fbLaunch.wav", 0, 0},
    {15, "Spells//heal.wav", 0, 0},
    {16, "Spells//ss.wav", 0, 0},
    {17, "Spells//mirrorImage.wav", 0, 0},
    {18, "Spells//flameweaponLoop.wav", 1000, 0},       // looped for the 30 s spell
    {19, "Spells//shockwave.wav", 0, 0},
    {20, "loot.wav", 0, 0},
    {21, "step.wav", 0, 0},
    {22, "select.wav", 0, 100},                         // restarted every frame while held
    {30, "dwarfDeath.wav", 0, 0},
    {31, "Boss//lbcast.wav", 0, 0},
    {32, "Boss//lbhit.wav", 0, 0},
    {33, "Boss//Root.wav", 0, 0},
    {34, "Boss//teleport.wav", 0, 0},
};

TEST_F(StandInMedia, EverySoundLoadsAndLastsAsLongAsItsPlayWindowNeeds) {
  for (const SoundFile& f : kSounds) {
    SCOPED_TRACE(f.name);
    LoadSound(std::string(VALDREN_BUILD_DIR) + "/Assets//sounds//" + f.name, f.number);
    const rt::SoundState* sound = rt::engine().sounds.find(f.number);
    ASSERT_NE(sound, nullptr);
    const rt::media::Wave& w = sound->wave;
    // The byte offsets in the game are timed for 22050 Hz, 16-bit mono.
    EXPECT_EQ(w.sampleRate, 22050);
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_EQ(w.channels, 1);
    ASSERT_GT(w.pcm.size(), static_cast<std::size_t>(f.fromByte));
    const double plays = w.durationMs() - w.durationMs(f.fromByte);
    EXPECT_GT(plays, 0);
    if (f.minMs > 0) {
      EXPECT_GE(plays, f.minMs);
    }
    if (f.maxMs > 0) {
      EXPECT_LE(plays, f.maxMs);
    }
  }
  // Footsteps loop within bytes 0 to 17000.
  EXPECT_GE(rt::engine().sounds.find(21)->wave.pcm.size(), 17000u);
  expectNoErrors();
}

struct Place {
  const char* what;
  float x, z;
  float height;
};

// Ground heights that objects placed at fixed heights imply.
const Place kPlaces[] = {
    {"wake-up at the camp", 483, 509, 3},
    {"camp fire", 507, 515, 3},
    {"light 0 over the camp fire", 508, 516, 3},
    {"Sir Rothwell", 523, 532, 3},
    {"Thorin at the outpost", 505, 507, 3},
    {"hut", 474, 512, 3},
    {"west wall", 452, 499, 3},
    {"east wall", 539, 527, 3},
    {"start spawn", 176.7f, 83.4f, 16.8f},
    {"Thorin's start", 235, 111, 16.8f},
    {"dead knight", 502, 312, 17.4f},
    {"story loot bag", 501, 307, 17.4f},
    {"Rothgar", 109, 659, 17},
    {"dwarf ally 9", 104, 666, 17},
    {"dwarf ally 8", 108, 649, 17},
    {"bodyguard's waypoint", 133, 657, 17},
    {"Assailant's waypoint", 162, 670, 17},
    {"first teleport point", 99, 655, 17},
    {"second teleport point", 169, 671, 17},
    {"ambush camera centre", 128, 660, 17},
    {"cave mouth", 675, 628, 15},
    {"return from the dungeon", 660, 617, 15},
    {"gate", 701, 663, 15},
};

TEST_F(StandInMedia, TheGroundLiesAtTheHeightsOfTheStoryPlaces) {
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainHeightmap(1, gamePath("map.bmp"));
  SetTerrainScale(1, 3, 0.6f, 3);
  BuildTerrain(1);
  expectNoErrors();

  for (const Place& p : kPlaces)
    EXPECT_NEAR(GetTerrainGroundHeight(1, p.x, p.z), p.height, 1.0f) << p.what << " at (" << p.x << ", " << p.z << ")";

  // The heroine spawns above the ground and falls onto it.
  EXPECT_LT(GetTerrainGroundHeight(1, 176.7f, 83.4f), 20.8f);
  // The dungeon lies far outside the map, where there is no ground.
  EXPECT_EQ(GetTerrainGroundHeight(1, -2600, 347), 0);
}

}  // namespace
