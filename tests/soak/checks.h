// What the soak asks of the game after every presented frame: the heroine's
// health and mana within their bounds, every position finite, hers inside the
// outer walls, every creature's health within 0 and its maximum, and no error
// shown.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/core/engine_state.h"
#include "runtime/core/presented_frame.h"

namespace soak {

// Where the heroine can be: inside the outer wall strips of the forest, or
// in the dungeon hall far out at negative x. (The walls hold only her: a
// roaming creature's five legs may take it 200 units from home, past them,
// before it walks back.)
bool insideTheWorld(double x, double z);

class FrameChecks {
 public:
  // The faults the frame just presented shows, each said in one line (empty
  // when there are none). `artifactTaken` is the story's flag of that name:
  // while she carries the Artifact, god mode no longer keeps her alive.
  std::vector<std::string> afterFrame(const rt::Engine& e, const rt::PresentedFrame& frame, bool artifactTaken);

 private:
  int deathStateBefore_ = 0;
  struct Below {
    double hp = 0;
    int frames = 0;
  };
  std::map<int, Below> creatureBelowZero_;  // by creature number
};

}  // namespace soak
