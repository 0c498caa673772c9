// Frame loop, timing and maths.
#include <algorithm>
#include <cmath>

#include "engine/frame.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/animation.h"

using namespace rt;

namespace {

// Takes the frame's one-shot data (texts, pastes, sound starts and stops, errors) out of the
// engine, so each queued item shows up in one frame. Sprites and camera are copied instead,
// because they persist from frame to frame. Calling this twice for one Sync would give a second
// frame with empty queues.
PresentedFrame buildFrame(Engine& e) {
  PresentedFrame f;
  f.index = ++e.presentedFrames;
  f.timer = Timer();
  f.texts = std::move(e.textQueue);
  f.pasted = std::move(e.pasteQueue);
  // The table is walked in ascending number, which gives the frame's sprite list its order.
  e.sprites.forEach([&](int n, const SpriteState& s) {
    if (!s.visible) return;
    SpriteItem item;
    item.sprite = n;
    item.x = s.x;
    item.y = s.y;
    item.image = s.image;
    item.stretchX = s.stretchX;
    item.stretchY = s.stretchY;
    item.alpha = s.alpha;
    // A visible sprite whose image is missing stays in the list, with its drawn width and height
    // left at 0.
    if (const ImageState* img = e.images.find(s.image)) {
      item.width = stretchedSize(img->picture.width, s.stretchX);
      item.height = stretchedSize(img->picture.height, s.stretchY);
    }
    f.sprites.push_back(item);
  });
  f.soundsStarted = std::move(e.soundsStarted);
  f.soundsStopped = std::move(e.soundsStopped);
  f.camera.position = e.camera.position;
  f.camera.angles = e.camera.angles;
  f.errors = std::move(e.frameErrors);
  // A moved-from vector is valid but its contents are unspecified, so the queues are cleared
  // explicitly before the next frame fills them.
  e.textQueue.clear();
  e.pasteQueue.clear();
  e.soundsStarted.clear();
  e.soundsStopped.clear();
  e.frameErrors.clear();
  return f;
}

}  // namespace

// Presents the state the game has built, lets time pass, then samples input for the game's next
// pass. Observers run after the backend and get the same frame record.
void Sync() {
  Engine& e = engine();
  PresentedFrame frame = buildFrame(e);
  e.backend->present(e, frame);
  for (auto& observer : e.frameObservers) observer(frame);

  // Animations advance after the frame is presented, so the frame shows the poses the game saw
  // while building it.
  advanceAnimations(e);

  // The frame's own time passes (virtual clock), then the frame limit holds.
  e.clock->frameDone();
  double now = e.clock->nowMs();
  double release = e.limiter.releaseTime(e.lastReleaseMs, now);
  if (release > now) e.clock->waitUntilMs(release);
  // The clock is read again instead of storing the release time, so a wait that overshoots is
  // counted from when it really ended.
  e.lastReleaseMs = e.clock->nowMs();

  e.presentTimes.push_back(e.lastReleaseMs);
  // Keeps a sliding window of one second: with a release at 5000 ms, a stamp of 4000 is dropped
  // and one of 4001 stays.
  while (!e.presentTimes.empty() && e.presentTimes.front() <= e.lastReleaseMs - 1000)
    e.presentTimes.pop_front();

  e.backend->poll(e);
  // The script is given the number of the coming frame, because the input set here is what the
  // game reads before its next Sync. It runs after the poll, so it can override what the backend
  // sampled.
  if (e.inputScript) e.inputScript(e.presentedFrames + 1, e.input);
  if (e.input.closeRequested || e.input.keys[kScanEscape]) e.loopRunning = false;
}

void SyncOn() {}

void SyncRate(int framesPerSecond) { engine().limiter.setRate(framesPerSecond); }

bool LoopRunning() { return engine().loopRunning; }

// Milliseconds since originMs, rounded down and offset by kTimerOrigin.
int Timer() {
  Engine& e = engine();
  return kTimerOrigin + static_cast<int>(std::floor(e.clock->nowMs() - e.originMs));
}

// Returns a value from 0 to n, both ends included. Queued values are used up first and clamped
// into that range, so with n = 5 a queued 9 gives 5; they draw nothing from the generator.
int Rnd(int n) {
  Engine& e = engine();
  if (!e.rndQueue.empty()) {
    int v = e.rndQueue.front();
    e.rndQueue.pop_front();
    return std::clamp(v, 0, std::max(n, 0));
  }
  if (n <= 0) return 0;
  // Rejection sampling keeps every result equally likely and the sequence
  // the same on every standard library.
  const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
  // The limit is the largest multiple of the range within 2^32. For n = 9 the range is 10, 2^32 %
  // 10 is 6 and the limit is 4294967290; the few draws from there up are thrown away, as they
  // would favour the low results.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % range);
  for (;;) {
    std::uint64_t v = e.rng();
    if (v < limit) return static_cast<int>(v % range);
  }
}

float WrapValue(float degrees) {
  // The result lies in [0, 360). For -90, fmod gives -90 and adding 360 gives 270; 725 gives 5.
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360.0f;
  // -tiny + 360 rounds to 360, and fmod keeps the sign of -360: both are a plain 0.
  if (w >= 360.0f || w == 0) w = 0;
  return w;
}

static float radians(float degrees) { return degrees * 3.14159265358979323846f / 180.0f; }

// Angle 0 points along +Z and 90 along +X, hence sine for X here and cosine for Z below. Both must
// use the same convention for a step to go in one direction.
float NewXValue(float x, float degrees, float step) { return x + std::sin(radians(degrees)) * step; }
float NewZValue(float z, float degrees, float step) { return z + std::cos(radians(degrees)) * step; }
float Abs(float value) { return std::fabs(value); }
