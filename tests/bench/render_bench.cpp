// Frame cost of the window renderer at 1024 x 768 under SDL's offscreen video
// driver (Mesa's llvmpipe), on a scene shaped like the game's first running
// frame: the 256 x 256 terrain from the terrain plug-in, the sky, a dozen
// models, the HUD's sprites and a screenful of texts. Also the time from
// engine start to the first presented frame.
//
// The scene comes from the stand-in assets in the build folder when they are
// there (otherwise from pictures and a height map made here).
//
// BM_Game and BM_GameVillageFrame measure the game itself, GameMain in the
// window build: launch to its title menu, a click on Play, then the whole
// running frame (logic and drawing, no frame limit) at the spawn and in the
// village. Each runs GameMain once, in a child process of its own. The
// village's last timed picture is saved as bench_village.png in the build
// folder. SDL's offscreen driver is the default; under Xvfb with
// SDL_VIDEODRIVER=x11 every frame also goes to a real window.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "child_figures.h"
#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "runtime/backend/sdl/sdl_backend.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/projection.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

bool haveAssets() { return std::filesystem::exists("Assets/map.bmp"); }

void startWindowEngine() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto backend = std::make_unique<rt::SdlBackend>(rt::SdlOptions{false});
  if (!backend->ready()) std::fprintf(stderr, "render bench: %s\n", backend->failure().c_str());
  rt::EngineOptions o;
  o.clock = std::make_unique<rt::VirtualClock>();  // no frame limit: the frame's own cost
  o.backend = std::move(backend);
  rt::Engine& e = rt::startEngine(std::move(o));
  e.errorHandler = [](rt::ErrorKind kind, const std::string& m) {
    std::fprintf(stderr, "render bench: %s: %s\n", rt::errorCaption(kind), m.c_str());
  };
}

rt::media::Picture picture(int w, int h, int seed) {
  rt::media::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      px[0] = static_cast<std::uint8_t>((x * 7 + seed * 40) & 255);
      px[1] = static_cast<std::uint8_t>((y * 5 + seed * 90) & 255);
      px[2] = static_cast<std::uint8_t>(((x ^ y) + seed * 20) & 255);
      px[3] = 255;
    }
  return p;
}

void image(int n, const std::string& file, int w, int h) {
  if (haveAssets()) {
    LoadImage(file, n);
    if (rt::engine().images.contains(n)) return;
  }
  rt::engine().images.put(n, rt::ImageState{"<bench>", picture(w, h, n), 1});
}

std::string heightMapFile() {
  if (haveAssets()) return "Assets//map.bmp";
  // Rolling hills, 256 x 256, 24-bit.
  const std::string file = (std::filesystem::temp_directory_path() / "valdren_bench_map.bmp").string();
  std::vector<std::uint8_t> rgb(256 * 256 * 3);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double v = 120 + 60 * std::sin(x * 0.07) * std::cos(y * 0.05) + 30 * std::sin((x + y) * 0.13);
      for (int c = 0; c < 3; ++c) rgb[(y * 256 + x) * 3 + c] = static_cast<std::uint8_t>(v);
    }
  stbi_write_bmp(file.c_str(), 256, 256, 3, rgb.data());
  return file;
}

void buildScene() {
  SetDisplayMode(1024, 768, 32);
  SetAmbientLight(50);
  ColorBackdrop(1);
  SetTextFont("Elephant");
  SetTextSize(16);
  image(1, "Assets//texture.jpg", 1024, 1024);
  image(2, "Assets//detail.jpg", 256, 256);
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainHeightmap(1, heightMapFile());
  SetTerrainScale(1, 3, 0.6f, 3);
  SetTerrainLight(1, 1, -0.25f, 0, 1, 0.5f, 0.78f, 0.5f);
  SetTerrainTexture(1, 1, 2);
  BuildTerrain(1);

  const char* models[] = {"Assets//ngt.x",      "Assets//hut.X",          "Assets//campfire.X",
                          "Assets//bandit1.x",  "Assets//dwarf1.x",       "Assets//dwarf2.x",
                          "Assets//L-Knight-Idle.x", "Assets//creature.X", "Assets//lootbag.X",
                          "Assets//shield.X",   "Assets//Old_church2 (1).x", "Assets//minotaur 1 MELEE.X",
                          "Assets//swordanimated.x"};
  const float cx = 384, cz = 384;
  for (int i = 0; i < 13; ++i) {
    const int n = i == 0 ? 2 : 300 + i;
    if (haveAssets()) LoadObject(models[i], n);
    if (!ObjectExist(n)) MakeObjectBox(n, 2, 4, 2);
    if (n == 2) {
      ScaleObject(2, 30000, 30000, 30000);
      SetObjectLight(2, 0);
      SetObjectTexture(2, 3, 1);
      PositionObject(2, cx, 0, cz);
      continue;
    }
    const float a = static_cast<float>(i) * 0.5f - 3;
    const float x = cx + 25 * std::sin(a), z = cz + 25 + 10 * std::cos(a);
    PositionObject(n, x, GetTerrainGroundHeight(1, x, z), z);
    SetObjectSpeed(n, 40);
    LoopObject(n, 0, 100);
  }
  MakeLight(1);
  SetLightRange(1, 250);
  ColorLight(1, 250, 128, 0);
  PositionLight(1, cx + 2, GetTerrainGroundHeight(1, cx, cz) + 4, cz);
  const float ground = GetTerrainGroundHeight(1, cx, cz);
  PositionCamera(cx, ground + 12, cz - 12);
  PointCamera(cx, ground + 5, cz + 20);

  // The HUD: panels pasted every frame, bars and the minimap as sprites.
  image(10, "Assets//toolbar.bmp", 512, 64);
  image(11, "Assets//hpmpdisplay.bmp", 256, 64);
  image(12, "Assets//hpbar.bmp", 200, 16);
  image(13, "Assets//mpbar.bmp", 200, 16);
  image(14, "Assets//minimap.jpg", 200, 200);
  image(15, "Assets//minimapframe.bmp", 220, 220);
  for (int s = 10; s <= 15; ++s) Sprite(s, 0, 0, s);
  for (int s : {10, 11, 12, 13}) HideSprite(s);
  StretchSprite(12, 80, 100);
  Sprite(14, 810, 10, 14);
  SetSpriteAlpha(14, 150);
  Sprite(15, 800, 0, 15);
}

void perFrame(int frame) {
  PasteSprite(10, 256, 700);
  PasteSprite(11, 0, 0);
  PasteSprite(12, 20, 12);
  PasteSprite(13, 20, 36);
  Ink(Rgb(255, 255, 255), RgbR(255));
  Text(10, 668, "X - Debug");
  Text(20, 60, "Level 1");
  Text(20, 80, "HP " + Str(120 - frame % 7) + "/120");
  Text(20, 100, "MP " + Str(80) + "/80");
  Text(400, 40, "Sir Rothwell");
  Text(520, 380, "Bandit");
  Ink(Rgb(254, 225, 24), RgbR(255));
  Text(500, 300 - frame % 30, Str(frame % 90 + 10));
  Ink(Rgb(255, 255, 255), RgbR(255));
  for (int i = 0; i < 6; ++i) Text(10, 120 + 20 * i, "Debug line " + Str(i) + ": " + Str(frame * 0.25f));
}

void BM_RenderRunningFrameShape(benchmark::State& state) {
  startWindowEngine();
  buildScene();
  // llvmpipe compiles its shader variants over the first frames.
  int frame = 0;
  for (; frame < 150; ++frame) {
    perFrame(frame);
    Sync();
  }
  for (auto _ : state) {
    perFrame(frame++);
    Sync();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = Statistic(1);
  state.SetLabel(haveAssets() ? "stand-in assets" : "generated scene");
  rt::stopEngine();
}
BENCHMARK(BM_RenderRunningFrameShape)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// From the engine's start (window, context, sound off) through the scene's
// set-up to the first frame on the screen.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    startWindowEngine();
    buildScene();
    perFrame(0);
    Sync();
    state.PauseTiming();
    rt::stopEngine();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Each run of GameMain goes in a child of its own (see child_figures.h).
struct GameFigures {
  double titleMs = 0;
  double frameMs = 0;  // mean over the timed frames, the whole frame (logic and drawing)
  double cpuMs = 0;    // CPU time of all threads per timed frame: the work, whatever else the machine runs
  double triangles = 0;  // mean of Statistic(1) over the timed frames
  double creaturesInView = 0;  // at the last timed frame
  bool done = false;  // the timed frames are over
};

// Saves the next presented picture in the build folder, to see what was measured.
void saveNextFrame(const std::string& file) {
  auto* backend = static_cast<rt::SdlBackend*>(rt::engine().backend.get());
  backend->onCapture = [backend, file](const rt::FrameCapture& c) {
    stbi_write_png(file.c_str(), c.width, c.height, 4, c.rgba.data(), c.width * 4);
    backend->onCapture = nullptr;
  };
}

GameFigures runGameInChild(const std::function<void(GameFigures&)>& run) {
  return bench::figuresFromChild<GameFigures>([&](const std::function<void(const GameFigures&)>& send) {
           GameFigures mine;
           run(mine);
           send(mine);
         }).value_or(GameFigures{});
}

// A game value registered for the trace, to steer the run as the scenarios do.
template <class T>
T& gameValue(const std::string& name) {
  const rt::TraceEntry& entry = rt::engine().traceValues.at(name);
  return *const_cast<T*>(static_cast<const T*>(entry.data));
}

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Starts the game in the window build and clicks Play as a player would;
// `running(n, frame)` is then called after each running frame's Sync (1 the
// first) until it asks to stop.
void playGame(GameFigures& figures, Clock::time_point launch,
              const std::function<bool(int runningFrame, const rt::PresentedFrame&)>& running) {
  startWindowEngine();
  rt::Engine& e = rt::engine();
  e.inputScript = [&e](int frame, rt::InputState& in) {
    if (const rt::SpriteState* play = e.sprites.find(5001); play && frame >= 5) {
      in.mouseX = play->x + 45;
      in.mouseY = play->y + 12;
    }
    in.buttons = frame >= 8 && frame < 11 ? 1 : 0;
  };
  int firstRunning = 0;
  e.frameObservers.push_back([&](const rt::PresentedFrame& f) {
    if (f.index == 1) figures.titleMs = msBetween(launch, Clock::now());
    const bool covered = f.findPasted(5000) || f.findSprite(5000) || f.findSprite(5003) || f.findPasted(5003);
    if (!covered && !firstRunning && f.index > 3) firstRunning = f.index;
    if (firstRunning && !running(f.index - firstRunning + 1, f)) e.input.closeRequested = true;
    if (f.index > 20000) e.input.closeRequested = true;
  });
  GameMain();
  rt::stopEngine();
}

// Times `timed` frames from the running frame `from` on.
struct FrameTimer {
  int from, timed;
  Clock::time_point start;
  double startCpuMs = 0;
  double triangles = 0;
  // The process's CPU time, all threads (Mesa's rasterizer threads too).
  static double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  // False once the timed frames are over (the figures are then filled in).
  bool frame(int runningFrame, GameFigures& figures) {
    if (runningFrame == from) {
      start = Clock::now();
      startCpuMs = cpuMs();
    }
    if (runningFrame > from) triangles += Statistic(1);
    if (runningFrame < from + timed) return true;
    figures.frameMs = msBetween(start, Clock::now()) / timed;
    figures.cpuMs = (cpuMs() - startCpuMs) / timed;
    figures.triangles = triangles / timed;
    return false;
  }
};

void reportFrames(benchmark::State& state, const GameFigures& f) {
  if (!(f.frameMs > 0)) state.SkipWithError("the game did not reach its timed frames");
  state.counters["fps"] = f.frameMs > 0 ? 1000 / f.frameMs : 0;
  state.counters["ms_per_frame"] = f.frameMs;
  state.counters["cpu_ms_per_frame"] = f.cpuMs;
  state.counters["triangles"] = f.triangles;
}

// Runs `run` in a child as the benchmark's one iteration and reports its frames.
GameFigures gameBenchmark(benchmark::State& state, const std::function<void(GameFigures&)>& run) {
  GameFigures figures;
  if (!haveAssets()) {
    state.SkipWithError("no stand-in assets in the build folder");
    for (auto _ : state) {
    }
    return figures;
  }
  for (auto _ : state) {
    figures = runGameInChild(run);
    state.SetIterationTime(figures.frameMs / 1000);
  }
  reportFrames(state, figures);
  return figures;
}

// The game from launch: the title menu, then the running frames at the spawn.
void BM_Game(benchmark::State& state) {
  const GameFigures figures = gameBenchmark(state, [](GameFigures& f) {
    const Clock::time_point launch = Clock::now();
    FrameTimer timer{150, 300, {}};
    playGame(f, launch, [&](int n, const rt::PresentedFrame&) { return timer.frame(n, f); });
  });
  state.counters["launch_to_title_ms"] = figures.titleMs;
}
BENCHMARK(BM_Game)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The heaviest view of the forest: the heroine in the outpost village once it
// has risen, looking north-west toward Rothgar's clearing, with the boss scene
// placed (Sir Rothwell's second journal entry set, as the story would) and
// three lizards of the west in view.
void BM_GameVillageFrame(benchmark::State& state) {
  const GameFigures figures = gameBenchmark(state, [](GameFigures& f) {
    constexpr float kStandX = 470, kStandZ = 560;  // in the village, by its west wall
    constexpr float kLookX = 153, kLookZ = 669;    // the Assailant at Rothgar's clearing
    // The camera follows from behind, along (sin, cos) of her heading, looking
    // back at her; turned 15 degrees north of the clearing, the lizards of
    // the west are in view as well (the game hides those it cannot see).
    const float heading = std::atan2(kStandX - kLookX, kStandZ - kLookZ) * 180 / 3.14159265f + 15;
    FrameTimer timer{0, 300, {}};
    int villageDoneAt = 0;
    playGame(f, Clock::now(), [&](int n, const rt::PresentedFrame&) {
      if (n == 1) gameValue<int>("JournalEntryTwoState") = 1;
      // She is held there: the creatures' blows would push her about.
      const float ground = GetTerrainGroundHeight(1, kStandX, kStandZ);
      gameValue<float>("Player.PosX") = kStandX;
      gameValue<float>("Player.PosY") = ground;
      gameValue<float>("Player.PosZ") = kStandZ;
      gameValue<float>("Player.AngleY") = heading;
      PositionObject(1000, kStandX, ground, kStandZ);
      // The village is whole at stage 9; llvmpipe compiles its shader variants over the next frames.
      if (!villageDoneAt && gameValue<int>("GameStage") == 9 && gameValue<int>("BossSceneSpawned") == 1)
        villageDoneAt = n;
      if (!villageDoneAt) return true;
      if (!timer.from) timer.from = villageDoneAt + 150;
      if (f.done) return false;  // the frame after the timed ones, saved as a picture
      if (timer.frame(n, f)) return true;
      rt::Engine& e = rt::engine();
      int inView = 0;
      for (int c = 501; c < 600; ++c)
        if (const rt::Object* o = e.objects.find(c); o && o->visible)
          inView += rt::projectToScreen(e.camera, 1024, 768, o->position).inView ? 1 : 0;
      f.creaturesInView = inView;
      saveNextFrame("bench_village.png");
      f.done = true;
      return true;
    });
  });
  state.counters["creatures_in_view"] = figures.creaturesInView;
}
BENCHMARK(BM_GameVillageFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The benchmarks run from the build folder, where the stand-in assets are.
[[maybe_unused]] const bool inBuildFolder = [] { return chdir(VALDREN_BUILD_DIR) == 0; }();

}  // namespace
