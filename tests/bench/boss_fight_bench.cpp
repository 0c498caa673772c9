// The busiest frame of the game, headless: the real GameMain in the boss
// fight at Rothgar's clearing, the allies fighting the bodyguard, the
// Assailant fighting her and the seven other creatures of the world brought
// round her, all awake. The whole pass of the main loop is timed (world
// script, creatures with their collision queries, the heroine, the interface,
// the conversation), without rendering, as a share of the 15 ms frame.
//
//   build/tests/bench/benchmarks --benchmark_filter=BossFight

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "child_figures.h"
#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/game_main.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/shared/fourcc.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "runtime/backend/headless/headless.h"
#include "runtime/core/engine_state.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = VALDREN_BUILD_DIR;
constexpr double kBudgetMs = 15;
constexpr int kWarmUp = 120, kMeasured = 1500;
// Before the Assailant, between the clearing's waypoints.
constexpr float kX = 150, kZ = 662;

struct Figures {
  double msPerFrame = -1;
  int awake = 0;   // creatures attacking or in the encounter in the last frame
  int present = 0;
};

float& playerFloat(const char* name) {
  const rt::TraceEntry& e = rt::engine().traceValues.at(name);
  return *const_cast<float*>(static_cast<const float*>(e.data));
}

void standAt(float x, float z) {
  const float y = GetTerrainGroundHeight(1, x, z);
  playerFloat("Player.PosX") = x;
  playerFloat("Player.PosY") = y;
  playerFloat("Player.PosZ") = z;
  PositionObject(1000, x, y, z);
}

bool loadingScreen(const rt::PresentedFrame& f) {
  for (const auto& t : f.texts)
    if (t.text.rfind("Loading: ", 0) == 0) return true;
  return false;
}

// The run is a child process (see child_figures.h).
Figures bossFightFrames() {
  const std::optional<Figures> figures = bench::figuresFromChild<Figures>([](const std::function<void(const Figures&)>& send) {
    rt::HeadlessRun run;
    run.script.mouse(1, 502, 294).click(2, 1);
    int running = 0, measured = 0;
    std::chrono::steady_clock::time_point last;
    double total = 0;
    run.onFrame = [&](const rt::PresentedFrame& f) {
      const auto now = std::chrono::steady_clock::now();
      if (GameStarted != 1 || loadingScreen(f)) return;
      ++running;
      if (running == 2) JournalEntryTwoState = 1;  // the boss scene is placed in the next frame
      if (running == 10) {
        // The fight as the story has it after the bodyguard's reply and the Assailant's.
        AmbushPhase = 2;
        StoryStep = 8;
        BodyguardAttack = 1;
        BossFightActive = 1;
        standAt(kX, kZ);
        for (int c = 501; c <= 507; ++c) {
          const float a = static_cast<float>(c - 501) * 0.9f, d = 8 + 2.0f * static_cast<float>(c - 501);
          const float x = kX + d * std::sin(a), z = kZ - d * std::cos(a);
          PositionObject(c, x, GetTerrainGroundHeight(1, x, z), z);
          SC_UpdateObject(c);
        }
      }
      // God mode keeps her up; the fight must not end in the knock-out either.
      if (running > 10) PlayerHealth = PlayerMaxHealth;
      if (running > 10 + kWarmUp) {
        total += std::chrono::duration<double, std::milli>(now - last).count();
        if (++measured == kMeasured) {
          Figures fig;
          fig.msPerFrame = total / kMeasured;
          for (int c = 501; c <= LastCreatureObject; ++c) {
            const int i = c - 501;
            fig.present += CreaturePresent[i];
            fig.awake += CreaturePresent[i] && (AiState[i] == FourCharCode("atk") || AiState[i] == FourCharCode("enc"));
          }
          send(fig);
        }
      }
      // Timed from here: the next pass of the main loop up to its Sync.
      last = std::chrono::steady_clock::now();
    };
    rt::runHeadless(&GameMain, run);
  });
  if (figures) return *figures;
  Figures failed;
  failed.msPerFrame = -1;
  return failed;
}

void BM_BossFightFrame(benchmark::State& state) {
  if (!fs::exists(kBuild / "Assets" / "map.bmp")) {
    state.SkipWithError("no stand-in assets in the build folder");
    return;
  }
  Figures fig;
  for (auto _ : state) {
    fig = bossFightFrames();
    if (fig.msPerFrame < 0) {
      state.SkipWithError("the game did not reach the measured frames");
      return;
    }
    state.SetIterationTime(fig.msPerFrame / 1000);
  }
  state.counters["creatures_present"] = fig.present;
  state.counters["creatures_awake"] = fig.awake;
  state.counters["share_of_15ms_frame"] = fig.msPerFrame / kBudgetMs;
}
BENCHMARK(BM_BossFightFrame)->Iterations(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
