// Scripted input for headless runs: what is held from which presented frame
// on. Input given for frame k is what the game reads after the Sync that
// presented frame k - 1 (for k = 1, from the start). Beside the numbered
// lines, a script may hold a sequence of steering lines (steering.h).
#pragma once

#include <string>
#include <vector>

#include "runtime/backend/headless/steering.h"
#include "runtime/core/input_state.h"

namespace rt {

struct ScriptEvent {
  enum class Kind { Mouse, Press, Release, KeyDown, KeyUp, Close, Watch };
  int frame = 1;
  Kind kind = Kind::Mouse;
  int a = 0;  // x, button bit or scan code
  int b = 0;  // y
  std::vector<int> objects;  // Watch
  int line = 0;              // script line it came from (0 when built in code)
};

class InputScript {
 public:
  // Builders (frames are presented-frame numbers, from 1).
  InputScript& mouse(int frame, int x, int y);
  InputScript& press(int frame, int buttonBit);  // 1 left, 2 right
  InputScript& release(int frame, int buttonBit);
  InputScript& keyDown(int frame, int scanCode);
  InputScript& keyUp(int frame, int scanCode);
  InputScript& tap(int frame, int scanCode, int frames = 2);
  InputScript& click(int frame, int buttonBit);  // press, release two frames later
  InputScript& close(int frame);
  InputScript& watch(int frame, std::vector<int> objects);

  // Applies everything given for this frame, in the order given.
  void apply(int frame, InputState& input) const;
  // Objects watched from this frame on.
  std::vector<int> watchedAt(int frame) const;
  // The frame of the first close, or 0.
  int closeFrame() const;
  // The frame of the last numbered event, or 0.
  int lastEventFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  const std::vector<ScriptEvent>& events() const { return events_; }
  // The steering lines, in the order written.
  const std::vector<SteerLine>& steering() const { return steering_; }
  // The script line of the first `shot`, or 0.
  int firstShotLine() const;

  // Parses the script text. On a line it cannot read, returns false and sets
  // `error` to a message naming the line.
  static bool parse(const std::string& text, InputScript& out, std::string& error);

 private:
  InputScript& add(ScriptEvent ev);
  std::vector<ScriptEvent> events_;
  std::vector<SteerLine> steering_;
};

}  // namespace rt
