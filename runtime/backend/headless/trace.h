// The headless trace: one JSON object per presented frame.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/presented_frame.h"

namespace rt {

struct Engine;

// One line (without the newline): frame, timer, texts, pasted and visible
// sprites, sounds, camera, the watched objects, the registered game values
// and the frame's errors.
std::string traceLine(const Engine& e, const PresentedFrame& frame, const std::vector<int>& watched);

}  // namespace rt
