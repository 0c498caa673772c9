// The interface's texts in the real window, as a player sees them: the
// driver plays the game offscreen and keeps its pictures under artifacts/
// (hud_buffs.png, character_sheet.png, dialogue.png), to be looked at.
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/media/media.h"
#include "tests/render/render_rig.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_files.h"

namespace {

// Three buffs cast a global cooldown apart (1200 ms, 80 frames), the sheet
// opened while they run (Mirror Image's dodge and Stoneskin's reduction on
// it), then Thorin's greeting in the dialogue box.
const char* const kScript = R"(1 mouse 500 295
2 click left
waituntil GameStage >= 4 300
key 4
wait 85
key 5
wait 85
key 6
wait 5
expecttext "Mirror Image: "
expecttext "Stoneskin: "
expecttext "Flaming Weapons: "
shot hud_buffs
key C
expect CharacterSheetOpen == 1
expect DodgeBonus == 50
expect DamageReduction == 75
shot character_sheet
key C
goto 224 104
walk 20
waituntil InDialogue == 1 200
expecttext "Keep up lassy the outpost nay be far!"
shot dialogue
)";

}  // namespace

TEST(InterfaceWindow, PicturesOfTheBuffTimersTheSheetAndTheDialogueBox) {
  const std::filesystem::path build = VALDREN_BUILD_DIR;
  if (!std::filesystem::exists(build / "Assets")) GTEST_SKIP() << "no stand-in assets";
  const std::filesystem::path shots = VALDREN_RENDER_ARTIFACTS;
  const char* const names[] = {"hud_buffs", "character_sheet", "dialogue"};
  for (const char* name : names) std::filesystem::remove(shots / (std::string(name) + ".png"));

  const std::string script = test_support::tempFile("interface-window.txt");
  std::ofstream(script, std::ios::binary) << kScript;
  const test_support::CommandRun run = test_support::runCommand(
      std::string(VDRIVER_PATH) + " " + script + " --window --shots " + shots.string() + " --trace /dev/null --assets " +
      build.string());
  ASSERT_EQ(run.status, 0) << run.output;

  for (const char* name : names) {
    const auto bytes = rt::media::readFile((shots / (std::string(name) + ".png")).string());
    ASSERT_TRUE(bytes) << name;
    std::string error;
    const auto picture = rt::media::decodePicture(*bytes, &error);
    ASSERT_TRUE(picture) << name << ": " << error;
    EXPECT_EQ(picture->width, 1024) << name;
    EXPECT_EQ(picture->height, 768) << name;
  }
}
