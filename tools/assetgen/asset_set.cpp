/*
 * Collects generated files in a map keyed by relative path, then writes them below a root folder
 * in path order. The first failure ends the run with its message, and files already written stay
 * on disk.
 */
#include "asset_set.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {

void AssetSet::add(const std::string& path, Bytes bytes) {
  if (!files_.emplace(path, std::move(bytes)).second)
    throw std::logic_error("asset written twice: " + path);
}

// The size is compared first, so contents are read only when they could match. A missing file sets
// ec and counts as different, which makes writeTo create it.
static bool sameContent(const std::filesystem::path& file, const Bytes& bytes) {
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) != bytes.size() || ec) return false;
  std::ifstream in(file, std::ios::binary);
  Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return old == bytes;
}

bool AssetSet::writeTo(const std::string& root, std::string* error) const {
  namespace fs = std::filesystem;
  for (const auto& [rel, bytes] : files_) {
    fs::path file = fs::path(root) / rel;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      *error = "cannot create folder " + file.parent_path().string() + ": " + ec.message();
      return false;
    }
    if (sameContent(file, bytes)) continue;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      *error = "cannot write " + file.string();
      return false;
    }
  }
  return true;
}

}  // namespace assetgen
