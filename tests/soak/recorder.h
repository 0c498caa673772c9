// The soak's input, written down as it is played: a driver script of
// numbered lines that vdriver replays to the same run, frame by frame.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/backend/headless/input_script.h"

namespace soak {

// What the player holds in one frame.
struct Held {
  std::vector<int> keys;  // scan codes, ascending
  int buttons = 0;        // 1 left, 2 right
  int mouseX = 0, mouseY = 0;
};

// A key's name in scripts ("W", "Tab", "F1", "1"), or "#N" for a scan code without one.
std::string keyName(int scanCode);

class ScriptRecorder {
 public:
  // `header` goes first, as comment lines. With a file, every frame's lines
  // are written to it at once, so that a run that dies leaves its script.
  explicit ScriptRecorder(const std::string& header, const std::string& file = "");
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  // The lines that change what is held into `want` from frame `frame` on.
  void record(int frame, const Held& want);
  // The window closes at `frame`.
  void close(int frame);

  const rt::InputScript& script() const { return script_; }
  const std::string& text() const { return text_; }
  bool fileOpen() const { return file_ != nullptr; }

 private:
  void line(const std::string& s);

  rt::InputScript script_;
  std::string text_;
  Held held_;
  bool pointerSet_ = false;
  std::FILE* file_ = nullptr;
};

}  // namespace soak
