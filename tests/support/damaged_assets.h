// A copy of an asset folder whose files can be damaged one at a time, for
// tests that load the assets through the engine or run the whole game on them.
//
//   test_support::DamagedAssets copy(buildDir / "Assets", scratch / "Assets");
//   copy.damage("Menu/background.bmp", test_support::Damage::Truncated);
//   ... load from copy.root() ...
//   copy.repair("Menu/background.bmp");
//
// Every file of the copy is a link to the original until it is damaged, so a
// copy costs little and the originals are never touched.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

enum class Damage {
  Truncated,  // cut to a third of its length
  Garbled,    // a few bytes overwritten, half of them where the headers are
  Missing,    // not there at all
};

inline const char* damageName(Damage d) {
  switch (d) {
    case Damage::Truncated: return "truncated";
    case Damage::Garbled: return "garbled";
    case Damage::Missing: return "missing";
  }
  return "?";
}

inline std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 3);
  return bytes;
}

// Overwrites a few bytes (8, and one more per 20 KB), half of them in the
// first 512 bytes, where sizes and counts live: single bytes, loud values and
// whole 32-bit fields. The first four bytes (the magic of most formats) stay,
// so that the readers go on into what is damaged. The same seed damages the
// same bytes.
inline std::vector<std::uint8_t> garbled(std::vector<std::uint8_t> bytes, std::uint32_t seed) {
  constexpr std::size_t kKept = 4;
  if (bytes.size() <= kKept) return {};
  std::mt19937 rng(seed);
  static constexpr std::uint8_t kLoud[] = {0x00, 0xff, 0x7f, 0x80, 0x01, 0xfe};
  const std::size_t edits = 8 + bytes.size() / 20000;
  for (std::size_t e = 0; e < edits; ++e) {
    const std::size_t end = (e % 2 == 0) ? std::min<std::size_t>(bytes.size(), 512) : bytes.size();
    const std::size_t at = kKept + rng() % (end - kKept);
    switch (rng() % 3) {
      case 0: bytes[at] = static_cast<std::uint8_t>(rng()); break;
      case 1: bytes[at] = kLoud[rng() % std::size(kLoud)]; break;
      case 2:
        for (std::size_t k = at; k < std::min(bytes.size(), at + 4); ++k) bytes[k] = (rng() & 1) ? 0xff : 0x7f;
        break;
    }
  }
  return bytes;
}

class DamagedAssets {
 public:
  // Makes `copy` anew: its folders, and a link to every file of `original`.
  DamagedAssets(std::filesystem::path original, std::filesystem::path copy)
      : original_(std::filesystem::absolute(original)), root_(std::move(copy)) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(original_)) throw std::runtime_error("no asset folder " + original_.string());
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(original_)) {
      const fs::path relative = fs::relative(e.path(), original_);
      if (e.is_directory()) {
        fs::create_directories(root_ / relative);
      } else {
        fs::create_symlink(e.path(), root_ / relative);
        files_.push_back(relative.generic_string());
      }
    }
    std::sort(files_.begin(), files_.end());
  }
  ~DamagedAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DamagedAssets(const DamagedAssets&) = delete;
  DamagedAssets& operator=(const DamagedAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Every file, relative to the folder, with '/' between folders; sorted.
  const std::vector<std::string>& files() const { return files_; }
  std::filesystem::path path(const std::string& file) const { return root_ / file; }

  // Replaces one file with a damaged copy of the original, or removes it.
  void damage(const std::string& file, Damage how, std::uint32_t seed = 1) {
    namespace fs = std::filesystem;
    fs::remove(root_ / file);
    if (how == Damage::Missing) return;
    std::ifstream in(original_ / file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes = how == Damage::Truncated ? truncated(std::move(bytes)) : garbled(std::move(bytes), seed);
    std::ofstream(root_ / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Puts the link to the original back.
  void repair(const std::string& file) {
    std::filesystem::remove(root_ / file);
    std::filesystem::create_symlink(original_ / file, root_ / file);
  }

 private:
  std::filesystem::path original_;
  std::filesystem::path root_;
  std::vector<std::string> files_;
};

}  // namespace test_support
