// The engine's whole state: one object owned by the runtime, so that backends
// draw from it and tests inspect it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/backend.h"
#include "runtime/core/clock.h"
#include "runtime/core/errors.h"
#include "runtime/core/input_state.h"
#include "runtime/core/presented_frame.h"
#include "runtime/core/table.h"
#include "runtime/media/media.h"
#include "runtime/scene/object.h"

namespace rt {

struct TerrainSystem;
struct CollisionSystem;

struct ImageState {
  std::string file;
  media::Picture picture;
  int version = 0;  // unique to each load (renderers re-upload when it changes)
};

struct SpriteState {
  int x = 0;
  int y = 0;
  int image = 0;
  bool visible = true;
  int stretchX = 100;
  int stretchY = 100;
  int alpha = 255;
};

struct SoundState {
  std::string file;
  media::Wave wave;
  int volume = 100;
  bool playing = false;
  bool looping = false;
  int startByte = 0;      // where the last play started
  int loopStart = 0;      // loop window [loopStart, loopEnd)
  int loopEnd = 0;
  double startedAtMs = 0; // clock time of the last play call
  double endsAtMs = 0;    // a play once ends here
};

struct LightState {
  bool spot = false;
  float inner = 360;
  float outer = 360;
  float range = 100;
  glm::vec3 colour{1, 1, 1};  // 0..1
  glm::vec3 position{0};
  bool shown = true;
};

struct CameraState {
  glm::vec3 position{0};
  glm::vec3 angles{0};  // degrees, X then Y then Z like objects
  float nearRange = 1;
  float farRange = 3000;
  float fovYDegrees = 60;
};

struct DisplayState {
  int width = 1024;
  int height = 768;
  int depth = 32;
  std::string title = "Valdrenmoor";
  int windowX = 0;
  int windowY = 0;
};

struct SceneSettings {
  int ambientPercent = 50;
  bool fog = false;
  float fogDistance = 1000;
  glm::vec3 fogColour{0};
  bool normalization = false;
  int backdrop = 0;
};

struct TextSettings {
  std::string font = "serif";
  int size = 16;
  int ink = 0xFFFFFF;
  int paper = 0;
};

// One registered game value of the headless trace.
struct TraceEntry {
  enum class Type { Int, Float, Byte, Text };  // Text: std::string
  Type type = Type::Int;
  const void* data = nullptr;
  int count = 1;
  bool array = false;
};

struct Engine {
  // --- tables ---
  NumberTable<Object> objects;
  NumberTable<ImageState> images;
  NumberTable<SpriteState> sprites;
  NumberTable<SoundState> sounds;
  NumberTable<LightState> lights;

  // --- settings ---
  DisplayState display;
  SceneSettings scene;
  TextSettings text;
  CameraState camera;
  bool colorKeyOn = false;
  int imageLoads = 0;  // gives each loaded picture its version
  int colorKey[3] = {0, 0, 0};

  // --- per-frame queues, cleared by every Sync ---
  std::vector<TextItem> textQueue;
  std::vector<SpriteItem> pasteQueue;
  std::vector<int> soundsStarted;
  std::vector<int> soundsStopped;
  std::vector<std::string> frameErrors;

  // --- input and time ---
  InputState input;
  bool loopRunning = true;
  std::unique_ptr<Clock> clock;
  double originMs = 0;        // clock time of Timer() == kTimerOrigin
  FrameLimiter limiter;
  double lastReleaseMs = -1;  // when the last Sync let the game go on
  int presentedFrames = 0;
  std::deque<double> presentTimes;  // of the last second, for ScreenFps
  int trianglesLastFrame = 0;       // set by the renderer

  // --- random numbers ---
  std::mt19937 rng{20261219u};
  std::deque<int> rndQueue;  // tests: results to hand out first

  // --- errors ---
  ErrorCode lastError = ErrorCode::None;
  int errorCount = 0;                   // error codes recorded so far
  std::vector<std::string> reported;    // every Runtime/Collision Error message shown
  ErrorHandler errorHandler;            // empty: the backend shows them

  // --- hooks ---
  std::unique_ptr<Backend> backend;
  // Called after each presented frame, before the animations advance.
  std::vector<std::function<void(const PresentedFrame&)>> frameObservers;
  // Called with the number of the frame about to be computed (1 before the
  // first frame, k + 1 after the Sync that presented frame k) to script input.
  std::function<void(int nextFrame, InputState&)> inputScript;

  // --- trace registry ---
  std::map<std::string, TraceEntry> traceValues;

  // --- plug-ins (their state is defined in their own folders; shared_ptr
  // keeps the core free of their headers) ---
  std::shared_ptr<TerrainSystem> terrain;
  std::shared_ptr<CollisionSystem> collision;
};

// The Timer() value at engine start.
constexpr int kTimerOrigin = 1000;

struct EngineOptions {
  std::unique_ptr<Clock> clock;      // default: a VirtualClock of 15 ms
  std::unique_ptr<Backend> backend;  // default: the headless backend (none)
  std::uint32_t seed = 20261219u;
};

// The current engine. Starts a default headless engine on first use.
Engine& engine();

// Replaces the engine with a fresh one (a new start-up).
Engine& startEngine(EngineOptions options = {});

// Shuts the engine down: frees every resource still there.
void stopEngine();

}  // namespace rt
