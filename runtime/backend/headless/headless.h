// Running an entry function on the headless engine: a virtual clock, a seeded
// Rnd and scripted input, so the same script gives the same run bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/backend/headless/input_script.h"
#include "runtime/core/presented_frame.h"

namespace rt {

using EntryFunction = void (*)();

struct HeadlessRun {
  InputScript script;
  double stepMs = 15;              // virtual time per presented frame
  std::uint32_t seed = 20261219u;  // Rnd
  int maxFrames = 0;               // close the window after this many presented frames (0: never)
  std::function<void()> beforeEntry;                   // after the engine started
  std::function<void(const PresentedFrame&)> onFrame;  // after every presented frame
};

struct HeadlessResult {
  int frames = 0;          // presented frames
  bool aborted = false;    // ended by a Collision Error or another engine abort
  std::string abortMessage;
};

// Starts a fresh headless engine for the run (the engine stays for inspection
// afterwards) and calls the entry function until it returns.
HeadlessResult runHeadless(EntryFunction entry, HeadlessRun run);

// Starts a fresh headless engine with the run's clock, seed and script, without calling anything.
void startHeadless(const HeadlessRun& run);

}  // namespace rt
