// The window build's backend: an SDL2 window with an OpenGL 3.3 core context,
// the engine's key and mouse table kept from SDL's events, SDL2_mixer sound
// and message boxes for "Runtime Error" and "Collision Error".
#pragma once

#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/backend.h"

struct SDL_Window;

namespace rt {

namespace sdl {
class Audio;
class GlRenderer;
}  // namespace sdl

// One presented picture as it went to the screen.
struct FrameCapture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first

  const std::uint8_t* pixel(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

struct SdlOptions {
  bool sound = true;  // open the sound device
  // The input comes from a script (the driver's --window): keys and mouse of
  // the window are not read, and the engine is told nothing the headless run
  // would not know (the drawn triangle count), so both runs are the same.
  // Closing the window still ends the run.
  bool scriptedInput = false;
};

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(SdlOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when the window or its GL context could not be made; `failure` says why.
  bool ready() const { return ready_; }
  const std::string& failure() const { return failure_; }
  // Whether the window is on a screen: SDL's offscreen and dummy drivers draw
  // (or not) without one, and SDL falls back to offscreen when there is no display.
  bool onScreen() const;

  void displayChanged(const Engine& e) override;
  void present(const Engine& e, const PresentedFrame& frame) override;
  void poll(Engine& e) override;
  void sound(const Engine& e, const SoundEvent& ev) override;
  void showError(const char* caption, const std::string& message) override;

  // Called with every presented picture before it is shown (tests, screenshots).
  std::function<void(const FrameCapture&)> onCapture;

  sdl::Audio* audio() { return audio_.get(); }
  sdl::GlRenderer* renderer() { return renderer_.get(); }

 private:
  bool ready_ = false;
  bool videoUp_ = false;
  bool shown_ = false;
  bool pointerShown_ = true;
  bool scriptedInput_ = false;
  // A press and its release that arrive between the same two frames still
  // count as held for one frame: the game samples held state once a frame.
  int releaseButtonsNext_ = 0;
  std::array<bool, 256> releaseKeysNext_{};
  std::string failure_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* frameInFlight_ = nullptr;  // a GL fence at the end of the last frame drawn
  std::unique_ptr<sdl::GlRenderer> renderer_;
  std::unique_ptr<sdl::Audio> audio_;
  int displayWidth_ = 1024;
  int displayHeight_ = 768;
};

}  // namespace rt
