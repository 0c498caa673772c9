// Launch to the title menu, headless, and the load work inside it: the game's
// whole start (models, pictures, sounds, the terrain and its collision mesh)
// up to its first presented frame, then the model loads on their own.
//
//   build/tests/bench/benchmarks --benchmark_filter='Launch|Load|Check'
//
// For instruction counts that do not depend on the machine's load:
//   valgrind --tool=callgrind build/apps/vdriver SCRIPT --frames 1
// with SCRIPT an empty file, run from the build folder.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// GameMain's globals start fresh once per process, so each launch is a child
// process; it times itself from before GameMain to the end of its first Sync
// and sends the milliseconds back.
double launchToTitleMs() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (chdir(kBuild.c_str()) != 0) _exit(2);
    const auto start = std::chrono::steady_clock::now();
    rt::HeadlessRun run;
    run.onFrame = [&](const rt::PresentedFrame&) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const bool sent = write(pipeEnds[1], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms);
      _exit(sent ? 0 : 3);
    };
    rt::runHeadless(&GameMain, run);
    _exit(4);  // the game ended before it presented a frame
  }
  close(pipeEnds[1]);
  double ms = -1;
  const bool received = read(pipeEnds[0], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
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
