// Running an entry function on the scripted engine: a virtual clock, a seeded
// Rnd and scripted input, so the same script gives the same run bit for bit.
// Headless by default; the window driver presents the same run through a
// real backend.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/backend/headless/input_script.h"
#include "runtime/backend/headless/steering.h"
#include "runtime/core/backend.h"
#include "runtime/core/presented_frame.h"

namespace rt {

using EntryFunction = void (*)();

struct HeadlessRun {
  InputScript script;
  double stepMs = 15;              // virtual time per presented frame
  std::uint32_t seed = 20261219u;  // Rnd
  int maxFrames = 0;               // close the window after this many presented frames (0: never)
  std::function<void()> beforeEntry;                   // after the engine started
  // After every presented frame; once a steering line gave up, the frames the
  // game still presents on its way out are left out.
  std::function<void(const PresentedFrame&)> onFrame;
  // Makes the backend the run presents through (empty: none, headless). It
  // must leave the input alone: the script is the only input.
  std::function<std::unique_ptr<Backend>()> backend;
  // Writes the frame just presented for the steering's `shot` (empty: no pictures).
  ShotWriter shot;
  // Told, after each frame's input, whether a shot may look at the frame about
  // to be presented (Steering::mayShoot): only those pictures need reading back.
  std::function<void(bool)> pictureWanted;
};

struct HeadlessResult {
  int frames = 0;          // presented frames
  bool aborted = false;    // ended by a Collision Error or another engine abort
  std::string abortMessage;
  bool steeringFailed = false;  // a steering line gave up or an expectation failed
  std::string steeringMessage;  // which line, and what it saw
  int steeringFailedAt = 0;     // the last frame presented before it stopped
  std::vector<SteeredLine> steered;  // the steering lines that ran, with their frames
};

// Starts a fresh engine for the run (the engine stays for inspection
// afterwards) and calls the entry function until it returns.
HeadlessResult runHeadless(EntryFunction entry, HeadlessRun run);

// Starts a fresh engine with the run's clock, seed, backend and script,
// without calling anything; returns the run's steering.
std::shared_ptr<Steering> startHeadless(const HeadlessRun& run);

}  // namespace rt
