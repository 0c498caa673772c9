// decodeWav: the chunk walk and the format checks.
#include "tests/fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto wave = rt::media::decodeWav(fuzz::input(data, size), &error);
  if (!wave) {
    fuzz::checkFailure(error);
    return 0;
  }
  fuzz::require(wave->channels == 1 || wave->channels == 2);
  fuzz::require(wave->bitsPerSample == 8 || wave->bitsPerSample == 16);
  fuzz::require(wave->sampleRate > 0);
  // The samples are taken out of the input, so they can never outnumber its bytes; a data chunk
  // claiming a greater length than the file holds must not enlarge pcm.
  fuzz::require(wave->pcm.size() <= size);
  fuzz::require(wave->durationMs() >= 0);
  return 0;
}
