// The files the game reads, under exactly their names (relative to Assets/),
// with what each must be like.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct ModelExpectation {
  const char* path;
  int highestFrame;  // 0: no animation
};

struct PictureExpectation {
  const char* path;
  int width, height;  // 0: any size
};

struct SoundExpectation {
  const char* path;
  double minSeconds, maxSeconds;
};

const std::vector<ModelExpectation>& expectedModels();
const std::vector<PictureExpectation>& expectedPictures();
const std::vector<SoundExpectation>& expectedSounds();
// All 125 paths.
std::vector<std::string> expectedFiles();

}  // namespace assetgen
