// Scenarios: an entry function run headless in a fresh process, with input
// scripted per frame and checks at chosen presented frames.
//
//   Scenario s;
//   s.input.keyDown(10, 17).keyUp(70, 17).close(200);
//   s.at(12, [](const rt::PresentedFrame& f) { EXPECT_TRUE(f.findText("X - Debug")); });
//   s.run(&GameMain);
//
// The checks are ordinary gtest expectations; they run in the child process,
// which reports them as it goes and exits non-zero if any failed, so the
// scenario's test fails in the parent too.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/backend/headless/headless.h"

namespace scenario {

using FrameCheck = std::function<void(const rt::PresentedFrame&)>;

class Scenario {
 public:
  rt::InputScript input;
  double stepMs = 15;
  unsigned seed = 20261219u;
  int maxFrames = 2000;      // a scenario that never closes ends here
  std::string workDir;       // the folder that holds Assets/ (default: the build folder)
  std::string traceFile;     // when set, every presented frame's trace line goes here

  // A check on the presented frame `frame`.
  Scenario& at(int frame, FrameCheck check);
  // A check on every presented frame.
  Scenario& every(FrameCheck check);
  // Runs before the entry, after the engine started (set up state here).
  Scenario& before(std::function<void()> f);
  // Runs after the entry returned (or the engine aborted).
  Scenario& after(std::function<void(const rt::HeadlessResult&)> f);
  // When set, a Collision Error or other engine abort is expected (otherwise it fails the scenario).
  Scenario& expectAbort() {
    abortExpected_ = true;
    return *this;
  }
  // When set, the run may end with an engine abort or not (check which in after()).
  Scenario& allowAbort() {
    abortAllowed_ = true;
    return *this;
  }
  // When set, a steering line of the script may give up (check how in after());
  // otherwise a line that gives up fails the scenario.
  Scenario& allowSteeringFailure() {
    steeringFailureAllowed_ = true;
    return *this;
  }

  // Forks, runs the entry in the child, and fails the current test if any check failed there.
  void run(rt::EntryFunction entry) const;
  // The same without failing: the child's exit status (non-zero when a check
  // failed; minus the signal number when it died).
  int runInChild(rt::EntryFunction entry) const;

 private:
  std::map<int, std::vector<FrameCheck>> checks_;
  std::vector<FrameCheck> everyFrame_;
  std::vector<std::function<void()>> before_;
  std::vector<std::function<void(const rt::HeadlessResult&)>> after_;
  bool abortExpected_ = false;
  bool abortAllowed_ = false;
  bool steeringFailureAllowed_ = false;
};

// A game value registered for the trace, by its name ("GameStage",
// "Player.Spawned"), to read or to set from a check. Fails the test and
// returns a dummy when the name or the type does not match.
template <class T>
T& gameValue(const std::string& name);

// The lines of a trace file.
std::vector<std::string> readLines(const std::string& path);

}  // namespace scenario
