// RIFF/WAVE reader for plain PCM sounds.
#include <climits>

#include "runtime/media/bytes.h"
#include "runtime/media/media.h"

namespace rt::media {
namespace {

using detail::fail;
using detail::fits;
using detail::le16;
using detail::le32;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xfffe;
constexpr std::uint32_t kSizeUnknown = 0xffffffff;

// KSDATAFORMAT_SUBTYPE_PCM: the format code 1 followed by the fixed GUID tail.
constexpr std::uint8_t kPcmSubformat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t sampleRate = 0;
  int bits = 0;
};

std::optional<Format> readFormat(std::span<const std::uint8_t> chunk, std::string* error) {
  if (chunk.size() < 16) return fail<Format>(error, "WAV: \"fmt \" chunk is too short");
  Format f;
  f.tag = le16(chunk, 0);
  f.channels = le16(chunk, 2);
  f.sampleRate = le32(chunk, 4);
  f.bits = le16(chunk, 14);
  if (f.tag == kFormatExtensible) {
    if (chunk.size() < 40) return fail<Format>(error, "WAV: extensible \"fmt \" chunk is too short");
    for (std::size_t i = 0; i < 16; ++i)
      if (chunk[24 + i] != kPcmSubformat[i]) return fail<Format>(error, "WAV: extensible format is not PCM");
  } else if (f.tag != kFormatPcm) {
    return fail<Format>(error, "WAV: not PCM (format tag " + std::to_string(f.tag) + ")");
  }
  if (f.channels != 1 && f.channels != 2)
    return fail<Format>(error, "WAV: " + std::to_string(f.channels) + " channels (only mono and stereo)");
  if (f.bits != 8 && f.bits != 16)
    return fail<Format>(error, "WAV: " + std::to_string(f.bits) + " bits per sample (only 8 and 16)");
  if (f.sampleRate == 0 || f.sampleRate > INT_MAX) return fail<Format>(error, "WAV: bad sample rate");
  // Block align and byte rate follow from the fields above; they are not read.
  return f;
}

}  // namespace

double Wave::durationMs(std::size_t bytes) const {
  const double perSecond = static_cast<double>(frameBytes()) * sampleRate;
  if (perSecond <= 0) return 0;
  return static_cast<double>(bytes) / perSecond * 1000.0;
}

std::optional<Wave> decodeWav(std::span<const std::uint8_t> bytes, std::string* error) {
  if (!detail::tagIs(bytes, 0, "RIFF") || !detail::tagIs(bytes, 8, "WAVE"))
    return fail<Wave>(error, "WAV: not a RIFF/WAVE file");

  std::optional<Format> format;
  std::optional<std::span<const std::uint8_t>> data;
  // The RIFF size field is ignored: writers that stream often leave it 0 or
  // wrong, and the chunks themselves say how far they go.
  std::size_t at = 12;
  while (fits(bytes.size(), at, 8) && !(format && data)) {
    const std::uint32_t size = le32(bytes, at + 4);
    const std::size_t body = at + 8;
    const bool isFormat = detail::tagIs(bytes, at, "fmt ");
    const bool isData = detail::tagIs(bytes, at, "data");
    if (isData && !data && size == kSizeUnknown) {
      // A writer that streams and cannot seek back leaves the size at this:
      // the data runs to the end of the file.
      data = bytes.subspan(body);
      break;
    }
    if (!fits(bytes.size(), body, size)) {
      // A cut-short file: playing what is there would end the sound early.
      if (isData && !data) return fail<Wave>(error, "WAV: the file ends before the sound data its header declares");
      if (isFormat && !format) return fail<Wave>(error, "WAV: \"fmt \" chunk is cut short");
      break;  // nothing can follow a chunk that runs past the end
    }
    const auto chunk = bytes.subspan(body, size);
    if (isFormat && !format) {
      format = readFormat(chunk, error);
      if (!format) return std::nullopt;
    } else if (isData && !data) {
      data = chunk;
    }
    // Chunks are padded to an even length; the pad byte may be missing at the very end.
    at = body + size + (size & 1u);
  }

  if (!format) return fail<Wave>(error, "WAV: no \"fmt \" chunk");
  if (!data) return fail<Wave>(error, "WAV: no \"data\" chunk");
  Wave w;
  w.channels = format->channels;
  w.sampleRate = static_cast<int>(format->sampleRate);
  w.bitsPerSample = format->bits;
  w.pcm.assign(data->begin(), data->end());
  return w;
}

}  // namespace rt::media
