/*
 * Runs the game inside this process with two hooks on the engine. Before a frame, the input hook
 * asks the player what to hold, records it and applies the recorded script; after the frame is
 * presented, the observer writes the trace and runs the checks. The first fault is kept in the
 * outcome, and the input hook answers it by closing the window, which is also how a full run ends.
 * Globals hold a message ready for a process that dies midway, and describe() turns the outcome
 * into text.
 */
#include "soak.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "checks.h"
#include "game/flow/game_main.h"
#include "game/story/story_state.h"
#include "recorder.h"
#include "runtime/backend/headless/headless.h"
#include "runtime/backend/headless/trace.h"
#include "values.h"

// The sanitizers' runtime, when the build has one, calls this before it ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace soak {

namespace {

// What a dying process says: prepared before each frame, written by the
// signal handler (or the sanitizers' death callback) with write() alone.
char gDyingWords[512] = "";
// Zero means there is nothing to say: before the first frame is prepared and after the game has
// returned.
std::size_t gDyingLength = 0;

void sayDyingWords() {
  if (gDyingLength > 0 && ::write(STDERR_FILENO, gDyingWords, gDyingLength) < 0) {
  }
}

// Putting the default action back before raising again lets the process end by the same signal, so
// its parent sees the true cause. Otherwise the raise would come back to this handler.
void onFatalSignal(int signal) {
  sayDyingWords();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void prepareDyingWords(const Options& o, const std::string& replay, int frame) {
  const int n = std::snprintf(gDyingWords, sizeof gDyingWords, "soak: seed %u, frame %d: the process died; %s\n",
                              o.seed, frame, replay.c_str());
  // snprintf returns the length the whole message would have had, not what fitted. A message of
  // 600 characters is cut to 511 in the buffer, and the length must be cut with it or write()
  // would read past the end.
  gDyingLength = n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof gDyingWords - 1) : 0;
}

// The driver's options that replay the soak.
std::string replayOptions(const Options& o) {
  std::string s = "--seed " + std::to_string(o.seed);
  // The default step of 15 is left out. The stream prints 7.5 as "7.5", where std::to_string would
  // give "7.500000".
  if (o.stepMs != 15) {
    std::ostringstream step;
    step << o.stepMs;
    s += " --step " + step.str();
  }
  return s;
}

std::string replayLine(const Options& o) {
  return "replay it: vdriver " + (o.scriptFile.empty() ? std::string("SCRIPT") : o.scriptFile) + " " + replayOptions(o);
}

std::string storyLine(const rt::Engine& e) {
  std::string s;
  for (const char* name : {"ThorinEscortStage", "ThorinTalkState", "RothwellTalkState", "JournalEntryTwoState",
                           "BossSceneSpawned", "AmbushTriggerFired", "StoryStep", "Rescued", "HasLantern", "InDungeon",
                           "PlayerLevel", "DeathState", "GodMode"}) {
    // A name that yields no value is skipped, and the cast drops any fraction.
    const auto v = readValue(e, name);
    if (!v) continue;
    if (!s.empty()) s += ", ";
    s += std::string(name) + " " + std::to_string(static_cast<long long>(*v));
  }
  return s;
}

}  // namespace

Outcome runSoak(const Options& o) {
  Outcome out;
  // The same engine, clock and seed as vdriver's, with no script of its own:
  // the input comes from the player, through the recorded script.
  rt::HeadlessRun run;
  run.seed = o.seed;
  run.stepMs = o.stepMs;
  rt::startHeadless(run);
  rt::Engine& e = rt::engine();

  ScriptRecorder recorder("Soak of seed " + std::to_string(o.seed) + ", " + std::to_string(o.frames) +
                              " frames; replay it with\n  vdriver THIS_FILE " + replayOptions(o),
                          o.scriptFile);
  const std::string replay = replayLine(o);
  SoakPlayer player(o.seed);
  FrameChecks checks;
  std::ofstream trace;
  if (!o.traceFile.empty()) trace.open(o.traceFile, std::ios::binary | std::ios::trunc);
  bool closing = false;

  // Both hooks capture this function's locals by reference, so they must not be called once it has
  // returned.
  e.inputScript = [&](int next, rt::InputState& in) {
    prepareDyingWords(o, replay, next);
    // With 1000 frames asked for, frames 1 to 1000 are played and the close is recorded at 1001;
    // after a fault it comes at the next frame prepared. `closing` keeps it to a single close,
    // after which the player is no longer asked.
    if (!closing && !out.fault && next <= o.frames) {
      recorder.record(next, player.decide(next, e));
    } else if (!closing) {
      recorder.close(next);
      closing = true;
    }
    // Only through the script, exactly as the driver will apply it.
    recorder.script().apply(next, in);
  };
  // Frame 1's input is made by hand here, before GameMain starts.
  e.inputScript(1, e.input);
  e.frameObservers.push_back([&](const rt::PresentedFrame& f) {
    // The trace comes before the fault check, so the faulty frame has its line too. describe()
    // counts on this when it says frame N is line N.
    if (trace.is_open()) trace << rt::traceLine(e, f, {}) << '\n';
    if (out.fault) return;
    const std::vector<std::string> faults = checks.afterFrame(e, f, ArtifactTaken == 1);
    if (faults.empty()) return;
    std::string what = faults[0];
    for (std::size_t i = 1; i < faults.size(); ++i) what += "; " + faults[i];
    out.fault = Fault{f.index, what};
  });

  // The sanitizers have their own handlers, and report before they call back.
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback(sayDyingWords);
  else
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, onFatalSignal);

  try {
    GameMain();
  } catch (const rt::EngineAbort& abort) {
    // The abort struck while the next frame was being made, hence the + 1: after 41 presented
    // frames it is reported at 42. A fault found earlier is kept, as it came first.
    if (!out.fault) out.fault = Fault{e.presentedFrames + 1, std::string("the game ended: ") + abort.what()};
  }
  gDyingLength = 0;
  out.frames = e.presentedFrames;
  // A short run counts as a fault only if none is set yet, since after a fault the input hook ends
  // the game early on purpose.
  if (!out.fault && e.presentedFrames < o.frames)
    out.fault = Fault{e.presentedFrames, "the game ended by itself after " + std::to_string(e.presentedFrames) +
                                             " of " + std::to_string(o.frames) + " frames"};
  out.tally = player.tally();
  // The story values are read from the engine, so this comes before stopEngine().
  out.story = storyLine(e);
  if (trace.is_open()) trace.close();
  rt::stopEngine();
  return out;
}

std::string describe(const Options& o, const Outcome& out) {
  const std::string seed = "seed " + std::to_string(o.seed);
  if (out.fault) {
    return "soak: " + seed + ", frame " + std::to_string(out.fault->frame) + ": " + out.fault->what +
           "\nsoak: " + replayLine(o) + " --trace TRACE (frame " + std::to_string(out.fault->frame) + " is line " +
           std::to_string(out.fault->frame) + " of the trace)\n";
  }
  const Tally& t = out.tally;
  std::string places, taps;
  for (const std::string& p : t.places) places += (places.empty() ? "" : ", ") + p;
  for (const auto& [key, n] : t.taps) taps += (taps.empty() ? "" : ", ") + key + " " + std::to_string(n);
  return "soak: " + seed + ": " + std::to_string(out.frames) +
         " frames, no fault.\n  came by: " + (places.empty() ? std::string("nowhere") : places) + "\n  " +
         std::to_string(t.conversations) + " conversations, " + std::to_string(t.selections) + " selections, " +
         std::to_string(t.kills) + " kills, " + std::to_string(t.swings) + " swings, " + std::to_string(t.casts) +
         " casts, " + std::to_string(t.clicks) + " clicks\n  keys tapped: " + taps + "\n  at the end: " + out.story +
         "\n";
}

}  // namespace soak
