// Reads the written asset folder back the way the engine will (Assimp with
// ConvertToLeftHanded, stb_image, our own DDS and WAV parsing) and reports
// every way in which it is not what the game needs.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Returns the problems found; empty when the folder is complete and sound.
std::vector<std::string> checkAssets(const std::string& assetsDir);

}  // namespace assetgen
