// 3D Studio .3ds files through the model loader: our pre-check, then Assimp.
// Other input is left to the .x target.
#include "tests/fuzz/model_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || !((data[0] == 0x4d && data[1] == 0x4d) || (data[0] == 0xc2 && data[1] == 0x3d))) return 0;
  fuzz::loadModel(data, size, "fuzz.3ds");
  return 0;
}
