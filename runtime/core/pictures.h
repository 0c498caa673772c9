#pragma once

#include <optional>
#include <string>

#include "runtime/media/media.h"

namespace rt {

struct Engine;

// Reads and decodes a picture file, with the engine's colour key applied where
// it applies. Empty with a reason when the file cannot be read.
std::optional<media::Picture> readPicture(const Engine& e, const std::string& file, std::string* why);

}  // namespace rt
