// The busiest creature frame, headless: nine creatures chasing or striking the
// heroine, the creature loop's logic and collision queries (line of sight,
// melee test, slides), and the targeting pass after it; no rendering. Reported
// as a share of the 15 ms frame budget.
#include <chrono>
#include <cmath>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/object_numbers.h"
#include "game/flow/setup.h"
#include "game/player/player.h"
#include "game/shared/fourcc.h"
#include "runtime/core/engine_state.h"

namespace {

constexpr double kBudgetSeconds = 0.015;
// The start meadow, flat at 16.8.
constexpr float kX = 205, kY = 16.8f, kZ = 97;

void BM_BusiestCreatureFrame(benchmark::State& state) {
  // The game reads its stand-in assets from the build folder.
  std::filesystem::current_path(VALDREN_BUILD_DIR);
  rt::startEngine();
  SetupDisplayAndWorld();
  LoadSounds();
  LoadModels();
  Player heroine;
  heroine.SpawnPlayer(kX, kY, kZ);
  heroine.SetPlayerRotation(0, 270, 0);
  // Nine creatures closing in from 6 to 22 units away, of every kind that attacks.
  CreatureObjectCounter = 500;
  LastCreatureObject = 0;
  const int slizard = FourCharCode("SLiz"), lizard = FourCharCode("Liz");
  const int codes[] = {slizard, slizard, slizard, lizard, lizard, lizard,
                       FourCharCode("Min"), FourCharCode("HBan"), FourCharCode("DBan")};
  Creature spawner;
  for (int i = 0; i < 9; ++i) {
    const float a = i * 0.7f, d = 6 + 2.0f * i;
    spawner.SpawnCreature(codes[i], kX + d * std::sin(a), kY, kZ - d * std::cos(a));
  }
  Creature loop;
  // A second of play first: every creature has noticed her and runs or strikes.
  for (int n = 0; n < 60; ++n) {
    loop.UpdateCreatures();
    loop.UpdateTargeting();
    Sync();
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    loop.UpdateCreatures();
    loop.UpdateTargeting();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Her health stays up and the frame goes on, outside the measured part.
    PlayerHealth = 1000;
    Sync();
  }
  int attacking = 0;
  for (int c = 501; c <= LastCreatureObject; ++c) attacking += AiState[c - 501] == FourCharCode("atk");
  state.counters["attacking"] = attacking;
  state.counters["share_of_15ms_frame"] =
      benchmark::Counter(seconds / static_cast<double>(state.iterations()) / kBudgetSeconds);
}
BENCHMARK(BM_BusiestCreatureFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
