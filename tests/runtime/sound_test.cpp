// Sound state: lengths from the WAV data, plays, restarts, loops, windows.
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_files.h"
#include "engine/engine.h"
#include "runtime/core/engine_state.h"

namespace {

// A 16-bit mono WAV of `bytes` data bytes at 22050 Hz.
std::string writeWav(const std::string& name, std::uint32_t bytes) {
  const std::string path = test_support::tempFile(name);
  std::ofstream f(path, std::ios::binary);
  // The bytes are written as they lie in memory, which matches the little-endian WAV fields only
  // on a little-endian machine.
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the data.
  u32(36 + bytes);
  f << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  // Bytes per second: 22050 samples of 2 bytes each. The tests turn byte offsets into time with
  // this figure.
  u32(44100);
  u16(2);
  u16(16);
  f << "data";
  u32(bytes);
  for (std::uint32_t i = 0; i < bytes; ++i) f.put(static_cast<char>(i * 7));
  return path;
}

// Time moves on here only through Sync, at 15 ms a call, so the tests count Syncs to land just
// before or after a sound's end.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::startEngine();
    // 44100 bytes = 1 second.
    LoadSound(writeWav("one-second.wav", 44100), 5);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without sound 5.
    ASSERT_EQ(rt::engine().sounds.count(), 1);
  }
  void syncs(int n) {
    for (int i = 0; i < n; ++i) Sync();
  }
};

TEST_F(Sound, PlayingFromTheCallOnUntilItsLengthHasPassed) {
  EXPECT_EQ(SoundPlaying(5), 0);
  PlaySound(5);
  EXPECT_EQ(SoundPlaying(5), 1) << "from the play call on";
  syncs(66);  // 990 ms
  EXPECT_EQ(SoundPlaying(5), 1);
  // The 67th Sync makes 1005 ms, just past the one second of data.
  syncs(1);
  EXPECT_EQ(SoundPlaying(5), 0);
}

TEST_F(Sound, AByteOffsetShortensThePlayAndARestartStartsOver) {
  PlaySound(5, 22050);  // half-way: 500 ms left
  // 33 Syncs are 495 ms, still inside the 500 ms left; one more makes 510.
  syncs(33);
  EXPECT_EQ(SoundPlaying(5), 1);
  syncs(1);
  EXPECT_EQ(SoundPlaying(5), 0);
  PlaySound(5);
  syncs(40);
  PlaySound(5);  // restarts while playing
  // 600 ms before the restart and 900 after it make 1500, so the sound still plays only if the
  // restart began its length anew.
  syncs(60);
  EXPECT_EQ(SoundPlaying(5), 1);
  EXPECT_EQ(rt::engine().sounds.find(5)->startByte, 0);
  PlaySound(5, 9001);  // rounded down to a whole sample frame
  EXPECT_EQ(rt::engine().sounds.find(5)->startByte, 9000);
  PlaySound(5, 999999);  // beyond the end: nothing left to play
  Sync();
  EXPECT_EQ(SoundPlaying(5), 0);
}

TEST_F(Sound, LoopsPlayUntilStoppedAndStoppingTwiceIsHarmless) {
  LoopSound(5, 0, 17000);
  // 3000 ms, while the window of 17000 bytes lasts about 385 ms, so the loop has come round more
  // than seven times.
  syncs(200);
  EXPECT_EQ(SoundPlaying(5), 1);
  EXPECT_EQ(rt::engine().sounds.find(5)->loopEnd, 17000);
  StopSound(5);
  EXPECT_EQ(SoundPlaying(5), 0);
  // The first stop has already been recorded, so the list is emptied to show only what the second
  // one adds.
  rt::engine().soundsStopped.clear();
  StopSound(5);
  EXPECT_TRUE(rt::engine().soundsStopped.empty()) << "a silent sound is left as it is";
  LoopSound(5);
  // 1500 ms is longer than the whole sound, so it must have looped.
  syncs(100);
  EXPECT_EQ(SoundPlaying(5), 1);
}

TEST_F(Sound, VolumeOnAnEmptyNumberIsNotRemembered) {
  SetSoundVolume(19, 80);
  LoadSound(writeWav("later.wav", 100), 19);
  EXPECT_EQ(rt::engine().sounds.find(19)->volume, 100);
  SetSoundVolume(5, 85);
  EXPECT_EQ(rt::engine().sounds.find(5)->volume, 85);
}

TEST_F(Sound, StartsAndStopsAreRecordedWithTheFrame) {
  std::vector<rt::PresentedFrame> frames;
  rt::engine().frameObservers.push_back([&](const rt::PresentedFrame& f) { frames.push_back(f); });
  PlaySound(5);
  Sync();
  StopSound(5);
  Sync();
  EXPECT_EQ(frames[0].soundsStarted, std::vector<int>{5});
  EXPECT_EQ(frames[1].soundsStopped, std::vector<int>{5});
  // The start was handed over with the first frame and must not be reported again.
  EXPECT_TRUE(frames[1].soundsStarted.empty());
}

TEST_F(Sound, LoadingIntoAUsedNumberKeepsTheFirstSound) {
  // The new file holds only 10 data bytes, so a size of 44100 proves the first sound is still
  // there.
  LoadSound(writeWav("other.wav", 10), 5);
  EXPECT_EQ(rt::engine().sounds.find(5)->wave.pcm.size(), 44100u);
}

}  // namespace
