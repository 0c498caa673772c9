#include "runtime/backend/headless/headless.h"

#include "runtime/core/engine_state.h"

namespace rt {

std::shared_ptr<Steering> startHeadless(const HeadlessRun& run) {
  EngineOptions options;
  options.clock = std::make_unique<VirtualClock>(run.stepMs);
  options.seed = run.seed;
  if (run.backend) options.backend = run.backend();
  Engine& e = startEngine(std::move(options));
  auto steering = std::make_shared<Steering>(run.script.steering(), run.shot);
  InputScript script = run.script;
  const int lastEvent = script.lastEventFrame();
  auto pictureWanted = run.pictureWanted;
  e.inputScript = [script, steering, lastEvent, pictureWanted](int frame, InputState& in) {
    script.apply(frame, in);
    steering->input(frame, engine(), in);
    if (pictureWanted) pictureWanted(steering->mayShoot(frame));
    // A verb that gave up stops the run; so does the end of the sequence once
    // no numbered line lies ahead.
    if (steering->failed() || (steering->active() && steering->finished() && frame > lastEvent))
      in.closeRequested = true;
  };
  e.inputScript(1, e.input);
  // Closed or Escape held from the first frame: the loop never starts, as Sync would have it.
  if (e.input.closeRequested || e.input.keys[kScanEscape]) e.loopRunning = false;
  const int maxFrames = run.maxFrames;
  auto onFrame = run.onFrame;
  e.frameObservers.push_back([maxFrames, onFrame, steering](const PresentedFrame& f) {
    steering->observe(f);
    if (onFrame && !(steering->failed() && f.index > steering->failedAt())) onFrame(f);
    if (maxFrames > 0 && f.index >= maxFrames) engine().input.closeRequested = true;
  });
  return steering;
}

HeadlessResult runHeadless(EntryFunction entry, HeadlessRun run) {
  std::shared_ptr<Steering> steering = startHeadless(run);
  if (run.beforeEntry) run.beforeEntry();
  HeadlessResult result;
  try {
    entry();
  } catch (const EngineAbort& abort) {
    result.aborted = true;
    result.abortMessage = abort.what();
  }
  result.frames = engine().presentedFrames;
  result.steeringFailed = steering->failed();
  result.steeringMessage = steering->failure();
  result.steeringFailedAt = steering->failedAt();
  result.steered = steering->log();
  return result;
}

}  // namespace rt
