// Running the driver executable from a test, as a person runs it.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_files.h"

using DriverRun = test_support::CommandRun;

namespace driver_run {

// Runs vdriver with these arguments from the build folder's stand-in Assets/;
// `environment` goes in front of the command (VAR=value ...).
inline DriverRun runDriver(const std::string& args, const std::string& environment = "") {
  return test_support::runCommand(environment + " " + std::string(VDRIVER_PATH) + " " + args + " --assets " +
                                  VALDREN_BUILD_DIR);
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
