// Running the driver executable from a test, as a person runs it.
#pragma once

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_files.h"

struct DriverRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

namespace driver_run {

// Runs vdriver with these arguments from the build folder's stand-in Assets/;
// `environment` goes in front of the command (VAR=value ...).
inline DriverRun runDriver(const std::string& args, const std::string& environment = "") {
  DriverRun r;
  const std::string cmd =
      environment + " " + std::string(VDRIVER_PATH) + " " + args + " --assets " + VALDREN_BUILD_DIR + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string writeScript(const std::string& name, const std::string& text) {
  const std::string path = test_support::tempFile(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The number that follows `key` in a trace line, after `anchor` when one is
// given ("\"1000\": {"); NaN when it is missing.
inline double numberAfter(const std::string& line, const std::string& key, const std::string& anchor = "") {
  const std::size_t from = anchor.empty() ? 0 : line.find(anchor);
  const std::size_t at = from == std::string::npos ? from : line.find(key, from);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(line.c_str() + at + key.size(), nullptr);
}

}  // namespace driver_run
