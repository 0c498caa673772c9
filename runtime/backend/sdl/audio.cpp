/*
 * Plays the engine's sound events through SDL2_mixer. An event's sound number leads to a mixer
 * channel and to a cached copy of the engine's PCM, converted to the format the device reported
 * when it was opened. The mixer's chunks point into that converted data without owning it, so
 * channels are halted and chunks freed before the data is cleared or replaced. Byte positions in
 * events refer to the source PCM and are mapped into the converted data before use.
 */
#include "runtime/backend/sdl/audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "runtime/core/engine_state.h"

namespace rt::sdl {

// Works in whole frames on both sides. With 1000 source bytes of 2-byte frames and 4000 device
// bytes of 4-byte frames, byte 501 is in source frame 250 of 500, which becomes device frame 500
// of 1000, byte 2000. An offset past the end is held to the end, and a source without a whole
// frame gives 0.
std::size_t deviceByteOffset(std::size_t sourceByte, int sourceFrameBytes, std::size_t sourceBytes,
                             int deviceFrameBytes, std::size_t deviceBytes) {
  if (sourceFrameBytes <= 0 || deviceFrameBytes <= 0 || sourceBytes == 0) return 0;
  const std::uint64_t sourceFrames = sourceBytes / static_cast<std::size_t>(sourceFrameBytes);
  const std::uint64_t deviceFrames = deviceBytes / static_cast<std::size_t>(deviceFrameBytes);
  if (sourceFrames == 0) return 0;
  const std::uint64_t frame = std::min<std::uint64_t>(sourceByte / sourceFrameBytes, sourceFrames);
  // Through the real lengths rather than the rates, so the last source frame
  // maps to the end of the converted data whatever the resampler rounded.
  return static_cast<std::size_t>(frame * deviceFrames / sourceFrames) * deviceFrameBytes;
}

namespace {

bool openDevice(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
  why = Mix_GetError();
  // Undoes the successful init above, so a failed attempt leaves nothing open and another driver
  // can be tried.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

Audio::Audio() {
  std::string why;
  open_ = openDevice(why);
  if (!open_) {
    // A machine without a sound card still runs the game, on SDL's silent
    // device, whose timing is the same.
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // There is no second attempt when the silent driver was the one asked for, since it has just
    // failed.
    if (!asked || std::strcmp(asked, "dummy") != 0) {
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      std::string again;
      open_ = openDevice(again);
    }
    // Static, so the message appears once per process however many of these objects are made.
    static bool told = false;
    if (!told) {
      told = true;
      std::fprintf(stderr, "valdrenmoor: no sound device (%s); playing silently\n", why.c_str());
    }
  }
  if (open_) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Conversion and frame sizes follow what the device reports here, not the values asked for
    // when opening it.
    Mix_QuerySpec(&frequency, &format, &channels);
    deviceRate_ = frequency;
    deviceFormat_ = format;
    deviceChannels_ = channels;
    deviceFrameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    allocatedChannels_ = Mix_AllocateChannels(64);
  }
}

Audio::~Audio() {
  if (!open_) return;
  // Releasing halts channels and frees chunks, so it has to come before the mixer is closed.
  for (auto& [n, l] : sounds_) release(l, n);
  sounds_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int Audio::channelOf(int sound) const {
  auto it = channels_.find(sound);
  return it == channels_.end() ? -1 : it->second;
}

std::size_t Audio::deviceBytes(int sound) const {
  auto it = sounds_.find(sound);
  return it == sounds_.end() ? 0 : it->second.converted.size();
}

// Channels are handed out in order of first use and never given back, which makes the map's size
// the next free number. With 64 allocated, the 65th sound gets channel 64 and the pool grows to
// 128 first.
int Audio::channel(int sound) {
  auto it = channels_.find(sound);
  if (it != channels_.end()) return it->second;
  const int c = static_cast<int>(channels_.size());
  if (c >= allocatedChannels_) allocatedChannels_ = Mix_AllocateChannels(std::max(64, allocatedChannels_ * 2));
  channels_[sound] = c;
  return c;
}

// The channel is halted first because the mixer may still be reading the chunk. Freeing the chunk
// leaves the converted bytes alone, as it merely points at them.
void Audio::dropPart(Loaded& l, int sound) {
  if (!l.part) return;
  Mix_HaltChannel(channel(sound));
  Mix_FreeChunk(l.part);
  l.part = nullptr;
}

void Audio::release(Loaded& l, int sound) {
  dropPart(l, sound);
  if (l.whole) {
    Mix_HaltChannel(channel(sound));
    Mix_FreeChunk(l.whole);
    l.whole = nullptr;
  }
  l.converted.clear();
}

// Returns the converted sound, or null when it cannot be played. The cache entry is recognised by
// the address and size of the engine's PCM; a change in either releases the old copy and converts
// anew. A failed conversion keeps its entry without a whole chunk, so the same data is not tried
// again at the next play.
Audio::Loaded* Audio::loaded(const Engine& e, int sound) {
  const SoundState* s = e.sounds.find(sound);
  if (!s) return nullptr;
  const media::Wave& w = s->wave;
  auto it = sounds_.find(sound);
  if (it != sounds_.end()) {
    if (it->second.source == w.pcm.data() && it->second.sourceBytes == w.pcm.size())
      return it->second.whole ? &it->second : nullptr;
    release(it->second, sound);
    sounds_.erase(it);
  }
  Loaded& l = sounds_[sound];
  l.source = w.pcm.data();
  l.sourceBytes = w.pcm.size();
  l.sourceFrameBytes = w.frameBytes();
  SDL_AudioFormat format = 0;
  if (w.bitsPerSample == 8)
    format = AUDIO_U8;
  else if (w.bitsPerSample == 16)
    format = AUDIO_S16LSB;
  if (!format || w.channels <= 0 || w.sampleRate <= 0 || l.sourceFrameBytes <= 0) return nullptr;
  // Whole frames only: a stray byte at the end would confuse the converter.
  const std::size_t bytes = w.pcm.size() - w.pcm.size() % static_cast<std::size_t>(l.sourceFrameBytes);
  // The limit keeps the byte count within the converter's int length, with room for sixteenfold
  // growth.
  if (bytes == 0 || bytes > 0x7fffffff / 16) return nullptr;
  SDL_AudioCVT cvt;
  const int need = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(w.channels), w.sampleRate,
                                     deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceRate_);
  if (need < 0) return nullptr;
  // SDL converts in place, so the buffer must start out large enough for the widest intermediate
  // step, len_mult times the input.
  l.converted.assign(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)), 0);
  std::memcpy(l.converted.data(), w.pcm.data(), bytes);
  std::size_t length = bytes;
  // A result of 0 means the source already has the device's format, and the copied bytes are used
  // as they are.
  if (need == 1) {
    cvt.buf = l.converted.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      l.converted.clear();
      return nullptr;
    }
    length = static_cast<std::size_t>(cvt.len_cvt);
  }
  // Cuts off a partial device frame, so that offsets computed in whole frames stay inside the
  // data.
  length -= length % static_cast<std::size_t>(deviceFrameBytes_);
  l.converted.resize(length);
  if (length == 0) return nullptr;
  l.whole = Mix_QuickLoad_RAW(l.converted.data(), static_cast<Uint32>(length));
  return l.whole ? &l : nullptr;
}

void Audio::handle(const Engine& e, const SoundEvent& ev) {
  if (!open_) return;
  // Maps 0 to 100 onto the mixer's 0 to 128: a volume of 50 becomes 64.
  const int volume = std::clamp(ev.volume, 0, 100) * MIX_MAX_VOLUME / 100;
  switch (ev.kind) {
    case SoundEvent::Kind::Play:
    case SoundEvent::Kind::Loop: {
      Loaded* l = loaded(e, ev.sound);
      if (!l) return;
      const int ch = channel(ev.sound);
      // Frees the previous window before a new one can overwrite the pointer to it.
      dropPart(*l, ev.sound);
      auto at = [&](int sourceByte) {
        return deviceByteOffset(static_cast<std::size_t>(std::max(0, sourceByte)), l->sourceFrameBytes,
                                l->sourceBytes, deviceFrameBytes_, l->converted.size());
      };
      const std::size_t from = at(ev.startByte);
      const std::size_t to = ev.kind == SoundEvent::Kind::Loop ? at(ev.endByte) : l->converted.size();
      // An empty or reversed window starts nothing, for example a loop whose end byte is 0.
      if (to <= from) return;
      Mix_Chunk* chunk = l->whole;
      if (from > 0 || to < l->converted.size()) {
        // A start offset or a loop window plays a chunk that points into the
        // converted data; it is freed before the whole one.
        l->part = Mix_QuickLoad_RAW(l->converted.data() + from, static_cast<Uint32>(to - from));
        if (!l->part) return;
        chunk = l->part;
      }
      Mix_Volume(ch, volume);
      // A loop count of -1 repeats until halted; 0 plays the chunk once.
      Mix_PlayChannel(ch, chunk, ev.kind == SoundEvent::Kind::Loop ? -1 : 0);
      break;
    }
    case SoundEvent::Kind::Stop:
      // Checked first so that stopping a sound that never had a channel does not allot one.
      if (channels_.count(ev.sound)) Mix_HaltChannel(channel(ev.sound));
      break;
    case SoundEvent::Kind::Volume:
      Mix_Volume(channel(ev.sound), volume);
      break;
    // Frees the converted data but leaves the channel number assigned, so the sound gets the same
    // channel if it is played again.
    case SoundEvent::Kind::Delete: {
      auto it = sounds_.find(ev.sound);
      if (it != sounds_.end()) {
        release(it->second, ev.sound);
        sounds_.erase(it);
      }
      break;
    }
  }
}

}  // namespace rt::sdl
