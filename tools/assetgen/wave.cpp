/*
 * Builds sounds as lists of floating-point samples and packs them into WAV bytes. A signal starts
 * as a tone, noise or silence, is then shaped in place by filters, envelopes and fades, and can be
 * layered with others by mixing. Levels may pass 1 on the way, since clipping waits until
 * encoding. Noise comes from seeded generators, so the same arguments give the same samples.
 */
#include "wave.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

void put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, unsigned v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i]));
}

// Maps a cut-off to the share of the gap to the input that a filter closes per sample: 1000 Hz
// gives 1 - exp(-0.285), about 0.25. A positive cut-off keeps it between 0 and 1, so the filters
// can't run away.
double onePoleCoefficient(double cutoff) {
  return 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
}

}  // namespace

int samplesFor(double seconds) { return int(std::lround(seconds * kSampleRate)); }

Bytes encodeWav(const Signal& s) {
  unsigned dataBytes = unsigned(s.size() * 2);
  Bytes b;
  tag(b, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and 8
  // for the data header make 36.
  put32(b, 36 + dataBytes);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, kSampleRate);
  put32(b, kSampleRate * 2);
  put16(b, 2);
  put16(b, 16);
  tag(b, "data");
  put32(b, dataBytes);
  for (double v : s) {
    // Clamping comes before the narrowing to 16 bits, where a loud sample would otherwise wrap
    // round to the opposite sign.
    long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    put16(b, unsigned(std::int16_t(q)) & 0xFFFF);
  }
  return b;
}

Signal silence(double seconds) { return Signal(std::size_t(samplesFor(seconds)), 0.0); }

Signal tone(double seconds, double f0, double f1, int shape) {
  Signal s(std::size_t(samplesFor(seconds)));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / double(std::max<std::size_t>(1, s.size() - 1));
    // f0 must not be zero and both frequencies need the same sign. A glide from 400 to 100 Hz
    // passes 200 Hz halfway.
    double f = f0 * std::pow(f1 / f0, t);
    phase += f / kSampleRate;
    // Adding up the phase keeps the wave continuous while the frequency changes; the shapes below
    // expect it within 0..1.
    phase -= std::floor(phase);
    double v;
    switch (shape) {
      case 1: v = 4 * std::fabs(phase - 0.5) - 1; break;
      case 2: v = std::tanh(3 * std::sin(2 * kPi * phase)); break;
      case 3: v = 2 * phase - 1; break;
      default: v = std::sin(2 * kPi * phase); break;
    }
    s[i] = v;
  }
  return s;
}

Signal noise(double seconds, unsigned long long seed) {
  Rng rng(seed);
  Signal s(std::size_t(samplesFor(seconds)));
  for (double& v : s) v = rng.range(-1, 1);
  return s;
}

void lowPass(Signal& s, double cutoff) {
  double a = onePoleCoefficient(cutoff), y = 0;
  for (double& v : s) v = y += a * (v - y);
}

void highPass(Signal& s, double cutoff) {
  double a = onePoleCoefficient(cutoff), low = 0;
  for (double& v : s) {
    low += a * (v - low);
    v -= low;
  }
}

Signal noiseBand(double seconds, double lo, double hi, unsigned long long seed) {
  Signal s = noise(seconds, seed);
  lowPass(s, hi);
  lowPass(s, hi);
  highPass(s, lo);
  normalize(s, 1.0);
  return s;
}

void envelope(Signal& s, double attack, double decay, double start) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kSampleRate - start;
    double g;
    if (t < 0) g = 0;
    else if (t < attack) g = t / attack;
    else g = std::exp(-(t - attack) / decay);
    s[i] *= g;
  }
}

void fadeEnds(Signal& s, double in, double out) {
  std::size_t nin = std::size_t(samplesFor(in)), nout = std::size_t(samplesFor(out));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double g = 1;
    if (nin && i < nin) g = std::min(g, double(i) / nin);
    // The last sample gets exactly 0. Where the two fades overlap, the smaller factor wins.
    if (nout && i + nout >= s.size()) g = std::min(g, double(s.size() - 1 - i) / nout);
    s[i] *= g;
  }
}

void gain(Signal& s, double g) {
  for (double& v : s) v *= g;
}

void mixInto(Signal& a, const Signal& b, double at, double g) {
  std::size_t off = std::size_t(samplesFor(at));
  if (a.size() < off + b.size()) a.resize(off + b.size(), 0.0);
  for (std::size_t i = 0; i < b.size(); ++i) a[off + i] += g * b[i];
}

void normalize(Signal& s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::fabs(v));
  // A silent signal has no peak to divide by and stays as it is.
  if (m > 0) gain(s, peak / m);
}

void tremolo(Signal& s, double rate, double depth) {
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] *= 1 - depth / 2 + depth / 2 * std::sin(2 * kPi * rate * double(i) / kSampleRate);
}

Signal loopingNoise(int samples, double lo, double hi, unsigned long long seed) {
  Rng rng(seed);
  Signal white(static_cast<std::size_t>(samples));
  for (double& v : white) v = rng.range(-1, 1);
  double aLo = onePoleCoefficient(hi), aHi = onePoleCoefficient(lo);
  double y1 = 0, y2 = 0, low = 0;
  Signal out(white.size());
  // First lap settles the filter states; the second writes the output, so
  // the sample after the last one is the first one of the next lap.
  for (int lap = 0; lap < 3; ++lap)
    for (std::size_t i = 0; i < white.size(); ++i) {
      y1 += aLo * (white[i] - y1);
      y2 += aLo * (y1 - y2);
      low += aHi * (y2 - low);
      // Filter state carries over from lap to lap, and only the third lap is stored.
      if (lap == 2) out[i] = y2 - low;
    }
  normalize(out, 1.0);
  return out;
}

}  // namespace assetgen
