// Sound through SDL2_mixer. The engine keeps each sound's state (playing,
// windows, volume) against its own clock; this only makes it audible. Every
// sound number has a channel of its own, so starting a sound again replaces
// what it was playing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/core/backend.h"

struct Mix_Chunk;

namespace rt {
struct Engine;
}

namespace rt::sdl {

// Where a byte offset of the source PCM lands in the converted buffer: the
// same fraction of the sound, rounded down to a whole device frame.
std::size_t deviceByteOffset(std::size_t sourceByte, int sourceFrameBytes, std::size_t sourceBytes,
                             int deviceFrameBytes, std::size_t deviceBytes);

class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool open() const { return open_; }
  void handle(const Engine& e, const SoundEvent& ev);

  // For tests: the channel of a sound number (-1 when it has none yet) and
  // the converted length of its data (0 when not converted).
  int channelOf(int sound) const;
  std::size_t deviceBytes(int sound) const;
  int deviceFrameBytes() const { return deviceFrameBytes_; }

 private:
  struct Loaded {
    const std::uint8_t* source = nullptr;  // the engine's PCM this was made from
    std::size_t sourceBytes = 0;
    int sourceFrameBytes = 0;
    std::vector<std::uint8_t> converted;
    Mix_Chunk* whole = nullptr;
    Mix_Chunk* part = nullptr;  // a start offset or loop window into `converted`
  };

  Loaded* loaded(const Engine& e, int sound);
  int channel(int sound);
  void release(Loaded& l, int sound);
  void dropPart(Loaded& l, int sound);

  bool open_ = false;
  int deviceRate_ = 0;
  std::uint16_t deviceFormat_ = 0;
  int deviceChannels_ = 0;
  int deviceFrameBytes_ = 0;
  int allocatedChannels_ = 0;
  std::map<int, int> channels_;  // sound number -> mixer channel
  std::map<int, Loaded> sounds_;
};

}  // namespace rt::sdl
