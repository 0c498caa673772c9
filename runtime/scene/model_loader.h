#pragma once

#include <memory>
#include <string>

#include "runtime/scene/model.h"

namespace rt {

// Reads a model file (.x, .3ds). nullptr with a reason when it cannot.
std::shared_ptr<Model> loadModelFile(const std::string& file, std::string* error);

// The same for a file's contents already read; `file` names it in the model
// and places the textures it names.
std::shared_ptr<Model> loadModelBytes(std::string bytes, const std::string& file, std::string* error);

}  // namespace rt
