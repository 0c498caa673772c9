// The stand-in asset set loaded through the engine with each file in turn
// truncated, garbled or missing. Every load either makes its resource or shows
// one Runtime Error naming the file and makes nothing; a file cut short never
// loads. (In the asan build this also shows that no damage reaches a
// sanitizer.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"
#include "tests/support/damaged_assets.h"
#include "tests/support/grey_bmp.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::Damage;

const fs::path kAssets = fs::path(VALDREN_BUILD_DIR) / "Assets";

enum class Kind { Model, Picture, Sound, HeightMap };

Kind kindOf(const std::string& file) {
  if (file == "map.bmp") return Kind::HeightMap;
  const std::string ext = fs::path(file).extension().string();
  if (ext == ".x" || ext == ".X" || ext == ".3DS") return Kind::Model;
  if (ext == ".wav") return Kind::Sound;
  return Kind::Picture;
}

constexpr int kNumber = 7;

// Loads the file the way the game does for its kind; whether it made the resource.
bool load(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::Model:
      LoadObject(path, kNumber);
      return ObjectExist(kNumber) == 1;
    case Kind::Picture:
      SetImageColorKey(255, 0, 255);
      LoadImage(path, kNumber);
      return rt::engine().images.contains(kNumber);
    case Kind::Sound:
      LoadSound(path, kNumber);
      return rt::engine().sounds.contains(kNumber);
    case Kind::HeightMap:
      SetupTerrain();
      MakeObjectTerrain(kNumber);
      SetTerrainHeightmap(kNumber, path);
      SetTerrainScale(kNumber, 3, 0.6f, 3);
      BuildTerrain(kNumber);
      return ObjectExist(kNumber) == 1;
  }
  return false;
}

std::string writeFile(const std::string& name, const test_support::Bytes& bytes) {
  const std::string path = test_support::tempFile(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

test_support::Bytes bytesOf(const std::string& s) { return test_support::Bytes(s.begin(), s.end()); }

// A second of 16-bit mono sound at 22050 Hz.
test_support::Bytes oneSecondWav() {
  test_support::Bytes b(44 + 44100, 0);
  const std::string head = "RIFF....WAVEfmt ";
  std::copy(head.begin(), head.end(), b.begin());
  test_support::put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  test_support::put32(b, 16, 16);
  test_support::put16(b, 20, 1);
  test_support::put16(b, 22, 1);
  test_support::put32(b, 24, 22050);
  test_support::put32(b, 28, 44100);
  test_support::put16(b, 32, 2);
  test_support::put16(b, 34, 16);
  const std::string data = "data";
  std::copy(data.begin(), data.end(), b.begin() + 36);
  test_support::put32(b, 40, 44100);
  return b;
}

// Through each of the engine's loads, a file cut to a third is a Runtime Error
// naming it, and the number stays empty: no picture drawn partly black, no
// sound that ends early, no object or terrain from part of a file. A picture
// number that held a picture is left empty too.
TEST(DamagedAssets, AFileCutShortIsARuntimeErrorNamingItInEveryLoad) {
  const std::string model =
      "xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,"
      "0.0,0.0,0.0,1.0;; }\n Mesh { 3; 0.0;0.0;0.0;, 0.0;0.0;1.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n}\n";
  struct Case {
    const char* name;
    Kind kind;
    test_support::Bytes whole;
  };
  const Case cases[] = {
      {"cut picture.bmp", Kind::Picture, test_support::greyBmp(64, 48, test_support::Bytes(64 * 48, 120))},
      {"cut sound.wav", Kind::Sound, oneSecondWav()},
      {"cut model.x", Kind::Model, bytesOf(model)},
      {"cut map.bmp", Kind::HeightMap, test_support::greyBmp(32, 32, test_support::Bytes(32 * 32, 9), 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = writeFile(std::string("whole ") + c.name, c.whole);
    const std::string cut = writeFile(c.name, test_support::truncated(c.whole));
    rt::startEngine();
    rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
    ASSERT_TRUE(load(c.kind, whole));
    // Pictures replace what the number held; the other loads need a free number.
    if (c.kind != Kind::Picture) {
      rt::stopEngine();
      rt::startEngine();
      rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
    }
    EXPECT_FALSE(load(c.kind, cut));
    const std::vector<std::string> reported = rt::engine().reported;
    rt::stopEngine();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].rfind("Runtime Error", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find(cut), std::string::npos) << reported[0];
    std::filesystem::remove(whole);
    std::filesystem::remove(cut);
  }
}

TEST(DamagedAssets, EachFileTruncatedGarbledOrMissingLoadsOrIsARuntimeErrorNamingIt) {
  if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no stand-in assets in " << kAssets << " (build the assets target)";
  test_support::DamagedAssets copy(kAssets, test_support::tempFile("damaged-assets"));
  std::set<Kind> kinds;
  std::uint32_t seed = 0;
  for (const std::string& file : copy.files()) {
    const Kind kind = kindOf(file);
    kinds.insert(kind);
    // The game's own way of naming its files.
    const std::string path = copy.root().string() + "//" + file;
    for (Damage how : {Damage::Truncated, Damage::Garbled, Damage::Missing}) {
      SCOPED_TRACE(file + ", " + test_support::damageName(how));
      copy.damage(file, how, ++seed);
      rt::startEngine();
      rt::setErrorHandler([](rt::ErrorKind, const std::string&) {});
      const bool made = load(kind, path);
      const std::vector<std::string> reported = rt::engine().reported;
      rt::stopEngine();
      copy.repair(file);

      if (how != Damage::Garbled) {
        EXPECT_FALSE(made) << "a file cut short or missing was used";
      }
      if (made) {
        for (const std::string& message : reported) ADD_FAILURE() << "loaded, yet: " << message;
        continue;
      }
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported[0].rfind("Runtime Error", 0), 0u) << reported[0];
      EXPECT_NE(reported[0].find(path), std::string::npos) << reported[0];
    }
  }
  // Every model, picture and sound, and the height map.
  EXPECT_EQ(kinds.size(), 4u);
}

}  // namespace
