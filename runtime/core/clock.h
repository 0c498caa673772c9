// Clocks and the frame limit.
#pragma once

#include <chrono>

namespace rt {

// Milliseconds on some monotonic scale.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double nowMs() = 0;
  // Returns once nowMs() has reached `ms`.
  virtual void waitUntilMs(double ms) = 0;
  // Called by Sync after presenting: the virtual clock spends the frame's time here.
  virtual void frameDone() {}
};

// The machine's steady clock.
class RealClock final : public Clock {
 public:
  double nowMs() override;
  void waitUntilMs(double ms) override;
};

// Headless time: it moves only when told, `stepMs` per presented frame, so a
// run is the same whatever the machine does.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double stepMs = 15) : stepMs_(stepMs) {}
  double nowMs() override { return now_; }
  void waitUntilMs(double ms) override {
    if (ms > now_) now_ = ms;
  }
  void frameDone() override { now_ += stepMs_; }
  void setStep(double ms) { stepMs_ = ms; }
  double step() const { return stepMs_; }
  void jump(double ms) { now_ += ms; }

 private:
  double now_ = 0;
  double stepMs_;
};

// The minimum period between presented frames. SyncRate(60) means 15 ms,
// which is what the game's timings are written for.
class FrameLimiter {
 public:
  static double periodForRate(int framesPerSecond);
  void setRate(int framesPerSecond) { periodMs_ = periodForRate(framesPerSecond); }
  double periodMs() const { return periodMs_; }

  // When the frame presented now may end: the earliest time the next frame may start.
  double releaseTime(double lastRelease, double now) const {
    if (periodMs_ <= 0 || lastRelease < 0) return now;
    double earliest = lastRelease + periodMs_;
    return now < earliest ? earliest : now;
  }

 private:
  double periodMs_ = 0;
};

}  // namespace rt
