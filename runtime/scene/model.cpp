/*
 * Turns limb keys into matrices and matrices into deformed vertices. A pose is built by sampling
 * each limb and chaining it to its parent; skinning combines that pose with the bone offsets and
 * blends the vertices by weight. The stored bounds come from the frame 0 pose, so they must be
 * computed again after meshes, limbs or keys change.
 */
#include "runtime/scene/model.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace rt {

// Scaling the rotation's columns means a point is scaled first, then rotated, then moved.
glm::mat4 LimbKey::matrix() const {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(position, 1);
  return m;
}

glm::mat4 Model::limbLocal(int limb, float frame) const {
  const Limb& l = limbs[limb];
  if (l.keys.empty()) return l.rest;
  // Written so that a frame that is no number takes the first key too.
  if (!(frame > l.keys.front().frame)) return l.keys.front().matrix();
  if (frame >= l.keys.back().frame) return l.keys.back().matrix();
  // Needs keys sorted by frame. The two checks above leave a frame strictly between the ends, so a
  // key exists on both sides of it and the divisor is above zero. With keys at 0, 10 and 20, frame
  // 15 gives a = 10, b = 20, t = 0.5.
  auto next = std::upper_bound(l.keys.begin(), l.keys.end(), frame,
                               [](float f, const LimbKey& k) { return f < k.frame; });
  const LimbKey& b = *next;
  const LimbKey& a = *(next - 1);
  const float t = (frame - a.frame) / (b.frame - a.frame);
  LimbKey k;
  k.position = glm::mix(a.position, b.position, t);
  k.rotation = glm::slerp(a.rotation, b.rotation, t);
  k.scale = glm::mix(a.scale, b.scale, t);
  return k.matrix();
}

// Parents must come before their children in limbs, because a child reads its parent's finished
// matrix from the same output.
void Model::pose(float frame, std::vector<glm::mat4>& limbToModel) const {
  limbToModel.resize(limbs.size());
  for (std::size_t i = 0; i < limbs.size(); ++i) {
    glm::mat4 local = limbLocal(static_cast<int>(i), frame);
    const int p = limbs[i].parent;
    limbToModel[i] = p >= 0 ? limbToModel[p] * local : local;
  }
}

void Model::computeBounds() {
  std::vector<glm::mat4> rest;
  pose(0, rest);
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool any = false;
  for (const Mesh& m : meshes) {
    const glm::mat4& t = m.limb >= 0 && m.limb < static_cast<int>(rest.size()) ? rest[m.limb] : glm::mat4(1);
    for (const Vertex& v : m.vertices) {
      glm::vec3 p = glm::vec3(t * glm::vec4(v.position, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      any = true;
    }
  }
  // Without vertices the extreme start values would remain, so an empty model gets a zero box at
  // the origin.
  boundsMin = any ? lo : glm::vec3(0);
  boundsMax = any ? hi : glm::vec3(0);
}

void skinMatrices(const Mesh& mesh, const std::vector<glm::mat4>& pose, std::vector<glm::mat4>& out) {
  auto limbMatrix = [&](int limb) {
    return limb >= 0 && limb < static_cast<int>(pose.size()) ? pose[limb] : glm::mat4(1);
  };
  // Results are in the space of the mesh's own limb, so skinned vertices still need that limb's
  // matrix to reach model space, just like unskinned ones.
  const glm::mat4 toLimb = glm::inverse(limbMatrix(mesh.limb));
  out.resize(mesh.bones.size());
  for (std::size_t b = 0; b < out.size(); ++b)
    out[b] = toLimb * limbMatrix(mesh.bones[b].limb) * mesh.bones[b].offset;
}

void skinVertices(const Mesh& mesh, const std::vector<glm::mat4>& bone, std::vector<Vertex>& out) {
  // The full copy keeps texture coordinates, and leaves vertices without weights as they were.
  out = mesh.vertices;
  if (!mesh.skinned()) return;
  for (std::size_t v = 0; v < out.size(); ++v) {
    const glm::vec4& w = mesh.boneWeight[v];
    const glm::uvec4& id = mesh.boneIndex[v];
    const float total = w.x + w.y + w.z + w.w;
    if (total <= 0) continue;  // not bound to a bone: stays with its limb
    glm::vec3 p(0), n(0);
    for (int k = 0; k < 4; ++k) {
      if (w[k] <= 0 || id[k] >= bone.size()) continue;
      p += w[k] * glm::vec3(bone[id[k]] * glm::vec4(mesh.vertices[v].position, 1));
      n += w[k] * (glm::mat3(bone[id[k]]) * mesh.vertices[v].normal);
    }
    // Weights need not add up to 1: 0.5 and 0.25 are divided by 0.75. The normal is rescaled by
    // its own length instead, and keeps its old value if the blend cancels out.
    out[v].position = p / total;
    const float len = glm::length(n);
    if (len > 0) out[v].normal = n / len;
  }
}

void skinMesh(const Mesh& mesh, const std::vector<glm::mat4>& pose, std::vector<Vertex>& out) {
  std::vector<glm::mat4> bone;
  skinMatrices(mesh, pose, bone);
  skinVertices(mesh, bone, out);
}

std::shared_ptr<Model> makeBoxModel(float w, float h, float d) {
  auto model = std::make_shared<Model>();
  model->file = "<box>";
  model->limbs.push_back(Limb{"box", -1, glm::mat4(1), {}});
  Mesh mesh;
  const glm::vec3 half(w / 2, h / 2, d / 2);
  // Six faces, four vertices each, wound clockwise seen from outside (left-handed, like every model).
  const glm::vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (const glm::vec3& n : normals) {
    // The up vector must not be parallel to the normal, or the cross product would be zero. For n
    // = (0, 0, -1), u is +y and r is +x, so a 2 x 4 x 6 box starts this face at (-1, -2, -3).
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 r = glm::cross(n, u);  // the right hand of someone facing the face from outside
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const float sr[4] = {-1, -1, 1, 1}, su[4] = {-1, 1, 1, -1};
    for (int i = 0; i < 4; ++i)
      mesh.vertices.push_back(Vertex{(n + r * sr[i] + u * su[i]) * half, n, uvs[i]});
    for (std::uint32_t idx : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + idx);
  }
  model->meshes.push_back(std::move(mesh));
  model->computeBounds();
  return model;
}

}  // namespace rt
