// decodeDds on its own, so that the fuzzer spends its time in our DDS parser.
#include "tests/fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto pic = rt::media::decodeDds(fuzz::input(data, size), &error);
  if (!pic) fuzz::checkFailure(error);
  else fuzz::checkPicture(*pic);
  return 0;
}
