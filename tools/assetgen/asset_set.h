// The generated files, kept in memory under their paths relative to the
// output folder (e.g. "sounds/step.wav") until they are written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

class AssetSet {
 public:
  // Adds a file; a second file under the same path is a generator bug.
  void add(const std::string& path, Bytes bytes);
  const std::map<std::string, Bytes>& files() const { return files_; }
  // Writes every file below `root`, creating folders; files whose content is
  // already on disk are left untouched. Returns false (with a message) on error.
  bool writeTo(const std::string& root, std::string* error) const;

 private:
  std::map<std::string, Bytes> files_;
};

}  // namespace assetgen
