// Launch to the title menu, headless, and the load work inside it: the game's
// whole start (models, pictures, sounds, the terrain and its collision mesh)
// up to its first presented frame, then the model loads on their own.
//
//   build/tests/bench/benchmarks --benchmark_filter='Launch|Load|Check'
//
// For instruction counts that do not depend on the machine's load:
//   valgrind --tool=callgrind build/apps/vdriver SCRIPT --frames 1
// with SCRIPT an empty file, run from the build folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_figures.h"
#include "game/flow/game_main.h"
#include "runtime/backend/headless/headless.h"
#include "runtime/media/media.h"
#include "runtime/scene/model_loader.h"
#include "runtime/scene/xfile_check.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = VALDREN_BUILD_DIR;

bool haveAssets() { return fs::exists(kBuild / "Assets" / "map.bmp"); }

std::vector<fs::path> modelFiles() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(kBuild / "Assets")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".x" || ext == ".X" || ext == ".3DS") files.push_back(e.path());
  }
  return files;
}

// Each launch is a child process (see child_figures.h); it times itself from
// before GameMain to the end of its first Sync.
double launchToTitleMs() {
  const std::optional<double> ms = bench::figuresFromChild<double>([](const std::function<void(const double&)>& send) {
    const auto start = std::chrono::steady_clock::now();
    rt::HeadlessRun run;
    run.onFrame = [&](const rt::PresentedFrame&) {
      send(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    rt::runHeadless(&GameMain, run);
  });
  return ms.value_or(-1);
}

void BM_LaunchToTitleHeadless(benchmark::State& state) {
  if (!haveAssets()) {
    state.SkipWithError("no stand-in assets in the build folder");
    return;
  }
  for (auto _ : state) {
    const double ms = launchToTitleMs();
    if (ms < 0) {
      state.SkipWithError("the game did not reach its first frame");
      return;
    }
    state.SetIterationTime(ms / 1000);
  }
}
BENCHMARK(BM_LaunchToTitleHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Every stand-in model through the loader: the .x pre-check, Assimp, our build.
void BM_LoadEveryModel(benchmark::State& state) {
  if (!haveAssets()) {
    state.SkipWithError("no stand-in assets in the build folder");
    return;
  }
  const std::vector<fs::path> files = modelFiles();
  for (auto _ : state) {
    for (const fs::path& f : files) {
      std::string why;
      benchmark::DoNotOptimize(rt::loadModelFile(f.string(), &why));
    }
  }
  state.counters["models"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);

// The .x pre-check alone on every stand-in .x file, read beforehand.
void BM_CheckEveryXFile(benchmark::State& state) {
  if (!haveAssets()) {
    state.SkipWithError("no stand-in assets in the build folder");
    return;
  }
  std::vector<std::string> contents;
  for (const fs::path& f : modelFiles())
    if (auto bytes = rt::media::readFile(f.string()); bytes && f.extension() != ".3DS")
      contents.emplace_back(bytes->begin(), bytes->end());
  for (auto _ : state) {
    for (const std::string& c : contents) {
      std::string text = c, why;
      rt::xfile::Facts facts;
      benchmark::DoNotOptimize(rt::xfile::checkXFile(text, facts, why));
    }
  }
}
BENCHMARK(BM_CheckEveryXFile)->Unit(benchmark::kMillisecond);

}  // namespace
