#include "runtime/core/clock.h"

#include <thread>

namespace rt {

double RealClock::nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::waitUntilMs(double ms) {
  // Sleep most of the way, then yield: sleeps alone overshoot by a millisecond or more.
  for (;;) {
    double left = ms - nowMs();
    if (left <= 0) return;
    if (left > 2)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left - 1.5));
    else
      std::this_thread::yield();
  }
}

double FrameLimiter::periodForRate(int framesPerSecond) {
  if (framesPerSecond <= 0) return 0;
  // The game's timings are written for 60 meaning a 15 ms minimum period.
  if (framesPerSecond == 60) return 15;
  return static_cast<double>(1000 / framesPerSecond);
}

}  // namespace rt
