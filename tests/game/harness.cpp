/*
 * Runs a game entry in a forked child and turns the outcome into a test result. The setup methods
 * only store callbacks; runInChild calls them before, during and after the headless run, and run
 * turns the returned status into a failure of the current test. The child works on its own copy of
 * memory, so what callbacks change there reaches the parent only through the exit status or a
 * file. Inside callbacks, gameValue reaches registered game state by name.
 */
#include "harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <fstream>
#include <type_traits>

#include <gtest/gtest.h>

#include "runtime/backend/headless/trace.h"
#include "runtime/core/engine_state.h"

namespace scenario {

Scenario& Scenario::at(int frame, FrameCheck check) {
  checks_[frame].push_back(std::move(check));
  return *this;
}

Scenario& Scenario::every(FrameCheck check) {
  everyFrame_.push_back(std::move(check));
  return *this;
}

Scenario& Scenario::before(std::function<void()> f) {
  before_.push_back(std::move(f));
  return *this;
}

Scenario& Scenario::after(std::function<void(const rt::HeadlessResult&)> f) {
  after_.push_back(std::move(f));
  return *this;
}

void Scenario::run(rt::EntryFunction entry) const {
  const int status = runInChild(entry);
  if (status < 0)
    ADD_FAILURE() << "the scenario's process died of signal " << -status;
  else if (status != 0)
    ADD_FAILURE() << "the scenario failed (its messages are above)";
}

int Scenario::runInChild(rt::EntryFunction entry) const {
  // Text still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  // A failed waitpid gives 127 too; being positive, it makes run report a failed scenario, not a
  // signal.
  if (pid < 0) return 127;
  if (pid == 0) {
    // The child: the game's globals start fresh here.
    const std::string dir = workDir.empty() ? std::string(VALDREN_BUILD_DIR) : workDir;
    if (chdir(dir.c_str()) != 0) {
      ADD_FAILURE() << "cannot enter " << dir;
      std::fflush(stdout);
      _exit(1);
    }
    std::ofstream trace;
    if (!traceFile.empty()) trace.open(traceFile, std::ios::binary | std::ios::trunc);

    rt::HeadlessRun run;
    run.script = input;
    run.stepMs = stepMs;
    run.seed = seed;
    run.maxFrames = maxFrames;
    run.beforeEntry = [this] {
      for (const auto& f : before_) f();
    };
    run.onFrame = [&](const rt::PresentedFrame& f) {
      // Written before the checks run, so a value that a check sets at frame 5 is not in frame 5's
      // line.
      if (trace.is_open()) trace << rt::traceLine(rt::engine(), f, input.watchedAt(f.index)) << '\n';
      for (const auto& c : everyFrame_) c(f);
      if (auto it = checks_.find(f.index); it != checks_.end())
        for (const auto& c : it->second) c(f);
    };
    rt::HeadlessResult result = rt::runHeadless(entry, std::move(run));
    if (result.aborted && !abortExpected_ && !abortAllowed_)
      ADD_FAILURE() << "the run ended with " << result.abortMessage;
    if (!result.aborted && abortExpected_) ADD_FAILURE() << "the run was expected to end with an engine abort";
    if (result.steeringFailed && !steeringFailureAllowed_) ADD_FAILURE() << result.steeringMessage;
    // With 9 frames presented, a check at 9 is fine and one at 10 fails.
    for (const auto& [frame, list] : checks_)
      if (frame > result.frames) ADD_FAILURE() << "frame " << frame << " was never presented, its checks did not run";
    for (const auto& f : after_) f(result);
    // _exit runs no destructors, so the trace is closed here to get its last lines into the file.
    trace.close();
    const bool failed = ::testing::Test::HasFailure();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failed ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 127;
  // Exit code 1 returns 1; death by signal 11 returns -11.
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

template <class T>
T& gameValue(const std::string& name) {
  // Gives the failure paths a valid reference to return; one per T, so writes to it persist.
  static T dummy{};
  const auto& values = rt::engine().traceValues;
  auto it = values.find(name);
  if (it == values.end()) {
    ADD_FAILURE() << "no game value named " << name;
    return dummy;
  }
  constexpr rt::TraceEntry::Type want = std::is_same_v<T, int>     ? rt::TraceEntry::Type::Int
                                        : std::is_same_v<T, float> ? rt::TraceEntry::Type::Float
                                                                   : rt::TraceEntry::Type::Byte;
  if (it->second.type != want) {
    ADD_FAILURE() << name << " has another type";
    return dummy;
  }
  // The registry keeps read-only pointers for the trace; scenarios may also steer the game through them.
  return *const_cast<T*>(static_cast<const T*>(it->second.data));
}

// The template's body is visible only here, so another type needs its own line to link.
template int& gameValue<int>(const std::string&);
template float& gameValue<float>(const std::string&);
template std::uint8_t& gameValue<std::uint8_t>(const std::string&);

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  // A file that cannot be opened yields an empty vector.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace scenario
