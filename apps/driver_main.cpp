// The headless driver: runs the game against an input script and writes one
// JSON line per presented frame.
//
//   vdriver SCRIPT [--frames N] [--trace FILE] [--step MS] [--seed S] [--assets DIR]
//
// Exit status: 0 when the run ended as the script said, 1 on a Collision Error
// or another engine abort, 2 on a script or an argument it cannot read.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/flow/game_main.h"
#include "runtime/backend/headless/headless.h"
#include "runtime/backend/headless/trace.h"
#include "runtime/core/engine_state.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "vdriver: " << why << "\n"
            << "usage: vdriver SCRIPT [--frames N] [--trace FILE] [--step MS] [--seed S] [--assets DIR]\n";
  return 2;
}

template <class T>
bool parseNumber(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath, tracePath, assets;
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
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (scriptPath.empty()) {
      scriptPath = a;
    } else {
      return usage("only one script");
    }
  }
  if (scriptPath.empty()) return usage("no script");

  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) return usage("cannot read " + scriptPath);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!rt::InputScript::parse(text.str(), run.script, error)) {
    std::cerr << "vdriver: " << scriptPath << ": " << error << "\n";
    return 2;
  }

  std::ofstream traceFile;
  std::ostream* trace = &std::cout;
  if (!tracePath.empty()) {
    traceFile.open(tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile) return usage("cannot write " + tracePath);
    trace = &traceFile;
  }
  if (!assets.empty() && chdir(assets.c_str()) != 0) return usage("cannot enter " + assets);

  const rt::InputScript& script = run.script;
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
  return 0;
}
