#include "runtime/scene/tds_check.h"

#include <cstdint>
#include <cstdio>

namespace rt::tds {

namespace {

constexpr std::size_t kHeaderBytes = 6;  // id (2 bytes), length with the header (4 bytes)
// More keyframer nodes than any real model has; the recursion over their tree
// stays far from the stack's end.
constexpr std::size_t kMaxNodes = 4096;

// Chunk ids on the way to the counts.
constexpr std::uint16_t kMain = 0x4d4d;
constexpr std::uint16_t kKeyframer = 0xb000;
constexpr std::uint16_t kFirstTrackInfo = 0xb002;  // objects, cameras, targets, lights, spotlights
constexpr std::uint16_t kLastTrackInfo = 0xb007;
constexpr std::uint16_t kCameraInfo = 0xb003;
constexpr std::uint16_t kNodeName = 0xb010;
constexpr std::uint16_t kPositionTrack = 0xb020;
constexpr std::uint16_t kRotationTrack = 0xb021;
constexpr std::uint16_t kScaleTrack = 0xb022;
constexpr std::uint16_t kRollTrack = 0xb024;

// A track: flags and two unknown words (10 bytes), a key count, then keys of
// a frame number, TCB flags (2 bytes, more when flags are set) and a value.
constexpr std::size_t kTrackHeaderBytes = 14;
constexpr std::size_t kKeyBytesBeforeValue = 6;

struct Failure {
  std::string why;
};

struct Chunk {
  std::uint16_t id = 0;
  std::size_t body = 0;  // where the chunk's contents start
  std::size_t end = 0;   // one past its last byte
};

std::string hex(std::uint16_t id) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", static_cast<unsigned>(id));
  return s;
}

class Walker {
 public:
  explicit Walker(const std::string& s) : s_(s) {}

  void file() {
    children(0, s_.size(), [&](const Chunk& c) {
      if (c.id == kMain) children(c.body, c.end, [&](const Chunk& k) {
          if (k.id == kKeyframer) keyframer(k);
        });
    });
  }

 private:
  std::uint32_t u16(std::size_t at) const {
    return static_cast<unsigned char>(s_[at]) | (static_cast<unsigned char>(s_[at + 1]) << 8);
  }
  std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }

  // Calls `each` for every chunk between `from` and `to` (the contents of the
  // chunk that holds them). Fewer bytes than a header at the end are left, as
  // Assimp leaves them.
  template <class Each>
  void children(std::size_t from, std::size_t to, Each each) {
    std::size_t at = from;
    while (to - at >= kHeaderBytes) {
      const auto id = static_cast<std::uint16_t>(u16(at));
      const std::uint32_t length = u32(at + 2);
      if (length < kHeaderBytes) throw Failure{"chunk " + hex(id) + " is shorter than its own header"};
      if (length > s_.size() - at)
        throw Failure{"the file ends before the " + std::to_string(length) + " bytes its chunk " + hex(id) +
                      " declares"};
      // Assimp would read on past the holder's end: the two walks would part.
      if (length > to - at) throw Failure{"chunk " + hex(id) + " runs past the end of the chunk that holds it"};
      each(Chunk{id, at + kHeaderBytes, at + length});
      at += length;
    }
  }

  void keyframer(const Chunk& k) {
    children(k.body, k.end, [&](const Chunk& info) {
      if (info.id < kFirstTrackInfo || info.id > kLastTrackInfo) return;
      children(info.body, info.end, [&](const Chunk& c) {
        switch (c.id) {
          case kNodeName:
            if (++nodes_ > kMaxNodes) throw Failure{"more than " + std::to_string(kMaxNodes) + " keyframer nodes"};
            break;
          case kPositionTrack:
          case kScaleTrack:
            track(c, 12);
            break;
          case kRotationTrack:
            track(c, 16);  // angle and axis
            break;
          case kRollTrack:
            if (info.id == kCameraInfo) track(c, 4);  // Assimp reads roll keys of cameras only
            break;
        }
      });
    });
  }

  // The key count must fit in the track's chunk, each key taking at least its
  // frame number, its TCB flags and its value.
  void track(const Chunk& c, std::size_t valueBytes) {
    const std::size_t length = c.end - c.body;
    if (length < kTrackHeaderBytes) throw Failure{"keyframer track " + hex(c.id) + " is cut short"};
    // Scale tracks count in 16 bits (followed by 2 unused bytes), the others in 32.
    const std::uint32_t keys = c.id == kScaleTrack ? u16(c.body + 10) : u32(c.body + 10);
    if (keys > (length - kTrackHeaderBytes) / (kKeyBytesBeforeValue + valueBytes))
      throw Failure{"keyframer track " + hex(c.id) + " counts " + std::to_string(keys) + " keys, more than it holds"};
  }

  const std::string& s_;
  std::size_t nodes_ = 0;
};

}  // namespace

bool check3dsFile(const std::string& bytes, std::string& error) {
  try {
    Walker(bytes).file();
  } catch (const Failure& f) {
    error = f.why;
    return false;
  }
  return true;
}

}  // namespace rt::tds
