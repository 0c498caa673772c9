/*
 * Holds fixed tables of asset paths with the limits each asset must meet: a highest animation
 * frame for models, a size for pictures, a length range in seconds for sounds. Each table is built
 * once, on the first call of its function, and handed out by const reference, so callers share one
 * copy. expectedFiles walks the three tables on every call and flattens them into one list of
 * paths, so an entry added to a table shows up there without further work.
 */
#include "manifest.h"

namespace assetgen {

// The list is a function-local static, so the returned reference stays valid until the program
// ends. Entries are positional, path then highest frame: fireball.X goes up to frame 24, while the
// 0 of wall.x marks a model without animation. Spaces and letter case, including the mix of .x and
// .X, are part of each name and matter on a case-sensitive file system.
const std::vector<ModelExpectation>& expectedModels() {
  static const std::vector<ModelExpectation> list = {
      {"tree elf MELEE.X", 2640}, {"meleecone.X", 0},      {"swordanimated.x", 200}, {"dagger.x", 0},
      {"daggeranimated.x", 100},  {"shield.X", 0},         {"targetring.X", 6000},   {"healspell.X", 200},
      {"vines.X", 0},             {"shockwave.X", 3500},   {"fireball.X", 24},       {"ngt.x", 0},
      {"bandit1.x", 881},         {"dwarf2.x", 250},       {"creature.X", 564},      {"lootbag.X", 0},
      {"minotaur 1 MELEE.X", 2552}, {"wall.x", 0},         {"wallCorner.x", 0},      {"gate to hell.3DS", 0},
      {"L-Knight-Idle.x", 30},    {"trans.X", 0},          {"dwarf1.x", 359},        {"deadknight.X", 0},
      {"flame.X", 410},           {"campfire.X", 0},       {"dungeonx.X", 0},        {"Old_church2 (1).x", 0},
      {"hut.X", 0},
  };
  return list;
}

// Entries are path, width, height. A size is either fully given or left open with two zeros; in
// the first group only map.bmp fixes one, 256 by 256. The normal and Hi versions of the play
// button have the same 90 by 24 size.
const std::vector<PictureExpectation>& expectedPictures() {
  static const std::vector<PictureExpectation> list = {
      // Textures and the terrain (sizes are ours to choose).
      {"texture.jpg", 0, 0}, {"detail.jpg", 0, 0}, {"bandit1.dds", 0, 0}, {"monster.jpg", 0, 0},
      {"leather.jpg", 0, 0}, {"minotaur 1 MELEE_D2.dds", 0, 0}, {"WoodWall.jpg", 0, 0}, {"rock003.bmp", 0, 0},
      {"knight.dds", 0, 0}, {"flame.bmp", 0, 0}, {"tree elf MELEE_D2.dds", 0, 0}, {"rock064.bmp", 0, 0},
      {"tx_w_darksword_glow.jpg", 0, 0}, {"background2.bmp", 0, 0}, {"shield_rbd.jpg", 0, 0}, {"ring.jpg", 0, 0},
      {"vine.jpg", 0, 0}, {"lightening.jpg", 0, 0}, {"light2.bmp", 0, 0}, {"enemyhp.png", 0, 0},
      {"map.bmp", 256, 256},
      // The title menu.
      {"Menu/background.bmp", 1024, 768}, {"Menu/buttonPlay.bmp", 90, 24}, {"Menu/buttonPlayHi.bmp", 90, 24},
      {"Menu/loading.bmp", 1024, 768},
      // The heads-up display.
      {"hpmpdisplay.bmp", 300, 20}, {"hpbar.bmp", 272, 8}, {"mpbar.bmp", 272, 8}, {"corner.bmp", 0, 0},
      {"toolbar.bmp", 408, 50}, {"xpBar.bmp", 250, 18}, {"xp.bmp", 250, 6},
      // Interface pictures.
      {"minimap.jpg", 202, 202}, {"minimapframe.bmp", 202, 202}, {"marker.bmp", 5, 5}, {"hostileMarker.bmp", 5, 5},
      {"friendlyMarker.bmp", 5, 5}, {"minoicon.jpg", 140, 140}, {"lizicon.jpg", 140, 140}, {"bandIcon.jpg", 140, 140},
      {"bandIconboss.jpg", 140, 140}, {"eHP.bmp", 140, 12}, {"black.bmp", 1024, 768}, {"Controls.bmp", 320, 400},
      {"mapMarker.bmp", 10, 10}, {"GameOver.bmp", 300, 300}, {"journal.png", 423, 423}, {"dialogueBox.bmp", 720, 180},
      {"mouseBox.bmp", 240, 92}, {"SpellBookDetail.png", 550, 550}, {"lvlup.bmp", 100, 40},
      {"journalUpdate.bmp", 420, 60}, {"linethrough.bmp", 330, 3},
      // The character sheet and item icons.
      {"characterSheet.bmp", 750, 730}, {"key.png", 44, 43}, {"rustysword.bmp", 44, 43}, {"rustydagger.bmp", 44, 43},
      {"rustyshield.bmp", 44, 43}, {"note.bmp", 44, 43}, {"lantern.bmp", 44, 43}, {"medsword.bmp", 44, 43},
      {"sharpdagger.bmp", 44, 43},
  };
  return list;
}

// Entries are path, shortest length, longest length. The minimum for step.wav is written as 17000
// samples at 44100 Hz, about 0.385 s; the decimal point in 44100.0 matters, because integer
// division would give 0. Ranges can exclude each other: select.wav must end within 0.1 s while
// flameweaponLoop.wav must last at least 1 s, so no single clip length fits the whole table.
const std::vector<SoundExpectation>& expectedSounds() {
  // Lengths the game's play windows need (see the sound code for each).
  static const std::vector<SoundExpectation> list = {
      {"sounds/ambience/forest.wav", 10, 30},
      {"sounds/sword swings/Sword Whip 01.wav", 0.2, 2},
      {"sounds/sword swings/Sword Whip 02.wav", 0.2, 2},
      {"sounds/sword swings/Sword Whip 03.wav", 0.2, 2},
      {"sounds/sword swings/flameweapon.wav", 0.5, 2},
      {"sounds/player/death.wav", 0.2, 2},
      {"sounds/lizard/lizattack1.wav", 0.2, 2},
      {"sounds/lizard/lizattack2.wav", 0.2, 2},
      {"sounds/lizard/lizchase.wav", 0.2, 2},
      {"sounds/lizard/lizdeath.wav", 0.2, 2},
      {"sounds/enemy mino swings/Warcry1.wav", 0.2, 2},
      {"sounds/enemy mino swings/Death1.wav", 0.2, 2},
      {"sounds/enemy mino swings/swing3.wav", 0.2, 1.0},
      {"sounds/bandit/bandswing1.wav", 0.22, 1.4},
      {"sounds/bandit/bandswing2.wav", 0.3, 1.0},
      {"sounds/bandit/bandswing3.wav", 0.2, 1.4},
      {"sounds/bandit/banditwarcry.wav", 0.2, 2},
      {"sounds/bandit/kick.wav", 0.15, 1.4},
      {"sounds/bandit/banditdie.wav", 0.2, 2},
      {"sounds/Spells/fbHit.wav", 0.2, 2},
      {"sounds/Spells/fbLaunch.wav", 0.2, 2},
      {"sounds/Spells/heal.wav", 0.2, 2},
      {"sounds/Spells/ss.wav", 0.2, 2},
      {"sounds/Spells/mirrorImage.wav", 0.2, 2},
      {"sounds/Spells/flameweaponLoop.wav", 1, 10},
      {"sounds/Spells/shockwave.wav", 0.2, 2},
      {"sounds/loot.wav", 0.2, 2},
      {"sounds/step.wav", 17000 / 44100.0, 2},
      {"sounds/select.wav", 0.01, 0.1},
      {"sounds/dwarfDeath.wav", 0.2, 2},
      {"sounds/Boss/lbcast.wav", 0.2, 2},
      {"sounds/Boss/lbhit.wav", 0.2, 2},
      {"sounds/Boss/Root.wav", 0.2, 2},
      {"sounds/Boss/teleport.wav", 0.2, 2},
  };
  return list;
}

// The order is models, pictures, sounds, each in table order. Duplicates are not removed, so a
// path entered twice comes out twice. The total is 29 + 62 + 34 = 125, and adding or removing an
// entry changes the count stated in the header.
std::vector<std::string> expectedFiles() {
  std::vector<std::string> all;
  for (const auto& m : expectedModels()) all.push_back(m.path);
  for (const auto& p : expectedPictures()) all.push_back(p.path);
  for (const auto& s : expectedSounds()) all.push_back(s.path);
  return all;
}

}  // namespace assetgen
