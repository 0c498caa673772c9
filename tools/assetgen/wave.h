// Sound synthesis for the stand-in sounds and the WAV encoder.
// Every sound is 22050 Hz, 16-bit, mono PCM.
#pragma once

#include <vector>

#include "asset_set.h"
#include "math.h"

namespace assetgen {

constexpr int kSampleRate = 22050;

// A mono signal in floating point, nominally within [-1, 1].
using Signal = std::vector<double>;

int samplesFor(double seconds);

// RIFF/WAVE with a 16-byte PCM fmt chunk; samples are clipped to 16 bits.
Bytes encodeWav(const Signal& s);

// Building blocks. Frequencies in Hz, times in seconds.
Signal silence(double seconds);
// A tone whose frequency glides exponentially from f0 to f1. `shape` 0 = sine,
// 1 = triangle, 2 = square-ish (soft clipped sine), 3 = sawtooth.
Signal tone(double seconds, double f0, double f1, int shape = 0);
// White noise from a seeded generator.
Signal noise(double seconds, unsigned long long seed);
// One-pole low-pass and high-pass filters (cut-off in Hz), applied in place.
void lowPass(Signal& s, double cutoff);
void highPass(Signal& s, double cutoff);
// A band of noise: white noise low-passed at `hi` and high-passed at `lo`.
Signal noiseBand(double seconds, double lo, double hi, unsigned long long seed);
// Attack, then exponential decay with time constant `decay`, from time `start`.
void envelope(Signal& s, double attack, double decay, double start = 0);
// Linear fade-in and fade-out at the ends.
void fadeEnds(Signal& s, double in, double out);
void gain(Signal& s, double g);
// Adds `b` into `a` starting at `at` seconds, growing `a` when needed.
void mixInto(Signal& a, const Signal& b, double at = 0, double g = 1);
// Scales so the peak is `peak`.
void normalize(Signal& s, double peak);
// Tremolo: amplitude 1 - depth/2 + depth/2 * sin(2 pi rate t).
void tremolo(Signal& s, double rate, double depth);

// Makes a signal loop without a seam: a filtered, looping noise whose end
// joins its start. The filters run round the loop until settled, so the state
// after the last sample is the state before the first.
Signal loopingNoise(int samples, double lo, double hi, unsigned long long seed);

}  // namespace assetgen
