// World loading and village placement.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/flow/title_menu.h"
#include "game/flow/world_object.h"
#include "game/flow/world_script.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"

std::uint8_t WorldLoaded = 0;

namespace {

void Place(int code, float x, float y, float z) {
  WorldObject piece;
  piece.PlaceWorldObject(code, x, y, z);
}

// The outpost village rises around the camp, one step a second once it is due.
void VillageSteps() {
  struct Piece {
    int code;
    float x, y, z;
  };
  struct Step {
    int stage;
    Piece pieces[2];
    int count;
  };
  static const Step kSteps[] = {
      {4, {{FourCharCode("103"), 452, 3, 499}}, 1},
      {5, {{FourCharCode("111"), 461, 3, 472}, {FourCharCode("104"), 539, 3, 527}}, 2},
      {6, {{FourCharCode("104"), 526, 3, 551}}, 1},
      {7, {{FourCharCode("110"), 439, 3, 541}, {FourCharCode("112"), 551, 3, 502}}, 2},
      {8, {{FourCharCode("101"), 511, 1, 549}}, 1},  // the church
  };
  for (const Step& step : kSteps) {
    // Each step sets the next one a full second ahead, so one call runs at most one step.
    if (GameStage != step.stage || !(NextStageAt < static_cast<float>(Timer()))) continue;
    for (int i = 0; i < step.count; ++i) Place(step.pieces[i].code, step.pieces[i].x, step.pieces[i].y, step.pieces[i].z);
    GameStage = step.stage + 1;
    NextStageAt = static_cast<float>(Timer() + 1000);
  }
}

}  // namespace

int WorldScript::LoadStartObjects() {
  // The first collision objects of the run, 301 and 302: distance culling keeps them hidden.
  Place(FourCharCode("3"), 682, 14, 644);
  Place(FourCharCode("3"), 695, 12, 627);
  Place(FourCharCode("1"), 701, 14, 663);
  ShowLoadingCaption("Loading: objects");
  return 0;
}

int WorldScript::SpawnStartEnemies() {
  Creature spawner;
  spawner.SpawnCreature(FourCharCode("SLiz"), 502, 23, 313);
  spawner.SpawnCreature(FourCharCode("SLiz"), 382, 0, 698);
  spawner.SpawnCreature(FourCharCode("SLiz"), 399, 0, 696);
  spawner.SpawnCreature(FourCharCode("Liz"), 355, 10, 561);
  spawner.SpawnCreature(FourCharCode("Liz"), 619, 8, 643);
  spawner.SpawnCreature(FourCharCode("Liz"), 585, 20, 627);
  // Thousands, not hundreds: this Minotaur stands far beyond every other spawn point.
  spawner.SpawnCreature(FourCharCode("Min"), 7410, 22, 7160);
  ShowLoadingCaption("Loading: enemy");
  return 0;
}

int WorldScript::UpdateWorld(int areaCode) {
  if (areaCode != 49) return 0;
  if (WorldLoaded == 0) {
    LoadStartObjects();
    SpawnStartEnemies();
    Place(FourCharCode("2"), 523, 3, 532);
    ShowLoadingCaption("Loading: rothNPC");
    Place(FourCharCode("5"), 235, 17, 111);
    ShowLoadingCaption("Loading: thorNPC");
    Place(FourCharCode("6"), 502, 18, 312);
    ShowLoadingCaption("Loading: dKnightNPC");
    Place(FourCharCode("98"), 507, 3, 515);
    ShowLoadingCaption("Loading: flame");
    Place(FourCharCode("99"), 507, 3, 515);
    ShowLoadingCaption("Loading: campFire");
    // The dungeon lies far out at negative x; only the door teleport leads there.
    Place(FourCharCode("44"), -2572, -2.53f, 347);
    Place(FourCharCode("100"), -2770, -2, 328);
    ShowLoadingCaption("Loading: mapDung");
  }
  VillageSteps();
  RunWorldDuties();
  WorldLoaded = 1;
  return 0;
}
