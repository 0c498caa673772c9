// Model data: limbs (the file's frame hierarchy in file order), meshes and
// keyframe animation. Model data is shared by every object made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

struct Vertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};
};

// A limb that deforms a skinned mesh.
struct SkinBone {
  int limb = 0;
  glm::mat4 offset{1};  // from the mesh's vertices to the bone's space in the bind pose
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  int limb = 0;                        // the limb that carries it (vertices are in that limb's space)
  std::string textureFile;             // the model's own texture, resolved path; empty for none
  glm::vec4 colour{1, 1, 1, 1};        // material colour

  // Skinning (empty for a rigid mesh): up to four bones per vertex, by index
  // into `bones`; weights of unused slots are 0. The vertices above are the
  // bind pose.
  std::vector<SkinBone> bones;
  std::vector<glm::uvec4> boneIndex;  // per vertex
  std::vector<glm::vec4> boneWeight;  // per vertex

  // Whether its bones deform it (every vertex has its weights); any other mesh is rigid.
  bool skinned() const {
    return !bones.empty() && boneIndex.size() == vertices.size() && boneWeight.size() == vertices.size();
  }
};

// One animation key of a limb: its whole local transform at a frame.
struct LimbKey {
  float frame = 0;
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};

  // Scale, then rotation, then translation.
  glm::mat4 matrix() const;
};

struct Limb {
  std::string name;
  int parent = -1;            // limb number of the parent, -1 for a root
  glm::mat4 rest{1};          // local transform (to the parent's space) when not animated
  std::vector<LimbKey> keys;  // ascending frames; empty = always at rest
};

struct Model {
  std::string file;
  std::vector<Limb> limbs;  // parents come before their children
  std::vector<Mesh> meshes;
  float lastFrame = 0;      // highest key frame
  glm::vec3 boundsMin{0};   // model space, rest pose
  glm::vec3 boundsMax{0};

  // Each limb's transform into model space at an animation frame. Frames
  // beyond the last key hold the last pose.
  void pose(float frame, std::vector<glm::mat4>& limbToModel) const;
  // The local transform of one limb at a frame.
  glm::mat4 limbLocal(int limb, float frame) const;
  // Recomputes the rest-pose bounds from the meshes.
  void computeBounds();
};

// A skinned mesh's vertices deformed by a pose (from Model::pose), given in the
// space of the mesh's own limb like rigid vertices, so callers transform them
// by the limb's matrix as usual. A rigid mesh comes back as it is.
void skinMesh(const Mesh& mesh, const std::vector<glm::mat4>& limbToModel, std::vector<Vertex>& out);
// The same in two steps, for callers that keep their buffers: each bone's
// matrix from the mesh's bind-pose vertices to its limb's space at the pose,
// then the vertices those matrices deform. Both reuse what `out` holds.
void skinMatrices(const Mesh& mesh, const std::vector<glm::mat4>& limbToModel, std::vector<glm::mat4>& out);
void skinVertices(const Mesh& mesh, const std::vector<glm::mat4>& boneMatrices, std::vector<Vertex>& out);

// A box centred on its origin (one limb, one mesh).
std::shared_ptr<Model> makeBoxModel(float width, float height, float depth);

}  // namespace rt
