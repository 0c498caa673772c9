// assetgen: writes the stand-in assets the game reads into a folder, then
// reads them back to check them.
//
//   assetgen <Assets folder>          generate, write and check
//   assetgen --check <Assets folder>  only check
//   assetgen --seeds <folder>         write the model fuzzers' seeds
#include <cstdio>
#include <cstring>
#include <exception>

#include "check.h"
#include "generators.h"
#include "seeds.h"

int main(int argc, char** argv) {
  const bool checkOnly = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  const bool seeds = argc == 3 && std::strcmp(argv[1], "--seeds") == 0;
  if (!(argc == 2 || checkOnly || seeds)) {
    std::fprintf(stderr, "usage: assetgen [--check | --seeds] <folder>\n");
    return 2;
  }
  const char* dir = argv[argc - 1];
  try {
    if (seeds) {
      std::string error;
      if (assetgen::fuzzSeeds().writeTo(dir, &error)) return 0;
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      return 1;
    }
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
