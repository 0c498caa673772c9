// The soak from the command line (scripts/soak.sh, ctest):
//
//   soak FRAMES SEED [--script FILE] [--trace FILE] [--assets DIR] [--step MS]
//
// plays FRAMES frames of seed SEED from DIR's Assets/ (default: the working
// folder's), MS milliseconds of virtual time a frame (default 15), and writes
// the input as a driver script to FILE (default soak-SEED.txt). Exit status: 0 when no frame showed a fault, 1 when one
// did (the message names the seed and the frame), 2 on arguments it cannot read.
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "soak.h"

namespace {

template <class T>
bool parseNumber(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

int usage(const std::string& why) {
  std::cerr << "soak: " << why
            << "\nusage: soak FRAMES SEED [--script FILE] [--trace FILE] [--assets DIR] [--step MS]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  soak::Options options;
  std::string assets;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return !v.empty();
    };
    if (a == "--script") {
      if (!value(options.scriptFile)) return usage("--script takes a file");
    } else if (a == "--trace") {
      if (!value(options.traceFile)) return usage("--trace takes a file");
    } else if (a == "--assets") {
      if (!value(assets)) return usage("--assets takes a folder");
    } else if (a == "--step") {
      std::string v;
      if (!value(v) || !parseNumber(v, options.stepMs) || options.stepMs < 0) return usage("--step takes milliseconds");
    } else if (positional == 0) {
      if (!parseNumber(a, options.frames) || options.frames < 1) return usage("FRAMES is a count from 1");
      ++positional;
    } else if (positional == 1) {
      if (!parseNumber(a, options.seed)) return usage("SEED is a whole number");
      ++positional;
    } else {
      return usage("unknown argument " + a);
    }
  }
  if (positional != 2) return usage("FRAMES and SEED are needed");
  if (options.scriptFile.empty()) options.scriptFile = "soak-" + std::to_string(options.seed) + ".txt";
  // The files are named from where the soak was started, before it enters the asset folder.
  std::error_code ec;
  options.scriptFile = std::filesystem::absolute(options.scriptFile, ec).string();
  if (!options.traceFile.empty()) options.traceFile = std::filesystem::absolute(options.traceFile, ec).string();
  if (!std::ofstream(options.scriptFile, std::ios::binary)) return usage("cannot write " + options.scriptFile);
  if (!assets.empty() && chdir(assets.c_str()) != 0) return usage("cannot enter " + assets);

  const soak::Outcome outcome = soak::runSoak(options);
  (outcome.fault ? std::cerr : std::cout) << soak::describe(options, outcome);
  return outcome.fault ? 1 : 0;
}
