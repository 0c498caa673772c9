// Sound through SDL2_mixer on SDL's silent device (SDL_AUDIODRIVER=dummy),
// which plays in real time like a card: what the mixer really plays per sound.
#include <SDL_mixer.h>

#include "engine/engine.h"
#include "runtime/backend/sdl/audio.h"
#include "tests/render/render_rig.h"

using namespace render_test;

namespace {

// One second of a 440 Hz tone, 22050 Hz mono 16-bit, as the stand-in sounds are.
rt::media::Wave tone() {
  rt::media::Wave w;
  w.channels = 1;
  w.sampleRate = 22050;
  w.bitsPerSample = 16;
  w.pcm.resize(22050 * 2);
  for (int i = 0; i < 22050; ++i) {
    const auto v = static_cast<std::int16_t>(8000 * ((i / 25) % 2 ? 1 : -1));
    w.pcm[2 * i] = static_cast<std::uint8_t>(v & 0xff);
    w.pcm[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
  }
  return w;
}

void putSound(int n) {
  rt::SoundState* s = rt::engine().sounds.create(n);
  s->file = "<tone>";
  s->wave = tone();
}

}  // namespace

TEST(WindowSound, SourceBytesMapToDeviceBytes) {
  // 22050 Hz mono 16-bit (2 bytes a frame) onto 44100 Hz stereo 16-bit (4 bytes a frame).
  const std::size_t src = 44100, dev = 176400;
  EXPECT_EQ(rt::sdl::deviceByteOffset(0, 2, src, 4, dev), 0u);
  EXPECT_EQ(rt::sdl::deviceByteOffset(9000, 2, src, 4, dev), 36000u);
  EXPECT_EQ(rt::sdl::deviceByteOffset(9001, 2, src, 4, dev), 36000u) << "whole frames";
  EXPECT_EQ(rt::sdl::deviceByteOffset(src, 2, src, 4, dev), dev);
  EXPECT_EQ(rt::sdl::deviceByteOffset(src * 3, 2, src, 4, dev), dev) << "past the end is the end";
  EXPECT_EQ(rt::sdl::deviceByteOffset(100, 0, src, 4, dev), 0u);
}

TEST(WindowSound, PlayLoopStopVolumeAndDelete) {
  RenderRig rig(rt::SdlOptions{true});
  rt::sdl::Audio* audio = rig.backend().audio();
  ASSERT_NE(audio, nullptr);
  ASSERT_TRUE(audio->open());
  putSound(5);
  putSound(21);

  PlaySound(5);
  const int ch5 = audio->channelOf(5);
  ASSERT_GE(ch5, 0);
  EXPECT_EQ(Mix_Playing(ch5), 1);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const std::size_t whole = audio->deviceBytes(5);
  EXPECT_NEAR(static_cast<double>(whole), static_cast<double>(rate) * audio->deviceFrameBytes(), 2.0 * audio->deviceFrameBytes());
  EXPECT_EQ(Mix_GetChunk(ch5)->alen, whole);

  // From a byte offset: the rest of the sound, restarting on the same channel.
  PlaySound(5, 9000);
  EXPECT_EQ(audio->channelOf(5), ch5);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_GetChunk(ch5)->alen, whole - rt::sdl::deviceByteOffset(9000, 2, 44100, audio->deviceFrameBytes(), whole));

  // A loop window on a channel of its own.
  LoopSound(21, 0, 17000);
  const int ch21 = audio->channelOf(21);
  EXPECT_NE(ch21, ch5);
  EXPECT_EQ(Mix_Playing(ch21), 1);
  EXPECT_EQ(Mix_GetChunk(ch21)->alen, rt::sdl::deviceByteOffset(17000, 2, 44100, audio->deviceFrameBytes(), whole));

  SetSoundVolume(21, 50);
  EXPECT_EQ(Mix_Volume(ch21, -1), 64);
  StopSound(21);
  EXPECT_EQ(Mix_Playing(ch21), 0);

  LoopSound(21);
  EXPECT_EQ(Mix_GetChunk(ch21)->alen, whole);
  EXPECT_EQ(Mix_Volume(ch21, -1), 64) << "the volume stays";
  DeleteSound(21);
  EXPECT_EQ(Mix_Playing(ch21), 0);
  EXPECT_EQ(audio->deviceBytes(21), 0u);
  EXPECT_EQ(Mix_Playing(ch5), 1);
}
