// The terrain plug-in: one height-map terrain per number, built as the object
// of the same number.
#include "engine/terrain.h"
#include "runtime/core/engine_state.h"
#include "runtime/terrain/terrain_system.h"

using namespace rt;

namespace rt {

TerrainSystem& terrainSystem(Engine& e) {
  if (!e.terrain) e.terrain = std::make_shared<TerrainSystem>();
  return *e.terrain;
}

}  // namespace rt

namespace {

constexpr int kMaxTerrainSide = 2048;

// The terrain made under this number, or nullptr (the code is recorded).
TerrainState* findTerrain(int terrain) {
  TerrainSystem& ts = terrainSystem(engine());
  auto it = ts.terrains.find(terrain);
  if (it == ts.terrains.end()) {
    recordError(ErrorCode::NoSuchObject);
    return nullptr;
  }
  return &it->second;
}

// Settings given after the build reach the renderer through the object.
void refreshLook(int terrain, const TerrainState& t) {
  Object* o = engine().objects.find(terrain);
  if (!o || o->kind != ObjectKind::Terrain) return;
  o->terrain.baseImage = t.baseImage;
  o->terrain.detailImage = t.detailImage;
  o->terrain.lightDirection = t.lightDirection;
  o->terrain.lightColour = t.lightColour;
  o->terrain.lightFactor = t.lightFactor;
}

// The height map a terrain is built from, or nothing and the reason.
std::optional<media::HeightMap> readHeightMap(const std::string& file, std::string& why) {
  if (file.empty()) {
    why = "no height map was given";
    return std::nullopt;
  }
  const auto bytes = media::readFile(file);
  if (!bytes) {
    why = "cannot open the file";
    return std::nullopt;
  }
  std::optional<media::HeightMap> map = media::decodeHeightMap(*bytes, &why);
  if (!map) return std::nullopt;
  if (map->width < 2 || map->height < 2) {
    why = "a terrain needs at least 2 x 2 pixels";
    return std::nullopt;
  }
  // The mesh and its collision copy take about 200 bytes a pixel.
  if (map->width > kMaxTerrainSide || map->height > kMaxTerrainSide) {
    why = "a terrain may have at most " + std::to_string(kMaxTerrainSide) + " pixels on a side";
    return std::nullopt;
  }
  return map;
}

}  // namespace

void SetupTerrain() { terrainSystem(engine()).started = true; }

void MakeObjectTerrain(int terrain) {
  TerrainSystem& ts = terrainSystem(engine());
  if (!NumberTable<Object>::inRange(terrain)) {
    recordError(ErrorCode::NumberOutOfRange);
    return;
  }
  if (!ts.terrains.emplace(terrain, TerrainState{}).second) recordError(ErrorCode::NumberInUse);
}

void SetTerrainHeightmap(int terrain, const std::string& file) {
  if (TerrainState* t = findTerrain(terrain)) t->heightmapFile = file;
}

void SetTerrainScale(int terrain, float sx, float sy, float sz) {
  TerrainState* t = findTerrain(terrain);
  if (!t) return;
  // The grid's spacing divides every height query: it must be positive.
  if (!(sx > 0 && sz > 0)) {
    recordError(ErrorCode::BadArgument);
    return;
  }
  t->scale = {sx, sy, sz};
}

void SetTerrainLight(int terrain, float dx, float dy, float dz, float r, float g, float b, float factor) {
  TerrainState* t = findTerrain(terrain);
  if (!t) return;
  t->lightDirection = {dx, dy, dz};
  t->lightColour = {r, g, b};
  t->lightFactor = factor;
  refreshLook(terrain, *t);
}

void SetTerrainTexture(int terrain, int baseImage, int detailImage) {
  TerrainState* t = findTerrain(terrain);
  if (!t) return;
  t->baseImage = baseImage;
  t->detailImage = detailImage;
  refreshLook(terrain, *t);
}

void BuildTerrain(int terrain) {
  Engine& e = engine();
  TerrainState* t = findTerrain(terrain);
  if (!t) return;
  // Like every object maker: a number in use keeps what it has.
  if (e.objects.contains(terrain)) {
    recordError(ErrorCode::NumberInUse);
    return;
  }
  std::string why;
  const std::optional<media::HeightMap> map = readHeightMap(t->heightmapFile, why);
  if (!map) {
    runtimeError("cannot build terrain " + std::to_string(terrain) + " from \"" + t->heightmapFile + "\" (" + why + ")");
    return;
  }
  std::shared_ptr<Model> model = buildTerrainGrid(*t, *map);
  Object& o = *e.objects.create(terrain);
  o.kind = ObjectKind::Terrain;
  o.limbRemoved.assign(model->limbs.size(), false);
  o.model = std::move(model);
  refreshLook(terrain, *t);
}

// Nothing is left to do here: the window renderer culls the terrain's chunks
// against each frame's own camera as it draws, and headless nothing is drawn.
void UpdateTerrain() {}

float GetTerrainGroundHeight(int terrain, float x, float z) {
  const TerrainState* t = findTerrain(terrain);
  return t ? t->groundHeight(x, z) : 0;
}
