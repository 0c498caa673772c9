// Driver scripts as tests and benchmarks run them.
#pragma once

#include <sstream>
#include <string>

namespace test_support {

// The script without its shot lines, which only a window run takes. A shot
// takes no frame of its own, so the rest plays the same frames.
inline std::string withoutShots(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at != std::string::npos && line.compare(at, 5, "shot ") == 0) continue;
    out += line + "\n";
  }
  return out;
}

}  // namespace test_support
