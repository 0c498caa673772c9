// The 34 stand-in sounds: short synthesized tones and noise bursts, each
// distinct, with the lengths and loop windows the game plays them with.
#include <cmath>

#include "generators.h"
#include "wave.h"

namespace assetgen {
namespace {

// Levels first, then ramps both ends, so a sound doesn't begin or stop with a click. forest,
// flameWeaponLoop and step return without it, because a fade at the loop point would be heard as a
// dip on each pass.
Signal finished(Signal s, double peak = 0.8) {
  normalize(s, peak);
  fadeEnds(s, 0.002, 0.01);
  return s;
}

// A blade or limb cutting the air: band noise that swells and dies away.
Signal whoosh(double seconds, double lo, double hi, double attack, double decay, unsigned long long seed) {
  Signal s = noiseBand(seconds, lo, hi, seed);
  envelope(s, attack, decay);
  return s;
}

Signal decayingTone(double seconds, double f0, double f1, int shape, double attack, double decay) {
  Signal s = tone(seconds, f0, f1, shape);
  envelope(s, attack, decay);
  return s;
}

// Short bright pops, for fire.
void addCrackle(Signal& s, double from, double to, int count, unsigned long long seed, double level) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Each pop takes its own noise seed from the caller's: seed 4 gives 124, 125 and so on. The
    // pops differ from one another, yet a rerun gives the same ones.
    Signal pop = noiseBand(0.02, 1500, 6000, seed * 31 + unsigned(i));
    envelope(pop, 0.001, 0.004);
    // `to` bounds where a pop starts, not where it ends. Pops last 0.02 s, so callers keep `to` at
    // least that far before the end of the sound.
    mixInto(s, pop, rng.range(from, to), level * rng.range(0.4, 1.0));
  }
}

Signal forest() {
  // Twelve seconds that loop without a seam: the wind is looping noise, its
  // gusts whole cycles of the loop, and the birds sing well inside it.
  const double seconds = 12;
  Signal s = loopingNoise(samplesFor(seconds), 150, 900, 1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kSampleRate;
    // Three whole gusts fit in the 12 seconds, so the sine ends where it began. The factor swings
    // between 0.3 * 0.4 = 0.12 and 0.3 * 1.0 = 0.3, leaving the wind quieter than the birds mixed
    // in below.
    s[i] *= 0.3 * (0.7 + 0.3 * std::sin(2 * kPi * 3 * t / seconds));
  }
  const double birds[] = {1.3, 3.9, 6.2, 8.8, 10.4};
  Rng rng(2);
  for (double at : birds)
    for (int k = 0; k < 3; ++k) {
      // Each chirp rises to 1.4 times its starting pitch. It lasts 0.09 s and the next starts 0.13
      // s later, so the three stay separate; the last of all ends near 10.75 s, clear of the loop
      // point.
      double f = rng.range(2400, 3200);
      Signal chirp = decayingTone(0.09, f, f * 1.4, 0, 0.01, 0.03);
      mixInto(s, chirp, at + k * 0.13, 0.4);
    }
  return s;  // no fades: it loops whole
}

Signal flameWeaponLoop() {
  // Two seconds of roaring fire that loop whole: looping noise, a rumble of
  // whole cycles, crackles away from the ends.
  const double seconds = 2;
  Signal s = loopingNoise(samplesFor(seconds), 100, 1400, 3);
  gain(s, 0.45);
  // 50 Hz over 2 seconds is exactly 100 cycles, so the rumble meets itself at the loop point.
  // Another length or pitch must keep that product whole.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += 0.12 * std::sin(2 * kPi * 50 * double(i) / kSampleRate);
  addCrackle(s, 0.05, 1.9, 14, 4, 0.5);
  return s;
}

Signal step() {
  // Two footfalls; the game loops the first 17000 bytes (8500 samples), which
  // hold one whole footfall starting and ending in silence.
  Signal s(17000, 0.0);
  for (int k = 0; k < 2; ++k) {
    Signal thud = whoosh(0.2, 80, 900, 0.003, 0.035, 10 + unsigned(k));
    Signal low = decayingTone(0.2, 75, 55, 0, 0.003, 0.04);
    mixInto(thud, low, 0, 0.8);
    // The second footfall starts exactly 8500 samples after the first, at the same place in its
    // own half, and is a little softer. Each lasts 0.2 s, so it dies out well inside its half.
    mixInto(s, thud, 0.01 + k * (8500.0 / kSampleRate), k ? 0.85 : 1.0);
  }
  // Holds the length at two windows of 8500 samples, whatever the mixing did to it.
  s.resize(17000);
  normalize(s, 0.7);
  // Exactly quiet at both ends of the loop window.
  for (int i = 0; i < 110; ++i) {
    // Runs backwards from the last sample of each half: i = 0 silences samples 8499 and 16999, and
    // i = 109 leaves 109/110 of the level. It follows normalize so that the final level is what
    // gets ramped.
    s[std::size_t(8499 - i)] *= i / 110.0;
    s[std::size_t(16999 - i)] *= i / 110.0;
  }
  return s;
}

Signal flameWeapon() {
  // The game starts this one at byte 9000 (0.204 s): a faint kindling before
  // it, the burst of flame after it.
  Signal s = silence(1.0);
  addCrackle(s, 0.02, 0.19, 5, 5, 0.15);
  Signal burst = whoosh(0.7, 150, 1800, 0.04, 0.22, 6);
  // Byte 9000 is sample 4500, so the burst at 0.21 s begins about 6 ms after the game's starting
  // point and its attack is heard whole. The kindling pops start by 0.19 s and are over by then.
  mixInto(s, burst, 0.21, 1.0);
  addCrackle(s, 0.25, 0.8, 10, 7, 0.5);
  return finished(s);
}

Signal swordWhip(int n) {
  // Higher n is longer and brighter: n = 1 lasts 0.4 s over 450 to 2900 Hz, n = 3 lasts 0.5 s over
  // 750 to 4700 Hz. The attack alternates, 0.05 s for odd n and 0.03 s for even.
  Signal s = whoosh(0.35 + 0.05 * n, 300 + 150 * n, 2000 + 900 * n, 0.03 + 0.02 * (n % 2), 0.07 + 0.01 * n, 20 + unsigned(n));
  if (n == 3) mixInto(s, decayingTone(0.4, 1800, 1750, 0, 0.002, 0.12), 0.08, 0.25);
  return finished(s);
}

Signal roar(double seconds, double f0, double f1, double rate, unsigned long long seed) {
  Signal s = tone(seconds, f0, f1, 3);
  lowPass(s, 900);
  tremolo(s, rate, 0.6);
  // The breath noise joins after the filter and tremolo, so it stays steady and keeps its range
  // above 900 Hz; the envelope then shapes both layers together.
  mixInto(s, noiseBand(seconds, 200, 1500, seed), 0, 0.25);
  envelope(s, 0.08, seconds * 0.6);
  return finished(s);
}

Signal lizardAttack(int n) {
  // Content starts after the 100 bytes the game skips.
  Signal s = silence(0.005);
  Signal hiss = whoosh(n == 1 ? 0.4 : 0.45, 2000, 6000, 0.02, 0.1, 30 + unsigned(n));
  mixInto(s, hiss, 0.005, 0.6);
  if (n == 1) {
    Signal snap = whoosh(0.05, 800, 5000, 0.001, 0.01, 32);
    mixInto(s, snap, 0.16, 1.0);
  } else {
    mixInto(s, decayingTone(0.4, 130, 110, 2, 0.02, 0.15), 0.01, 0.5);
  }
  return finished(s);
}

Signal chime(const double* freqs, int count, double spacing, double seconds) {
  Signal s = silence(seconds);
  // Each note is shortened by its own delay so that all end together: with four notes 0.12 s apart
  // in 1.2 s, the last starts at 0.36 s and lasts 0.84 s. (count - 1) * spacing must stay below
  // seconds.
  for (int i = 0; i < count; ++i) mixInto(s, decayingTone(seconds - i * spacing, freqs[i], freqs[i], 0, 0.005, 0.35), i * spacing, 0.5);
  return finished(s);
}

Signal bandSwing(int n) {
  // Indexed directly by n, which must be 1 to 3; entry 0 is only padding.
  double len[] = {0, 0.4, 0.5, 0.6};
  Signal s = whoosh(len[n], 300 + 100 * n, 2600 - 200 * n, 0.02 + 0.01 * n, 0.08 + 0.02 * n, 40 + unsigned(n));
  if (n == 2) mixInto(s, decayingTone(0.3, 180, 140, 2, 0.02, 0.08), 0.05, 0.3);  // grunt
  if (n == 3) mixInto(s, decayingTone(0.5, 2400, 2380, 0, 0.002, 0.15), 0.1, 0.2);  // ring
  return finished(s);
}

Signal kick() {
  Signal s = decayingTone(0.3, 95, 45, 0, 0.002, 0.06);
  mixInto(s, whoosh(0.1, 100, 1500, 0.001, 0.02, 50), 0, 0.6);
  return finished(s, 0.9);
}

Signal select() {
  Signal s = decayingTone(0.06, 1800, 1700, 0, 0.001, 0.012);
  mixInto(s, whoosh(0.01, 2000, 8000, 0.0005, 0.002, 60), 0, 0.3);
  return finished(s, 0.6);
}

Signal loot() {
  Signal s = silence(0.5);
  const double f[] = {2600, 3100, 2900};
  // The notes start at 0, 0.12 and 0.24 s and last 0.2 s, so they overlap slightly and the last
  // ends at 0.44 s, inside the half second.
  for (int i = 0; i < 3; ++i) mixInto(s, decayingTone(0.2, f[i], f[i], 0, 0.001, 0.04), i * 0.12, 0.6);
  return finished(s);
}

Signal explosion(double seconds, double lo, double hi, unsigned long long seed) {
  Signal s = whoosh(seconds, lo, hi, 0.005, seconds * 0.3, seed);
  // The falling boom uses the same attack and decay as the blast noise, so neither layer outlives
  // the other: both decay with 0.21 for a 0.7 s explosion.
  mixInto(s, decayingTone(seconds, 110, 40, 0, 0.005, seconds * 0.3), 0, 0.7);
  return finished(s, 0.9);
}

Signal glide(double seconds, double f0, double f1, int shape, double noiseLevel, unsigned long long seed) {
  Signal s = tone(seconds, f0, f1, shape);
  if (shape != 0) lowPass(s, 2500);
  // Mixed in after the low-pass, so the filter softens only the tone.
  mixInto(s, noiseBand(seconds, 300, 3000, seed), 0, noiseLevel);
  envelope(s, seconds * 0.3, seconds * 0.35);
  return finished(s);
}

Signal shimmer(double seconds, double f0, double f1, double beat) {
  // Both ends of the second glide are shifted by `beat`, so the gap stays constant as the pitch
  // moves: 660 against 666 Hz throbs six times a second. The tremolo adds a separate pulse.
  Signal a = tone(seconds, f0, f1), b = tone(seconds, f0 + beat, f1 + beat);
  mixInto(a, b, 0, 1.0);
  tremolo(a, 9, 0.5);
  envelope(a, 0.1, seconds * 0.4);
  return finished(a);
}

Signal grinding(double seconds, double lo, double hi, double rate, unsigned long long seed) {
  Signal s = noiseBand(seconds, lo, hi, seed);
  // Pulsing the noise is what makes it grate: a rate of 20 gives 18 pulses in 0.9 s.
  tremolo(s, rate, 0.8);
  envelope(s, 0.05, seconds * 0.5);
  return finished(s);
}

}  // namespace

void addSounds(AssetSet& out) {
  // Paths are given relative to sounds/, and each signal is encoded as it is added. Sounds needing
  // extra layers are built in lambdas called on the spot, which keeps their recipes beside their
  // paths.
  auto add = [&](const char* path, const Signal& s) { out.add(std::string("sounds/") + path, encodeWav(s)); };
  const double healNotes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  add("ambience/forest.wav", forest());
  add("sword swings/Sword Whip 01.wav", swordWhip(1));
  add("sword swings/Sword Whip 02.wav", swordWhip(2));
  add("sword swings/Sword Whip 03.wav", swordWhip(3));
  add("sword swings/flameweapon.wav", flameWeapon());
  add("player/death.wav", [] {
    Signal s = decayingTone(1.2, 440, 110, 1, 0.02, 0.6);
    tremolo(s, 5, 0.4);
    mixInto(s, whoosh(1.2, 300, 2000, 0.1, 0.4, 70), 0, 0.2);
    return finished(s);
  }());
  add("lizard/lizattack1.wav", lizardAttack(1));
  add("lizard/lizattack2.wav", lizardAttack(2));
  add("lizard/lizchase.wav", glide(0.8, 900, 1400, 3, 0.4, 80));
  add("lizard/lizdeath.wav", [] {
    Signal s = decayingTone(1.0, 1200, 300, 3, 0.01, 0.45);
    lowPass(s, 3000);
    tremolo(s, 14, 0.7);
    return finished(s);
  }());
  add("enemy mino swings/Warcry1.wav", roar(1.3, 110, 90, 8, 90));
  add("enemy mino swings/Death1.wav", roar(1.4, 90, 50, 5, 91));
  add("enemy mino swings/swing3.wav", finished(whoosh(0.6, 150, 1200, 0.005, 0.12, 92)));
  add("bandit/bandswing1.wav", bandSwing(1));
  add("bandit/bandswing2.wav", bandSwing(2));
  add("bandit/bandswing3.wav", bandSwing(3));
  add("bandit/banditwarcry.wav", roar(1.0, 220, 260, 6, 100));
  add("bandit/kick.wav", kick());
  add("bandit/banditdie.wav", roar(1.0, 200, 90, 4, 101));
  add("Spells/fbHit.wav", explosion(0.7, 60, 2000, 110));
  add("Spells/fbLaunch.wav", glide(0.6, 200, 800, 3, 0.6, 111));
  // The count must match the length of healNotes, since chime gets only a pointer.
  add("Spells/heal.wav", chime(healNotes, 4, 0.12, 1.2));
  add("Spells/ss.wav", grinding(0.9, 80, 400, 20, 112));
  add("Spells/mirrorImage.wav", shimmer(1.0, 660, 990, 6));
  add("Spells/flameweaponLoop.wav", flameWeaponLoop());
  add("Spells/shockwave.wav", explosion(1.0, 40, 800, 113));
  add("loot.wav", loot());
  add("step.wav", step());
  add("select.wav", select());
  add("dwarfDeath.wav", roar(1.1, 160, 70, 3, 120));
  add("Boss/lbcast.wav", [] {
    Signal s = glide(0.9, 200, 1200, 3, 0.2, 130);
    // glide has already levelled its result, but the crackles can push it past that peak, so it
    // goes through finished again. Root and teleport below do the same after their own extra
    // layers.
    addCrackle(s, 0.2, 0.85, 12, 131, 0.6);
    return finished(s);
  }());
  add("Boss/lbhit.wav", [] {
    Signal s = whoosh(0.6, 1000, 8000, 0.002, 0.12, 132);
    mixInto(s, decayingTone(0.6, 120, 110, 2, 0.002, 0.15), 0, 0.5);
    return finished(s);
  }());
  add("Boss/Root.wav", [] {
    Signal s = grinding(0.8, 200, 1500, 12, 133);
    mixInto(s, decayingTone(0.8, 60, 55, 0, 0.05, 0.3), 0, 0.5);
    return finished(s);
  }());
  add("Boss/teleport.wav", [] {
    Signal s = shimmer(0.9, 300, 1500, 9);
    mixInto(s, whoosh(0.9, 500, 4000, 0.2, 0.3, 134), 0, 0.3);
    return finished(s);
  }());
}

}  // namespace assetgen
