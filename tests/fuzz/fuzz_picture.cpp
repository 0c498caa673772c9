// decodePicture: stb's formats and DDS, chosen by content; then the colour key.
#include "tests/fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto pic = rt::media::decodePicture(fuzz::input(data, size), &error);
  if (!pic) {
    fuzz::checkFailure(error);
    return 0;
  }
  fuzz::checkPicture(*pic);
  rt::media::applyColorKey(*pic, 255, 0, 255);
  return 0;
}
