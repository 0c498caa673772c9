/*
 * Tests a written asset folder in two stages and gathers one line of text per problem. The first
 * stage compares the files on disk with the list of expected names; a difference ends the run
 * there, so the second stage can open files by name without asking whether they exist. The second
 * stage sends models, pictures and sounds to a check for their format. These checks append to one
 * shared Problems list and mostly carry on after a finding, returning early where the data for
 * later tests is absent.
 */
#include "check.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "manifest.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "stb_image.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;
using Problems = std::vector<std::string>;

// A file that cannot be opened gives an empty vector instead of an error; the size and signature
// tests of the callers then report it.
std::vector<std::uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Neither reader checks bounds, so the caller must know that the bytes exist. The bytes 0x22 0x56
// read as 0x5622, which is 22050.
unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
unsigned le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is made unsigned before the shift, because as an int a value of 128 or more would
  // run into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24);
}

// Lists a parent before its children and siblings in stored order, the same order in which nested
// Frame blocks open in a text file.
void preorder(const aiNode* n, std::vector<const aiNode*>& out) {
  out.push_back(n);
  for (unsigned i = 0; i < n->mNumChildren; ++i) preorder(n->mChildren[i], out);
}

// ------------------------------------------------------------ models

void checkXModel(const fs::path& file, const ModelExpectation& e, const fs::path& dir, Problems& p) {
  const std::string name = e.path;
  std::vector<std::uint8_t> bytes = readAll(file);
  std::string text(bytes.begin(), bytes.end());
  // rfind with position 0 can match only at the start, so this is a prefix test. The import is
  // still tried after a mismatch.
  if (text.rfind("xof 0303txt 0032", 0) != 0) p.push_back(name + ": not a text .x file");
  // Frame names in the order the file lists them: the engine's limb numbers.
  std::vector<std::string> frames;
  // The name and the brace must stand on the Frame line itself. "Frame Hand {" gives "Hand", while
  // "FrameTransformMatrix {" does not match, because white space must follow the word Frame.
  std::regex frameRe(R"(^\s*Frame\s+(\S+)\s*\{)");
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    std::smatch m;
    if (std::regex_search(line, m, frameRe)) frames.push_back(m[1]);
    pos = eol == std::string::npos ? text.size() : eol + 1;
  }

  const aiScene* s = aiImportFile(file.string().c_str(), aiProcess_ConvertToLeftHanded | aiProcess_Triangulate);
  if (!s) {
    p.push_back(name + ": import failed: " + aiGetErrorString());
    return;
  }
  std::vector<const aiNode*> nodes;
  preorder(s->mRootNode, nodes);
  std::vector<std::string> nodeNames;
  for (const aiNode* n : nodes) nodeNames.push_back(n->mName.C_Str());
  // Compares count, names and order together. A node added, dropped or moved by the importer would
  // shift the limb numbers after it.
  if (nodeNames != frames)
    p.push_back(name + ": the importer's node order (" + std::to_string(nodes.size()) +
                " nodes) is not the file's frame order (" + std::to_string(frames.size()) + " frames)");
  if (name == "tree elf MELEE.X") {
    const std::pair<std::size_t, const char*> limbs[] = {
        {2, "RightHand"}, {3, "RightHandLeaf"}, {35, "LeftHand"}, {37, "LeftForearm"}};
    // The highest limb looked up is 37, so 38 nodes are needed. The loop below tests the index
    // before it reads, so a shorter list is reported and not overrun.
    if (nodes.size() < 38) p.push_back(name + ": fewer than 38 limbs");
    for (auto [i, want] : limbs)
      if (i >= nodeNames.size() || nodeNames[i] != want)
        p.push_back(name + ": limb " + std::to_string(i) + " is not " + want);
  }
  if (s->mNumMeshes == 0) p.push_back(name + ": no meshes");
  for (unsigned i = 0; i < s->mNumMeshes; ++i)
    if (s->mMeshes[i]->mNumFaces == 0) p.push_back(name + ": an empty mesh");
  for (unsigned i = 0; i < s->mNumMaterials; ++i) {
    aiString tex;
    // A material without a diffuse texture is skipped. Texture names are resolved against the
    // asset folder's root, not the model's own subfolder.
    if (aiGetMaterialTexture(s->mMaterials[i], aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS &&
        !fs::exists(dir / tex.C_Str()))
      p.push_back(name + ": names a texture that is not written: " + tex.C_Str());
  }

  // An expected highest frame of 0 marks a static model, which must carry no animation.
  if (e.highestFrame == 0) {
    if (s->mNumAnimations != 0) p.push_back(name + ": a static model with an animation");
  } else if (s->mNumAnimations != 1) {
    p.push_back(name + ": expected exactly one animation");
  } else {
    const aiAnimation* a = s->mAnimations[0];
    // With no position keys at all these start values survive, so the tests for first and last key
    // below both report the animation.
    double first = 1e18, last = -1;
    for (unsigned c = 0; c < a->mNumChannels; ++c) {
      const aiNodeAnim* ch = a->mChannels[c];
      for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
        first = std::min(first, ch->mPositionKeys[k].mTime);
        last = std::max(last, ch->mPositionKeys[k].mTime);
      }
      // A channel is tied to its node by name alone, so a name outside the node list would move
      // nothing.
      if (std::find(nodeNames.begin(), nodeNames.end(), ch->mNodeName.C_Str()) == nodeNames.end())
        p.push_back(name + ": animation of an unknown node " + ch->mNodeName.C_Str());
    }
    if (first != 0) p.push_back(name + ": the first key is not frame 0");
    if (last != e.highestFrame)
      p.push_back(name + ": last key " + std::to_string(last) + ", expected " + std::to_string(e.highestFrame));
    if (a->mTicksPerSecond <= 0) p.push_back(name + ": no AnimTicksPerSecond");
  }
  // Frees the whole scene, including the nodes that the pointers in nodes refer to, so nothing may
  // use them after this.
  aiReleaseImport(s);
}

void check3ds(const fs::path& file, const std::string& name, const fs::path& dir, Problems& p) {
  const aiScene* s = aiImportFile(file.string().c_str(), aiProcess_ConvertToLeftHanded | aiProcess_Triangulate);
  if (!s) {
    p.push_back(name + ": import failed: " + aiGetErrorString());
    return;
  }
  // Upright after the node transforms: taller (y) than deep (z), standing on y 0.
  aiVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  // A std::function, because the lambda has to call itself. Each node's matrix is multiplied onto
  // its parent's, so vertices are measured where the whole chain of transforms puts them.
  std::function<void(const aiNode*, aiMatrix4x4)> walk = [&](const aiNode* n, aiMatrix4x4 parent) {
    aiMatrix4x4 g = parent * n->mTransformation;
    for (unsigned i = 0; i < n->mNumMeshes; ++i) {
      const aiMesh* m = s->mMeshes[n->mMeshes[i]];
      for (unsigned v = 0; v < m->mNumVertices; ++v) {
        aiVector3D q = g * m->mVertices[v];
        lo.x = std::min(lo.x, q.x), lo.y = std::min(lo.y, q.y), lo.z = std::min(lo.z, q.z);
        hi.x = std::max(hi.x, q.x), hi.y = std::max(hi.y, q.y), hi.z = std::max(hi.z, q.z);
      }
    }
    for (unsigned i = 0; i < n->mNumChildren; ++i) walk(n->mChildren[i], g);
  };
  walk(s->mRootNode, aiMatrix4x4());
  // A figure 10 high and 3 deep passes, as 10 is at least 6; the same figure lying down, 3 high
  // and 10 deep, fails. With no vertices lo.y stays at 1e9 and is reported too.
  if (std::fabs(lo.y) > 1e-3f || hi.y - lo.y < 2 * (hi.z - lo.z))
    p.push_back(name + ": does not stand upright on y = 0 after import");
  for (unsigned i = 0; i < s->mNumMaterials; ++i) {
    aiString tex;
    if (aiGetMaterialTexture(s->mMaterials[i], aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS &&
        !fs::exists(dir / tex.C_Str()))
      p.push_back(name + ": names a texture that is not written: " + tex.C_Str());
  }
  aiReleaseImport(s);
}

// ------------------------------------------------------------ pictures

void checkDds(const std::vector<std::uint8_t>& b, const PictureExpectation& e, Problems& p) {
  const std::string name = e.path;
  // 128 bytes are the 4-byte signature plus the 124-byte header. The size is tested first, so the
  // header reads below stay inside the data.
  if (b.size() < 128 || std::memcmp(b.data(), "DDS ", 4) != 0 || le32(b, 4) != 124) {
    p.push_back(name + ": not a DDS file");
    return;
  }
  unsigned h = le32(b, 12), w = le32(b, 16), pfFlags = le32(b, 80);
  std::size_t expected;
  if (pfFlags & 0x4) {
    if (std::memcmp(b.data() + 84, "DXT1", 4) != 0) p.push_back(name + ": unexpected compression");
    // DXT1 stores 8 bytes per 4 x 4 block, and partial blocks count as whole ones: 10 x 6 pixels
    // make 3 x 2 blocks, or 48 bytes.
    expected = std::size_t((w + 3) / 4) * ((h + 3) / 4) * 8;
  } else {
    if (le32(b, 88) != 32 || le32(b, 92) != 0x00FF0000 || le32(b, 104) != 0xFF000000)
      p.push_back(name + ": not A8R8G8B8");
    expected = std::size_t(w) * h * 4;
  }
  // The match is exact, so a file that also held smaller mip levels would be reported.
  if (b.size() != 128 + expected) p.push_back(name + ": data size does not match its header");
  // An expected width or height of 0 accepts any value.
  if ((e.width && int(w) != e.width) || (e.height && int(h) != e.height)) p.push_back(name + ": wrong size");
}

void checkPicture(const fs::path& file, const PictureExpectation& e, Problems& p) {
  const std::string name = e.path;
  std::vector<std::uint8_t> b = readAll(file);
  // stb_image has no DDS reader, so these files go to the header check instead.
  if (name.size() > 4 && name.substr(name.size() - 4) == ".dds") return checkDds(b, e, p);
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives RGBA whatever the file holds, which is why pixels are read at 4 *
  // i below.
  unsigned char* px = stbi_load_from_memory(b.data(), int(b.size()), &w, &h, &n, 4);
  if (!px) {
    p.push_back(name + ": does not load: " + stbi_failure_reason());
    return;
  }
  // Pure magenta is the colour key: in a .bmp it must be exactly where the
  // picture is meant to be see-through, and nowhere else.
  if (name.size() > 4 && name.substr(name.size() - 4) == ".bmp" && name != "map.bmp") {
    bool keyed = false;
    // One magenta pixel settles the question, so the scan stops there.
    for (int i = 0; i < w * h && !keyed; ++i)
      keyed = px[4 * i] == 255 && px[4 * i + 1] == 0 && px[4 * i + 2] == 255;
    static const std::set<std::string> seeThrough = {
        "Menu/loading.bmp", "minimapframe.bmp", "mapMarker.bmp", "flame.bmp", "rustysword.bmp", "rustydagger.bmp",
        "rustyshield.bmp", "note.bmp", "lantern.bmp", "medsword.bmp", "sharpdagger.bmp"};
    if (keyed != bool(seeThrough.count(name)))
      p.push_back(name + (keyed ? ": has colour-key magenta" : ": has no colour-key magenta to be see-through"));
  }
  stbi_image_free(px);
  if ((e.width && w != e.width) || (e.height && h != e.height))
    p.push_back(name + ": is " + std::to_string(w) + " x " + std::to_string(h));
  // The 54 header bytes and 256 palette entries of 4 bytes make 1078. Entry 200 starts at byte
  // 854, and its first byte must be 200, as in a plain grey ramp.
  if (name == "map.bmp" && (b.size() < 1078 || le16(b, 28) != 8 || le32(b, 46) != 256 || b[54 + 4 * 200] != 200))
    p.push_back(name + ": not an 8-bit grey palettised BMP");
}

// ------------------------------------------------------------ sounds

void checkSound(const fs::path& file, const SoundExpectation& e, Problems& p) {
  const std::string name = e.path;
  std::vector<std::uint8_t> b = readAll(file);
  // Expects the plain 44-byte header with "data" at byte 36, so a file with another chunk before
  // the samples is reported.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 ||
      le16(b, 20) != 1 || le16(b, 22) != 1 || le32(b, 24) != 22050 || le16(b, 34) != 16 ||
      std::memcmp(b.data() + 36, "data", 4) != 0) {
    p.push_back(name + ": not 22050 Hz 16-bit mono PCM");
    return;
  }
  std::size_t bytes = le32(b, 40);
  if (bytes + 44 != b.size()) p.push_back(name + ": data length does not match the file");
  // 22050 samples of 2 bytes make 44100 bytes a second; 17000 bytes last about 0.39 s.
  double seconds = bytes / 44100.0;
  if (seconds < e.minSeconds || seconds > e.maxSeconds)
    p.push_back(name + ": lasts " + std::to_string(seconds) + " s");
  // The cast to int16_t brings back the sign: 0xFFFF becomes -1 and not 65535.
  auto sample = [&](std::size_t i) { return std::int16_t(le16(b, 44 + 2 * i)) / 32768.0; };
  std::size_t n = bytes / 2;
  if (name == "sounds/step.wav") {
    // The game loops bytes 0 to 17000: one footfall from silence to silence.
    if (bytes < 17000 || std::fabs(sample(0)) > 0.01 || std::fabs(sample(8499)) > 0.01)
      p.push_back(name + ": bytes 0-17000 do not loop quietly");
  }
  if (name == "sounds/ambience/forest.wav" || name == "sounds/Spells/flameweaponLoop.wav") {
    // Looped whole: the last sample leads smoothly into the first.
    double jump = std::fabs(sample(n - 1) - sample(0)), step = 0;
    for (std::size_t i = 1; i < n; ++i) step = std::max(step, std::fabs(sample(i) - sample(i - 1)));
    // The largest step inside the sound is the measure, so a rough sound may have a larger jump at
    // its seam than a smooth one.
    if (jump > step) p.push_back(name + ": audible seam where it loops");
  }
  if (name == "sounds/sword swings/flameweapon.wav") {
    double before = 0, after = 0;
    // Sample 4500 begins at byte 9000. The conditional on the left picks which of the two peaks is
    // updated.
    for (std::size_t i = 0; i < n; ++i) (i < 4500 ? before : after) = std::max(i < 4500 ? before : after, std::fabs(sample(i)));
    if (after < 4 * before) p.push_back(name + ": the burst does not come after byte 9000");
  }
}

}  // namespace

std::vector<std::string> checkAssets(const std::string& assetsDir) {
  Problems p;
  fs::path dir(assetsDir);
  std::set<std::string> expected;
  for (const std::string& f : expectedFiles()) {
    expected.insert(f);
    if (!fs::is_regular_file(dir / f)) p.push_back(f + ": missing");
  }
  // Counts distinct names, so a name listed twice lowers the total and shows up here.
  if (expected.size() != 125) p.push_back("the list of expected files holds " + std::to_string(expected.size()));
  std::error_code ec;
  // With the error_code a folder that cannot be opened skips the loop instead of throwing.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) {
      // generic_string gives forward slashes on Windows too, as the expected names use.
      std::string rel = fs::relative(it->path(), dir).generic_string();
      if (!expected.count(rel)) p.push_back(rel + ": not a file the game reads");
    }
  if (!p.empty()) return p;

  for (const ModelExpectation& m : expectedModels()) {
    std::string path = m.path;
    if (path.size() > 4 && path.substr(path.size() - 4) == ".3DS") check3ds(dir / path, path, dir, p);
    else checkXModel(dir / path, m, dir, p);
  }
  for (const PictureExpectation& e : expectedPictures()) checkPicture(dir / e.path, e, p);
  for (const SoundExpectation& e : expectedSounds()) checkSound(dir / e.path, e, p);
  return p;
}

}  // namespace assetgen
