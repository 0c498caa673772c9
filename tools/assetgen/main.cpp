// assetgen: writes the stand-in assets the game reads into a folder, then
// reads them back to check them.
//
//   assetgen <Assets folder>          generate, write and check
//   assetgen --check <Assets folder>  only check
#include <cstdio>
#include <cstring>
#include <exception>

#include "check.h"
#include "generators.h"

int main(int argc, char** argv) {
  bool checkOnly = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (!(argc == 2 || checkOnly)) {
    std::fprintf(stderr, "usage: assetgen [--check] <Assets folder>\n");
    return 2;
  }
  const char* dir = argv[argc - 1];
  try {
    if (!checkOnly) {
      std::string error;
      if (!assetgen::generateAll().writeTo(dir, &error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
      }
    }
    auto problems = assetgen::checkAssets(dir);
    for (const auto& p : problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
}
