#include "model.h"

#include <stdexcept>

namespace assetgen {

int Model::addLimb(const std::string& name, int parent, const Mat4& rest, Mesh mesh,
                   std::vector<Material> materials) {
  if (limbs.empty()) {
    if (parent != -1) throw std::logic_error(this->name + ": the first limb must be the root");
  } else {
    // The parent must be on the chain from the last limb up to the root, or
    // the file order would not be the limb order.
    bool onChain = false;
    for (int a = int(limbs.size()) - 1; a >= 0; a = limbs[std::size_t(a)].parent)
      if (a == parent) {
        onChain = true;
        break;
      }
    if (!onChain) throw std::logic_error(this->name + ": limb " + name + " added out of file order");
  }
  for (const Limb& l : limbs)
    if (l.name == name) throw std::logic_error(this->name + ": duplicate limb name " + name);
  if (!mesh.empty() && materials.empty()) throw std::logic_error(this->name + ": limb " + name + " has no material");
  limbs.push_back({name, parent, rest, std::move(mesh), std::move(materials)});
  return int(limbs.size()) - 1;
}

Material colourMaterial(const std::string& name, int r, int g, int b, const std::string& texture) {
  Material m;
  m.name = name;
  m.diffuse = {r / 255.0, g / 255.0, b / 255.0, 1};
  m.texture = texture;
  return m;
}

}  // namespace assetgen
