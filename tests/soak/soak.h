// The soak: the whole game played headless by the seeded player for a given
// number of frames, every frame checked as it is presented. The input is
// written down as a driver script, so that vdriver replays a failure:
//
//   vdriver SCRIPT --seed SEED
//
// presents the same frames, up to the one that failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "player.h"

namespace soak {

struct Options {
  int frames = 1000;
  std::uint32_t seed = 1;  // the player's and the game's Rnd
  double stepMs = 15;      // the virtual clock's time per presented frame
  std::string scriptFile;  // where the input goes as a script (empty: nowhere)
  std::string traceFile;   // where the driver's trace goes (empty: nowhere)
};

struct Fault {
  int frame = 0;  // the presented frame that showed it, or the frame being made when the game aborted
  std::string what;
};

struct Outcome {
  int frames = 0;  // presented
  std::optional<Fault> fault;
  Tally tally;
  std::string story;        // the story's values at the end, for the summary
};

// Plays the game from the working folder's Assets/. The game's globals start
// fresh only once per process: one soak per process.
Outcome runSoak(const Options& options);

// What the soak says of its run: the fault with its seed and frame and how to
// replay it, or what the run came by.
std::string describe(const Options& options, const Outcome& outcome);

}  // namespace soak
