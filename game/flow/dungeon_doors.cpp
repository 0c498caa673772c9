// Dungeon doors.
#include "game/flow/dungeon_doors.h"

#include "engine/engine.h"
#include "game/player/player.h"
#include "game/story/dialogue.h"
#include "game/story/story_state.h"

std::uint8_t InDungeon = 0;
std::uint8_t AtCaveEntrance = 0;

namespace {

// The heroine's model inside the box on world x and z, bounds included.
bool Standing(float x0, float x1, float z0, float z1) {
  const float x = ObjectPositionX(1000), z = ObjectPositionZ(1000);
  return x >= x0 && x <= x1 && z >= z0 && z <= z1;
}

// Each arrival point lies just outside the other door, so no door sends her straight back.
void Respawn(Player& player, float x, float y, float z) {
  player.DespawnPlayer();
  player.SpawnPlayer(x, y, z);
  player.SetPlayerRotation(0, 90, 0);
}

}  // namespace

void DungeonEntranceZone(Player& player) {
  if (!Standing(664, 677, 615, 633)) {
    AtCaveEntrance = 0;
    return;
  }
  if (HasLantern != 0) {
    SetAmbientLight(20);
    SetNormalizationOn();
    // The two lights that the main loop keeps beside her.
    ShowLight(2);
    ShowLight(1);
    FogOn();
    Respawn(player, -2600, 10, 347);
    InDungeon = 1;
    return;
  }
  AtCaveEntrance = 1;
  // The notice never replaces an open conversation: that one could then never
  // close, and she could never walk out of the zone again. Once it has closed
  // the notice comes back.
  if (InDialogue == 0) DialogueSpeaker = 'c';
}

void DungeonExitZone(Player& player) {
  if (!Standing(-2582, -2508, 330, 355)) return;
  SetAmbientLight(50);
  SetNormalizationOff();
  HideLight(2);
  HideLight(1);
  FogOff();
  Respawn(player, 660, 16, 617);
  InDungeon = 0;
}

void TraceDoors() {
  TraceValue("InDungeon", &InDungeon);
  TraceValue("AtCaveEntrance", &AtCaveEntrance);
}
