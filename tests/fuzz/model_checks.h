// What the model fuzz targets assert: a failure says why, and a model that
// loads keeps the invariants the engine reads it by (the renderer, the
// collision and the limb operations index with them unchecked).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/scene/model_loader.h"
#include "tests/fuzz/checks.h"

// Assimp's readers leak the scene they were building when a file turns out to
// be damaged; that is theirs, and our own leaks still count.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace fuzz {

inline void checkModel(const rt::Model& m) {
  const std::size_t limbs = m.limbs.size();
  require(!m.meshes.empty() && limbs > 0);
  for (std::size_t i = 0; i < limbs; ++i) {
    const rt::Limb& l = m.limbs[i];
    require(l.parent >= -1 && l.parent < static_cast<int>(i));  // parents first
    for (std::size_t k = 1; k < l.keys.size(); ++k) require(l.keys[k - 1].frame < l.keys[k].frame);
    if (!l.keys.empty()) require(l.keys.back().frame <= m.lastFrame);
  }
  for (const rt::Mesh& mesh : m.meshes) {
    require(mesh.limb >= 0 && static_cast<std::size_t>(mesh.limb) < limbs);
    require(!mesh.indices.empty() && mesh.indices.size() % 3 == 0);
    for (std::uint32_t v : mesh.indices) require(v < mesh.vertices.size());
    for (const rt::SkinBone& b : mesh.bones) require(b.limb >= 0 && static_cast<std::size_t>(b.limb) < limbs);
    if (mesh.bones.empty()) {
      require(mesh.boneIndex.empty() && mesh.boneWeight.empty());
      continue;
    }
    require(mesh.boneIndex.size() == mesh.vertices.size() && mesh.boneWeight.size() == mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
      for (int k = 0; k < 4; ++k) require(mesh.boneWeight[v][k] == 0 || mesh.boneIndex[v][k] < mesh.bones.size());
  }
  // Posing and skinning read every limb's keys and every bone.
  std::vector<glm::mat4> pose;
  std::vector<rt::Vertex> skinned;
  for (float frame : {0.0f, m.lastFrame * 0.5f, m.lastFrame + 1}) {
    m.pose(frame, pose);
    require(pose.size() == limbs);
    for (const rt::Mesh& mesh : m.meshes) {
      rt::skinMesh(mesh, pose, skinned);
      require(skinned.size() == mesh.vertices.size());
    }
  }
}

// Loads `data` as a model file of the given name and checks the answer.
inline void loadModel(const std::uint8_t* data, std::size_t size, const char* name) {
  std::string error;
  const auto model = rt::loadModelBytes(std::string(reinterpret_cast<const char*>(data), size), name, &error);
  if (!model) checkFailure(error);
  else checkModel(*model);
}

}  // namespace fuzz
