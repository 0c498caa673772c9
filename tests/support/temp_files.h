// Scratch files for tests. ctest runs tests side by side, so every name is
// made unique to the process that asks for it.
#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace test_support {

inline std::string tempFile(const std::string& name) {
  return ::testing::TempDir() + "valdren-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace test_support
