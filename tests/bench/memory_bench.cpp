// Peak resident memory over the whole playthrough: the driver plays the story
// from the title menu into the dungeon and out, in a child process, and the
// child's high-water mark is read back when it ends.
//
//   build/tests/bench/benchmarks --benchmark_filter=PeakMemory
//
// The window run draws offscreen in software (SDL_VIDEODRIVER=offscreen) and
// counts the GL driver's own memory with the game's: Mesa's code (LLVM alone
// is some 55 MB resident) and its rasteriser's buffers.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/driver_script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = VALDREN_BUILD_DIR;
const fs::path kScripts = VALDREN_GAME_TESTS_DIR;

// The playthrough as a headless run takes it: shot lines need a window.
fs::path headlessScript() {
  std::ifstream in(kScripts / "playthrough.txt");
  std::ostringstream text;
  text << in.rdbuf();
  const fs::path file = fs::temp_directory_path() / "valdren-memory-playthrough.txt";
  std::ofstream(file) << test_support::withoutShots(text.str());
  return file;
}

// Runs vdriver on the script and gives its peak resident memory in MB, or -1
// when it did not play the script through (exit 0).
double peakMegabytes(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(kBuild.c_str()) != 0) _exit(120);
    std::vector<char*> argv;
    const std::string program = (kBuild / "apps" / "vdriver").string();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(121);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void report(benchmark::State& state, const std::vector<std::string>& args) {
  if (!fs::exists(kBuild / "Assets" / "map.bmp") || !fs::exists(kBuild / "apps" / "vdriver")) {
    state.SkipWithError("needs the stand-in assets and apps/vdriver in the build folder");
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    peak = peakMegabytes(args);
    if (peak < 0) {
      state.SkipWithError("the playthrough did not play to its end");
      return;
    }
  }
  state.counters["peak_MB"] = peak;
}

void BM_PeakMemoryPlaythroughHeadless(benchmark::State& state) {
  report(state, {headlessScript().string(), "--trace", "/dev/null"});
}
BENCHMARK(BM_PeakMemoryPlaythroughHeadless)->Iterations(1)->Unit(benchmark::kSecond);

// As a player plays it, with no pictures read back for shots.
void BM_PeakMemoryPlaythroughWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  report(state, {headlessScript().string(), "--trace", "/dev/null", "--window"});
}
BENCHMARK(BM_PeakMemoryPlaythroughWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
