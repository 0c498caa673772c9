#include "runtime/backend/headless/headless.h"

#include "runtime/core/engine_state.h"

namespace rt {

void startHeadless(const HeadlessRun& run) {
  EngineOptions options;
  options.clock = std::make_unique<VirtualClock>(run.stepMs);
  options.seed = run.seed;
  Engine& e = startEngine(std::move(options));
  InputScript script = run.script;
  e.inputScript = [script](int frame, InputState& in) { script.apply(frame, in); };
  e.inputScript(1, e.input);
  // Closed or Escape held from the first frame: the loop never starts, as Sync would have it.
  if (e.input.closeRequested || e.input.keys[kScanEscape]) e.loopRunning = false;
  const int maxFrames = run.maxFrames;
  auto onFrame = run.onFrame;
  e.frameObservers.push_back([maxFrames, onFrame](const PresentedFrame& f) {
    if (onFrame) onFrame(f);
    if (maxFrames > 0 && f.index >= maxFrames) engine().input.closeRequested = true;
  });
}

HeadlessResult runHeadless(EntryFunction entry, HeadlessRun run) {
  startHeadless(run);
  if (run.beforeEntry) run.beforeEntry();
  HeadlessResult result;
  try {
    entry();
  } catch (const EngineAbort& abort) {
    result.aborted = true;
    result.abortMessage = abort.what();
  }
  result.frames = engine().presentedFrames;
  return result;
}

}  // namespace rt
