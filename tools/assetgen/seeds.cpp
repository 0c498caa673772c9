#include "seeds.h"

#include "generators.h"
#include "tds.h"
#include "xfile.h"

namespace assetgen {
namespace {

// Larger files would be cut by the fuzzers' input limit, which keeps each run short.
constexpr std::size_t kMaxSeedBytes = 16 * 1024;

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A body with an arm and a hand, the arm swinging over three keys: a small
// file that still has every part the loader reads (frames in a tree, meshes,
// a textured material, an animation set).
Model swingingFigure() {
  Model m;
  m.name = "figure";
  const std::vector<Material> skin{colourMaterial("Skin", 200, 150, 120, "skin.bmp")};
  const int body = m.addLimb("Body", -1, Mat4::identity(), box({-1, 0, -1}, {1, 3, 1}), skin);
  const int arm = m.addLimb("Arm", body, Mat4::translation({1, 2.5, 0}), box({0, -0.3, -0.3}, {2, 0.3, 0.3}), skin);
  m.addLimb("Hand", arm, Mat4::translation({2, 0, 0}), box({0, -0.2, -0.2}, {0.5, 0.2, 0.2}),
            {colourMaterial("Glove", 90, 60, 30)});
  Animation swing;
  swing.times = {0, 10, 20};
  Track track;
  track.limb = arm;
  for (double degrees : {0.0, 45.0, 90.0}) track.keys.push_back(Mat4::translation({1, 2.5, 0}) * Mat4::rotationY(degrees));
  swing.tracks.push_back(track);
  m.animation = swing;
  return m;
}

}  // namespace

AssetSet fuzzSeeds() {
  AssetSet props;
  addPropModels(props);
  AssetSet seeds;
  for (const auto& [path, bytes] : props.files()) {
    if (bytes.size() > kMaxSeedBytes || path.find('/') != std::string::npos) continue;
    if (endsWith(path, ".x") || endsWith(path, ".X")) seeds.add("xfile/" + path, bytes);
    else if (endsWith(path, ".3DS")) seeds.add("3ds/" + path, bytes);
  }
  seeds.add("xfile/swinging figure.x", writeXFile(swingingFigure()));
  seeds.add("3ds/box.3ds", write3ds("Box", box({-1, 0, -1}, {1, 2, 1}), colourMaterial("Crate", 160, 110, 60, "crate.bmp")));
  return seeds;
}

}  // namespace assetgen
