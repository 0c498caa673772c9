// What sits under the engine: the window, renderer, input and sound of a
// platform. The engine's state is the truth; a backend presents it and feeds
// input back. The headless backend does nothing but what tests script.
#pragma once

#include "runtime/core/presented_frame.h"

namespace rt {

struct Engine;

struct SoundEvent {
  enum class Kind { Play, Loop, Stop, Volume, Delete };
  Kind kind = Kind::Play;
  int sound = 0;
  int startByte = 0;  // Play: offset into the PCM data; Loop: window start
  int endByte = 0;    // Loop: window end (exclusive); whole sound when the window is the whole data
  int volume = 100;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The display mode, title or position changed.
  virtual void displayChanged(const Engine&) {}
  // Draws the frame: the scene from the engine's state, then the record's sprites and texts.
  virtual void present(const Engine&, const PresentedFrame&) {}
  // Updates input (and the close request) after a presented frame.
  virtual void poll(Engine&) {}
  virtual void sound(const Engine&, const SoundEvent&) {}
  // Shows an error message; the default prints it on stderr.
  virtual void showError(const char* caption, const std::string& message);
};

}  // namespace rt
