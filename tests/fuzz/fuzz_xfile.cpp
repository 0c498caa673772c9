// DirectX .x files through the model loader: our pre-check, then Assimp on
// the text it writes. Other input is left to the .3ds target.
#include <cstring>

#include "tests/fuzz/model_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || std::memcmp(data, "xof ", 4) != 0) return 0;
  fuzz::loadModel(data, size, "fuzz.x");
  return 0;
}
