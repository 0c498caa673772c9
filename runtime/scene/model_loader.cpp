#include "runtime/scene/model_loader.h"

namespace rt {

std::shared_ptr<Model> loadModelFile(const std::string&, std::string* error) {
  if (error) *error = "model files cannot be read yet";
  return nullptr;
}

}  // namespace rt
