#include "runtime/backend/sdl/sdl_backend.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "runtime/backend/sdl/audio.h"
#include "runtime/backend/sdl/gl_renderer.h"
#include "runtime/backend/sdl/keymap.h"
#include "runtime/core/engine_state.h"

namespace rt {

SdlBackend::SdlBackend(SdlOptions options) : scriptedInput_(options.scriptedInput) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure_ = std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  videoUp_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Hidden until the first frame is drawn: nothing is shown before the game presents.
  window_ = SDL_CreateWindow("Valdrenmoor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, displayWidth_,
                             displayHeight_, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    failure_ = std::string("cannot open the window: ") + SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    failure_ = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The engine holds its own frame period; waiting for the screen as well would halve it.
  SDL_GL_SetSwapInterval(0);
  // The fence calls that pace the frames, looked up while this context is
  // surely current: the GL loader finds a function on its first call.
  if (GLsync probe = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
    glClientWaitSync(probe, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    glDeleteSync(probe);
  }
  renderer_ = std::make_unique<sdl::GlRenderer>();
  std::string why;
  if (!renderer_->init(&why)) {
    failure_ = "cannot draw: " + why;
    return;
  }
  if (options.sound) audio_ = std::make_unique<sdl::Audio>();
  ready_ = true;
}

SdlBackend::~SdlBackend() {
  audio_.reset();
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
    if (frameInFlight_) glDeleteSync(static_cast<GLsync>(frameInFlight_));
    renderer_.reset();
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::displayChanged(const Engine& e) {
  displayWidth_ = e.display.width;
  displayHeight_ = e.display.height;
  if (!window_) return;
  SDL_SetWindowSize(window_, e.display.width, e.display.height);
  SDL_SetWindowTitle(window_, e.display.title.c_str());
  SDL_SetWindowPosition(window_, e.display.windowX, e.display.windowY);
}

void SdlBackend::present(const Engine& e, const PresentedFrame& frame) {
  if (!ready_) return;
  // Another engine's backend may have made its own context current since.
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  renderer_->draw(e, frame, w, h);
  if (onCapture && w > 0 && h > 0) {
    FrameCapture c;
    c.width = w;
    c.height = h;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    c.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)  // GL's rows run bottom up
      std::memcpy(c.rgba.data() + static_cast<std::size_t>(y) * row,
                  raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row);
    onCapture(c);
  }
  if (!shown_) {
    shown_ = true;
    SDL_ShowWindow(window_);
  }
  // An offscreen surface's swap neither waits nor flushes, and nothing else
  // holds the frames back: the software rasteriser would queue every frame's
  // drawing, gigabytes over a long scripted run. At most one frame is left in
  // flight while the next is drawn.
  if (frameInFlight_) {
    GLsync last = static_cast<GLsync>(frameInFlight_);
    glClientWaitSync(last, GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000);
    glDeleteSync(last);
  }
  frameInFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  SDL_GL_SwapWindow(window_);
}

void SdlBackend::poll(Engine& e) {
  InputState& in = e.input;
  auto showPointer = [&] {
    if (in.pointerShown == pointerShown_) return;
    pointerShown_ = in.pointerShown;
    SDL_ShowCursor(pointerShown_ ? SDL_ENABLE : SDL_DISABLE);
  };
  if (scriptedInput_) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
        in.closeRequested = true;
    showPointer();
    return;
  }
  int windowW = displayWidth_, windowH = displayHeight_;
  if (window_) SDL_GetWindowSize(window_, &windowW, &windowH);
  // Mouse positions are in display pixels even if the window was given another size.
  auto toDisplayX = [&](int x) { return windowW > 0 ? x * e.display.width / windowW : x; };
  auto toDisplayY = [&](int y) { return windowH > 0 ? y * e.display.height / windowH : y; };
  in.buttons &= ~releaseButtonsNext_;
  releaseButtonsNext_ = 0;
  for (std::size_t k = 0; k < in.keys.size(); ++k)
    if (releaseKeysNext_[k]) in.keys[k] = releaseKeysNext_[k] = false;
  int pressedNow = 0;
  std::array<bool, 256> downNow{};
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        in.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) in.closeRequested = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The table follows the events themselves: SDL's own keyboard state
        // does not see events that were pushed rather than typed.
        const int code = sdl::directInputCode(ev.key.keysym.scancode);
        if (code <= 0 || code >= static_cast<int>(in.keys.size())) break;
        if (ev.type == SDL_KEYDOWN) {
          in.keys[code] = downNow[code] = true;
          releaseKeysNext_[code] = false;
        } else if (downNow[code]) {
          releaseKeysNext_[code] = true;
        } else {
          in.keys[code] = false;
        }
        break;
      }
      case SDL_MOUSEMOTION:
        in.mouseX = toDisplayX(ev.motion.x);
        in.mouseY = toDisplayY(ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Only left (1) and right (2): the game compares the mask exactly, so a
        // middle or side button held with the left must not turn 1 into 5.
        int bit = 0;
        if (ev.button.button == SDL_BUTTON_LEFT) bit = 1;
        if (ev.button.button == SDL_BUTTON_RIGHT) bit = 2;
        if (bit && ev.type == SDL_MOUSEBUTTONDOWN) {
          in.buttons |= bit;
          pressedNow |= bit;
          releaseButtonsNext_ &= ~bit;
        } else if (bit && (pressedNow & bit)) {
          releaseButtonsNext_ |= bit;
        } else if (bit) {
          in.buttons &= ~bit;
        }
        in.mouseX = toDisplayX(ev.button.x);
        in.mouseY = toDisplayY(ev.button.y);
        break;
      }
      default:
        break;
    }
  }
  showPointer();
  if (renderer_) e.trianglesLastFrame = renderer_->trianglesLastFrame();
}

void SdlBackend::sound(const Engine& e, const SoundEvent& ev) {
  if (audio_) audio_->handle(e, ev);
}

bool SdlBackend::onScreen() const {
  const char* driver = videoUp_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void SdlBackend::showError(const char* caption, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", caption, message.c_str());
  if (!onScreen()) return;  // no screen to put a box on
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, message.c_str(), shown_ ? window_ : nullptr);
}

}  // namespace rt
