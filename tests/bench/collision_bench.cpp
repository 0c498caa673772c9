// Collision query costs against a 256 x 256 terrain (the stand-in map when it
// has been generated, else a hilly map of the same size), and one busy frame
// of the game's collision work as a share of the 15 ms frame budget.
#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "tests/support/grey_bmp.h"
#include "runtime/core/engine_state.h"

namespace {

// Pixels on a side of the generated map, from which sample() also takes the terrain's extent. 256
// vertices at the spacing of 3 set in buildTerrainObject() span 255 * 3 = 765 world units.
constexpr int kSide = 256;
constexpr float kBudgetSeconds = 0.015f;

std::string generatedMap() {
  const std::string path = std::filesystem::temp_directory_path() / "valdren_bench_map.bmp";
  test_support::Bytes heights(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // The two waves keep the height within 90 - 70 = 20 and 90 + 70 = 160, so the clamp below
      // changes nothing at these amplitudes; it keeps the cast to a byte defined if they are
      // raised.
      const double h = 90 + 50 * std::sin(x * 0.05) * std::cos(y * 0.04) + 20 * std::sin(x * 0.13 + y * 0.07);
      heights[y * kSide + x] = static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
    }
  const test_support::Bytes b = test_support::greyBmp(kSide, kSide, heights);
  // The stream is a temporary, closed at the end of this statement, so the whole picture is on
  // disk before BuildTerrain reads the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  return path;
}

std::string mapFile() {
  const std::string standIn = std::string(VALDREN_BUILD_DIR) + "/Assets/map.bmp";
  return std::filesystem::exists(standIn) ? standIn : generatedMap();
}

// The order matters: the setters only find a terrain that MakeObjectTerrain has entered, and
// BuildTerrain fixes the grid from the file and scale it finds at that moment. With a y scale of
// 0.6, a height step of 100 stands 60 units high.
void buildTerrainObject() {
  SetupTerrain();
  MakeObjectTerrain(1);
  SetTerrainHeightmap(1, mapFile());
  SetTerrainScale(1, 3, 0.6f, 3);
  BuildTerrain(1);
}

float ground(float x, float z) { return GetTerrainGroundHeight(1, x, z); }

// The heroine stands at `kHome`, her cone ahead; nine creatures close around
// her, twenty walls and the NPCs stand about, as in a busy fight.
const glm::vec3 kHomeXZ(380, 0, 380);

// The scene the query benchmarks share. The objects live in the engine; this struct keeps only the
// positions from which the benchmarks start their rays and sweeps.
struct World {
  glm::vec3 home;
  // Entry i is the place of object 501 + i, at ground height. The benchmarks index it with a
  // literal 9, which must match the loop that fills it.
  std::vector<glm::vec3> creatures;

  World() {
    rt::startEngine();
    SC_Start();
    buildTerrainObject();
    SC_SetupComplexObject(1, 10, 2);
    // Needs the built terrain: before BuildTerrain the ground height is 0 everywhere.
    home = {kHomeXZ.x, ground(kHomeXZ.x, kHomeXZ.z), kHomeXZ.z};
    MakeObjectBox(1000, 20, 60, 20);
    SC_SetupObject(1000, 1, 1);
    SC_AllowObjectScaling(1000);
    SetObjectRadius(1000, 4.5f);
    PositionObject(1000, home.x, home.y, home.z);
    ScaleObject(1000, 6, 6, 6);
    SC_UpdateObject(1000);
    MakeObjectBox(1001, 28, 20, 24);  // the cone's reach at 25 %
    SC_SetupObject(1001, 0, 0);
    SC_AllowObjectScaling(1001);
    ScaleObject(1001, 25, 25, 25);
    PositionObject(1001, home.x, home.y, home.z - 3.5f);
    RotateObject(1001, 0, 90, 0);
    SC_UpdateObject(1001);
    for (int i = 0; i < 20; ++i) {
      const int n = 301 + i;
      // The walls wind outwards in a spiral, from 30 units at the first to 30 + 4 * 19 = 106 at
      // the last, so around (380, 380) they all stay on the 765-unit map.
      const float a = i * 0.9f, d = 30 + 4.0f * i;
      const float x = kHomeXZ.x + d * std::sin(a), z = kHomeXZ.z + d * std::cos(a);
      MakeObjectBox(n, 3, 60, 50);
      SC_SetupObject(n, 9, 0);
      SC_AllowObjectScaling(n);
      PositionObject(n, x, ground(x, z), z);
      RotateObject(n, 0, i * 37.0f, 0);
      SC_UpdateObject(n);
    }
    MakeObjectBox(50, 4, 12, 4);
    SC_SetupObject(50, 9, 0);
    PositionObject(50, home.x + 15, ground(home.x + 15, home.z + 12), home.z + 12);
    SC_UpdateObject(50);
    MakeObjectBox(52, 3, 5, 3);
    SC_SetupObject(52, 9, 2);
    PositionObject(52, home.x - 12, ground(home.x - 12, home.z + 5), home.z + 5);
    SC_UpdateObject(52);
    for (int i = 0; i < 9; ++i) {
      const int c = 501 + i;
      // Distances run from 4 to 20 units, and z is subtracted so that the spiral starts on the
      // cone's side: creature 501 stands at (380, 376), beside the cone's centre at z 376.5.
      const float a = i * 0.7f, d = 4 + 2.0f * i;
      const float x = home.x + d * std::sin(a), z = home.z - d * std::cos(a);
      creatures.push_back({x, ground(x, z), z});
      MakeObjectBox(c, 10, 20, 10);
      SC_SetupObject(c, 9, 1);
      SC_AllowObjectScaling(c);
      SetObjectRadius(c, 2.5f);
      ScaleObject(c, 15, 10, 15);
      PositionObject(c, x, creatures.back().y, z);
      SC_UpdateObject(c);
    }
  }
};

// Built once, and again if a benchmark started another engine.
World& world() {
  static std::unique_ptr<World> w;
  // Object 509 is the last one World makes, so its absence shows that the engine was restarted
  // since. Benchmark functions are entered several times while the library settles the iteration
  // count, and the kept World spares them the rebuild. A rebuild destroys the old World, so don't
  // hold the reference across one.
  if (!w || ObjectExist(509) == 0) w = std::make_unique<World>();
  return *w;
}

// A spread of points over the map's inner part.
glm::vec2 sample(int i) {
  const float max = (kSide - 1) * 3.0f;
  // Both coordinates fall in 10 to 755, which leaves room for the longest sweep's 6 units before
  // the edge at 765. The result's y is world z. For i = 8, x is 17.3 + 778.48 = 795.78, which
  // wraps at 745 to 50.78 and gives 60.78.
  return {std::fmod(17.3f + i * 97.31f, max - 20) + 10, std::fmod(11.9f + i * 61.77f, max - 20) + 10};
}

// Starts an engine of its own instead of calling world(), so that reading the map and building the
// grid stay outside the timed loop. This discards the objects of any World built earlier.
void BM_BuildTerrainCollisionMesh(benchmark::State& state) {
  rt::startEngine();
  SC_Start();
  buildTerrainObject();
  for (auto _ : state) {
    SC_SetupComplexObject(1, 10, 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildTerrainCollisionMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RayDownOntoTerrain(benchmark::State& state) {
  world();
  int i = 0;
  for (auto _ : state) {
    const glm::vec2 p = sample(i++);
    benchmark::DoNotOptimize(SC_RayCast(1, p.x, 500, p.y, p.x, -10, p.y, 0));
  }
}
BENCHMARK(BM_RayDownOntoTerrain);

void BM_LineOfSightRay(benchmark::State& state) {
  World& w = world();
  int i = 0;
  for (auto _ : state) {
    // Raised 4 units so that the ray doesn't start on the ground itself; it ends at the heroine's
    // ground position.
    const glm::vec3 from = w.creatures[i++ % 9] + glm::vec3(0, 4, 0);
    benchmark::DoNotOptimize(SC_RayCast(0, from.x, from.y, from.z, w.home.x, w.home.y, w.home.z, 1083));
  }
}
BENCHMARK(BM_LineOfSightRay);

void BM_GroundProbeCast(benchmark::State& state) {
  world();
  int i = 0;
  for (auto _ : state) {
    const glm::vec2 p = sample(i++);
    // The sphere of radius 2.5 starts with its lowest point 0.1 above the ground under its centre
    // and is cast down 0.2, so on level ground it makes contact halfway.
    const float y = ground(p.x, p.y) + 2.6f;
    benchmark::DoNotOptimize(SC_SphereCastGroup(10, p.x, y, p.y, p.x, y - 0.2f, p.y, 2.5f, 0));
  }
}
BENCHMARK(BM_GroundProbeCast);

void BM_LongSweepDown(benchmark::State& state) {
  world();
  int i = 0;
  for (auto _ : state) {
    const glm::vec2 p = sample(i++);
    // Drops 8 units while moving 6 along both x and z, a path of about 11.7 units against the
    // ground probe's 0.2.
    const float y = ground(p.x, p.y) + 8;
    benchmark::DoNotOptimize(SC_SphereCastGroup(10, p.x, y, p.y, p.x + 6, y - 8, p.y + 6, 2.5f, 0));
  }
}
BENCHMARK(BM_LongSweepDown);

void BM_PlayerSlideOnTerrain(benchmark::State& state) {
  world();
  int i = 0;
  for (auto _ : state) {
    const glm::vec2 p = sample(i++);
    const float y = ground(p.x, p.y) + 2.6f;
    benchmark::DoNotOptimize(SC_SphereSlideGroup(10, p.x, y, p.y, p.x + 0.3f, y, p.y + 0.1f, 2.5f, 0));
  }
}
BENCHMARK(BM_PlayerSlideOnTerrain);

void BM_CreatureSlide(benchmark::State& state) {
  World& w = world();
  int i = 0;
  for (auto _ : state) {
    const glm::vec3 c = w.creatures[i++ % 9];
    // The nearest creature is 4 units away horizontally, so the vector is never zero and normalize
    // is defined. The slide takes only x and z from this point and keeps the creature's own
    // height.
    const glm::vec3 to = c + 0.3f * glm::normalize(w.home - c);
    benchmark::DoNotOptimize(SC_SphereSlide(0, c.x, c.y, c.z, to.x, c.y, to.z, 2.5f, 1));
  }
}
BENCHMARK(BM_CreatureSlide);

void BM_MeleeTest(benchmark::State& state) {
  world();
  int i = 0;
  // The remainder binds before the addition, so this cycles through objects 501 to 509.
  for (auto _ : state) benchmark::DoNotOptimize(SC_ObjectCollision(1001, 501 + i++ % 9));
}
BENCHMARK(BM_MeleeTest);

// Moving the twenty scenery meshes: a move must not rebuild their trees.
void BM_UpdateTwentyPolygonEntries(benchmark::State& state) {
  world();
  float shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 0.01f : 0;
    for (int n = 301; n <= 320; ++n) {
      PositionObject(n, ObjectPositionX(n) + shift, ObjectPositionY(n), ObjectPositionZ(n));
      SC_UpdateObject(n);
    }
  }
}
BENCHMARK(BM_UpdateTwentyPolygonEntries);

// The collision work of one running frame in a fight: the entries updated
// (scenery and NPCs, creatures, the heroine and her cone), two ground probes
// (cast and slide against group 9, then the terrain), and per creature a
// line-of-sight ray, a melee test and its chasing slide.
void BM_BusyFrame(benchmark::State& state) {
  World& w = world();
  double seconds = 0;
  for (auto _ : state) {
    // Timed by hand besides the library's own timing, because the budget share below needs the
    // seconds as a number.
    const auto start = std::chrono::steady_clock::now();
    for (int n = 301; n <= 320; ++n) SC_UpdateObject(n);
    SC_UpdateObject(50);
    SC_UpdateObject(52);
    for (int g = 9; g <= 10; ++g) {
      // Both groups are probed from the same point, and no result is fed back into a position, so
      // each iteration repeats the same work.
      const glm::vec3 p = w.home + glm::vec3(0, 2.6f, 0);
      benchmark::DoNotOptimize(SC_SphereCastGroup(g, p.x, p.y, p.z, p.x, p.y - 0.2f, p.z, 2.5f, 0));
      benchmark::DoNotOptimize(SC_SphereSlideGroup(g, p.x, p.y, p.z, p.x + 0.2f, p.y, p.z - 0.2f, 2.5f, 0));
    }
    SC_UpdateObject(1000);
    SC_UpdateObject(1001);
    for (int i = 0; i < 9; ++i) {
      const int c = 501 + i;
      const glm::vec3 at = w.creatures[i];
      SC_UpdateObject(c);
      benchmark::DoNotOptimize(SC_ObjectCollision(1001, c));
      benchmark::DoNotOptimize(SC_RayCast(0, at.x, at.y + 4, at.z, w.home.x, w.home.y, w.home.z, 1083));
      const glm::vec3 to = at + 0.3f * glm::normalize(w.home - at);
      benchmark::DoNotOptimize(SC_SphereSlide(0, at.x, at.y, at.z, to.x, at.y, to.z, 2.5f, 1));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Mean seconds per iteration over the budget: a mean of 1.5 ms shows as 0.1.
  state.counters["share_of_15ms_frame"] =
      benchmark::Counter(seconds / static_cast<double>(state.iterations()) / kBudgetSeconds);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
