// The headless driver: runs the game against an input script and writes one
// JSON line per presented frame.
//
//   vdriver SCRIPT [--frames N] [--trace FILE] [--step MS] [--seed S] [--assets DIR]
//                  [--window] [--shots DIR]
//
// Exit status: 0 when the run ended as the script said, 1 on a Collision Error
// or another engine abort, 2 on a script or an argument it cannot read, 3 when
// a steering line gave up or an expectation failed.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "game/flow/game_main.h"
#include "runtime/backend/headless/headless.h"
#include "runtime/backend/headless/trace.h"
#include "runtime/core/engine_state.h"

#ifdef VALDREN_DRIVER_WINDOW
#include "runtime/backend/sdl/png_file.h"
#include "runtime/backend/sdl/sdl_backend.h"
#endif

namespace {

const char* const kUsage =
    "usage: vdriver SCRIPT [--frames N] [--trace FILE] [--step MS] [--seed S] [--assets DIR] [--window] "
    "[--shots DIR]\n";

int usage(const std::string& why) {
  std::cerr << "vdriver: " << why << "\n" << kUsage;
  return 2;
}

template <class T>
bool parseNumber(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

#ifdef VALDREN_DRIVER_WINDOW
// The window for --window: on the screen when there is one, offscreen otherwise.
// Returns an empty pointer (and says why) when no window can be made.
std::unique_ptr<rt::SdlBackend> openWindow(std::string& why) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  rt::SdlOptions options;
  options.scriptedInput = true;
  auto backend = std::make_unique<rt::SdlBackend>(options);
  if (!backend->ready()) {
    why = backend->failure();
    return nullptr;
  }
  return backend;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath, tracePath, assets, shotsDir;
  bool window = false;
  rt::HeadlessRun run;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--frames") {
      if (!next(v) || !parseNumber(v, run.maxFrames) || run.maxFrames < 1) return usage("--frames takes a count from 1");
    } else if (a == "--trace") {
      if (!next(tracePath)) return usage("--trace takes a file");
    } else if (a == "--step") {
      if (!next(v) || !parseNumber(v, run.stepMs) || run.stepMs < 0) return usage("--step takes milliseconds");
    } else if (a == "--seed") {
      if (!next(v) || !parseNumber(v, run.seed)) return usage("--seed takes a whole number");
    } else if (a == "--assets") {
      if (!next(assets)) return usage("--assets takes a folder");
    } else if (a == "--window") {
      window = true;
    } else if (a == "--shots") {
      if (!next(shotsDir) || shotsDir.empty()) return usage("--shots takes a folder");
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (scriptPath.empty()) {
      scriptPath = a;
    } else {
      return usage("only one script");
    }
  }
  if (scriptPath.empty()) return usage("no script");
#ifndef VALDREN_DRIVER_WINDOW
  if (window) return usage("this build has no window (it was configured without VALDREN_WINDOW)");
#endif
  if (!shotsDir.empty() && !window) return usage("--shots needs --window: only a window draws pictures");

  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) return usage("cannot read " + scriptPath);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!rt::InputScript::parse(text.str(), run.script, error)) {
    std::cerr << "vdriver: " << scriptPath << ": " << error << "\n";
    return 2;
  }
  if (const int line = run.script.firstShotLine(); line && shotsDir.empty()) {
    std::cerr << "vdriver: " << scriptPath << ": script line " << line << ": shot takes pictures only with "
              << (window ? "--shots DIR" : "--window and --shots DIR") << "\n";
    return 2;
  }

  std::ofstream traceFile;
  std::ostream* trace = &std::cout;
  if (!tracePath.empty()) {
    traceFile.open(tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile) return usage("cannot write " + tracePath);
    trace = &traceFile;
  }
  std::filesystem::path shots;
  if (!shotsDir.empty()) {
    std::error_code ec;
    shots = std::filesystem::absolute(shotsDir, ec);  // before --assets changes the working folder
    if (!ec) std::filesystem::create_directories(shots, ec);
    if (ec) return usage("cannot make " + shotsDir + ": " + ec.message());
  }
  if (!assets.empty() && chdir(assets.c_str()) != 0) return usage("cannot enter " + assets);

#ifdef VALDREN_DRIVER_WINDOW
  if (window) {
    std::string why;
    std::unique_ptr<rt::SdlBackend> backend = openWindow(why);
    if (!backend) {
      std::cerr << "vdriver: no window: " << why << "\n";
      return 1;
    }
    // The picture of the frame just presented, read back only when a shot line
    // may look at that frame: reading back every picture slows a run
    // severalfold.
    struct Picture {
      rt::FrameCapture capture;
      int frame = 0;  // presented frame it shows
    };
    auto last = std::make_shared<Picture>();
    rt::SdlBackend* const windowBackend = backend.get();  // the engine owns it for the whole run
    if (!shots.empty())
      run.pictureWanted = [windowBackend, last](bool wanted) {
        if (!wanted) {
          windowBackend->onCapture = nullptr;
        } else if (!windowBackend->onCapture) {
          windowBackend->onCapture = [last](const rt::FrameCapture& c) {
            last->capture = c;
            last->frame = rt::engine().presentedFrames;
          };
        }
      };
    run.shot = [last, shots](const std::string& name, std::string& why) {
      if (last->frame != rt::engine().presentedFrames) {
        why = "the picture of this frame was not read back";
        return false;
      }
      const std::string file = (shots / (name + ".png")).string();
      if (rt::writePng(last->capture, file)) return true;
      why = "cannot write " + file;
      return false;
    };
    // The engine takes the window over when the run starts.
    auto handOver = std::make_shared<std::unique_ptr<rt::SdlBackend>>(std::move(backend));
    run.backend = [handOver] { return std::unique_ptr<rt::Backend>(std::move(*handOver)); };
  }
#endif

  // The trace keeps its own copy of the script: the run takes the original.
  const rt::InputScript script = run.script;
  const int maxFrames = run.maxFrames;
  run.onFrame = [&](const rt::PresentedFrame& f) {
    if (maxFrames > 0 && f.index > maxFrames) return;
    *trace << rt::traceLine(rt::engine(), f, script.watchedAt(f.index)) << '\n';
  };
  rt::HeadlessResult result = rt::runHeadless(&GameMain, std::move(run));
  trace->flush();
  rt::stopEngine();
  if (result.aborted) {
    std::cerr << "vdriver: " << result.abortMessage << "\n";
    return 1;
  }
  if (result.steeringFailed) {
    std::cerr << "vdriver: " << result.steeringMessage << "\n";
    return 3;
  }
  return 0;
}
