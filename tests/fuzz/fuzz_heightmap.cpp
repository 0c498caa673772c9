// decodeHeightMap: our BMP parser.
#include "tests/fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto map = rt::media::decodeHeightMap(fuzz::input(data, size), &error);
  if (!map) {
    fuzz::checkFailure(error);
    return 0;
  }
  fuzz::require(map->width > 0 && map->height > 0);
  fuzz::require(map->values.size() == std::size_t(map->width) * std::size_t(map->height));
  // Comes last since back() needs a non-empty vector, which the checks above it establish. The far
  // corner must be the last value: in a 3 by 2 map, at(2, 1) is values[5].
  fuzz::require(map->at(map->width - 1, map->height - 1) == map->values.back());
  return 0;
}
