// Model files through Assimp: DirectX .x and 3D Studio .3ds.
//
// What the engine makes of a file:
// - Limbs are the file's frames in file order, pre-order (a frame, its
//   children, then its next sibling); limb 0 is the first frame. Assimp adds a
//   root of its own when a .x file has several top-level frames (or none), and
//   always for .3ds; that root is no limb (its transform, the 3DS Z-up turn,
//   goes into the top-level limbs). A .3ds file's limbs are the nodes under it:
//   its keyframer hierarchy, or one per mesh object when it has none.
// - Coordinates stay the file's own left-handed ones (ConvertToLeftHanded undoes
//   the .x reader's turn to right-handed); a .3ds file, Z-up, arrives with its
//   Z as our Y.
// - Animation frame n is key time n in the file's ticks; the ticks per second
//   are ignored. Several animation sets are laid end to end: each starts one
//   frame after the last key of the one before.
#include "runtime/scene/model_loader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>

#include "runtime/scene/tds_check.h"
#include "runtime/scene/xfile_check.h"

namespace rt {

namespace {

enum class Format { X, ThreeDS };

constexpr std::uint64_t kMaxSetsTimesLimbs = std::uint64_t(1) << 18;

glm::mat4 toGlm(const aiMatrix4x4& a) {
  glm::mat4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[c][r] = a[r][c];
  return m;
}

glm::vec3 toGlm(const aiVector3D& v) { return {v.x, v.y, v.z}; }
glm::quat toGlm(const aiQuaternion& q) { return glm::normalize(glm::quat(q.w, q.x, q.y, q.z)); }

LimbKey keyFromMatrix(float frame, const glm::mat4& m) {
  LimbKey k;
  k.frame = frame;
  k.position = glm::vec3(m[3]);
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    k.scale[i] = glm::length(r[i]);
    if (k.scale[i] > 0) r[i] /= k.scale[i];
  }
  if (glm::determinant(r) < 0) {  // a mirror: keep the rotation proper
    k.scale.x = -k.scale.x;
    r[0] = -r[0];
  }
  k.rotation = glm::normalize(glm::quat_cast(r));
  return k;
}

// One track of a channel (positions, rotations or scales), sampled at rising
// times: held before the first and after the last key, blended between.
template <class T>
class Track {
 public:
  void add(double time, const T& value) { keys_.emplace_back(time, value); }
  void sort() {
    std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  bool empty() const { return keys_.empty(); }
  void times(std::vector<double>& out) const {
    for (const auto& k : keys_) out.push_back(k.first);
  }
  // Times must not fall between calls (the cursor only moves on).
  T at(double t, const T& none) {
    if (keys_.empty()) return none;
    while (next_ < keys_.size() && keys_[next_].first < t) ++next_;
    if (next_ == 0) return keys_.front().second;
    if (next_ == keys_.size()) return keys_.back().second;
    const auto& a = keys_[next_ - 1];
    const auto& b = keys_[next_];
    const float f = static_cast<float>((t - a.first) / (b.first - a.first));
    return blend(a.second, b.second, f);
  }

 private:
  static glm::vec3 blend(const glm::vec3& a, const glm::vec3& b, float f) { return glm::mix(a, b, f); }
  static glm::quat blend(const glm::quat& a, const glm::quat& b, float f) { return glm::slerp(a, b, f); }
  std::vector<std::pair<double, T>> keys_;
  std::size_t next_ = 0;
};

bool isIdentity(const glm::mat4& m) { return m == glm::mat4(1); }

class Builder {
 public:
  Builder(const aiScene& scene, Format format, const xfile::Facts& facts, const std::string& file)
      : s_(scene), format_(format), facts_(facts) {
    const std::size_t slash = file.find_last_of("/\\");
    folder_ = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  }

  // False with a reason when the file asks for more than the engine builds.
  bool build(Model& m, std::string& error) {
    m_ = &m;
    const aiNode* root = s_.mRootNode;
    if (isSyntheticRoot(*root)) {
      rootTurn_ = toGlm(root->mTransformation);
      for (unsigned c = 0; c < root->mNumChildren; ++c) addNode(*root->mChildren[c], -1, rootTurn_);
      if (root->mNumMeshes > 0) {
        // Meshes outside every frame: a limb of their own after the file's.
        const int limb = newLimb(*root, -1, rootTurn_);
        for (unsigned k = 0; k < root->mNumMeshes; ++k) meshes_.emplace_back(root->mMeshes[k], limb);
      }
    } else {
      addNode(*root, -1, glm::mat4(1));
    }
    // Meshes after the limbs: a skin names bones anywhere in the hierarchy.
    for (const auto& [mesh, limb] : meshes_) addMesh(mesh, limb);
    // Each set gives rest keys to the limbs it leaves still: sets times limbs,
    // which a file of a few hundred kilobytes can make a billion.
    if (static_cast<std::uint64_t>(s_.mNumAnimations) * m_->limbs.size() > kMaxSetsTimesLimbs) {
      error = std::to_string(s_.mNumAnimations) + " animation sets over " + std::to_string(m_->limbs.size()) +
              " limbs are more than the engine lays end to end";
      return false;
    }
    addAnimations();
    return true;
  }

 private:
  bool isSyntheticRoot(const aiNode& root) const {
    if (format_ == Format::ThreeDS) return true;
    const std::string name = root.mName.C_Str();
    return name == "$dummy_root" || name == "$dummy_node";
  }

  int newLimb(const aiNode& node, int parent, const glm::mat4& above) {
    const int limb = static_cast<int>(m_->limbs.size());
    Limb l;
    l.name = node.mName.C_Str();
    l.parent = parent;
    l.rest = above * toGlm(node.mTransformation);
    limbOf_.emplace(l.name, limb);  // the first limb of a name takes its animation
    m_->limbs.push_back(std::move(l));
    topLevel_.push_back(parent < 0);
    return limb;
  }

  void addNode(const aiNode& node, int parent, const glm::mat4& above) {
    const int limb = newLimb(node, parent, above);
    for (unsigned k = 0; k < node.mNumMeshes; ++k) meshes_.emplace_back(node.mMeshes[k], limb);
    for (unsigned c = 0; c < node.mNumChildren; ++c) addNode(*node.mChildren[c], limb, glm::mat4(1));
  }

  void addMesh(unsigned index, int limb) {
    if (index >= s_.mNumMeshes) return;
    const aiMesh& am = *s_.mMeshes[index];
    Mesh mesh;
    mesh.limb = limb;
    mesh.vertices.resize(am.mNumVertices);
    for (unsigned v = 0; v < am.mNumVertices; ++v) {
      Vertex& out = mesh.vertices[v];
      out.position = toGlm(am.mVertices[v]);
      if (am.mNormals) out.normal = toGlm(am.mNormals[v]);
      if (am.mTextureCoords[0]) out.uv = glm::vec2(am.mTextureCoords[0][v].x, am.mTextureCoords[0][v].y);
    }
    // Points and lines (which some files carry) are not drawn.
    for (unsigned f = 0; f < am.mNumFaces; ++f) {
      const aiFace& face = am.mFaces[f];
      if (face.mNumIndices != 3) continue;
      if (face.mIndices[0] >= am.mNumVertices || face.mIndices[1] >= am.mNumVertices ||
          face.mIndices[2] >= am.mNumVertices)
        continue;
      mesh.indices.insert(mesh.indices.end(), face.mIndices, face.mIndices + 3);
    }
    if (mesh.indices.empty()) return;
    if (am.mMaterialIndex < s_.mNumMaterials) material(*s_.mMaterials[am.mMaterialIndex], mesh);
    skin(am, mesh);
    m_->meshes.push_back(std::move(mesh));
  }

  void material(const aiMaterial& mat, Mesh& mesh) const {
    aiString name;
    const bool named = mat.Get(AI_MATKEY_NAME, name) == AI_SUCCESS;
    // The readers' stand-ins for "no material" (grey) would darken the
    // object's texture; a mesh without a material is drawn white.
    if ((format_ == Format::X && !named) || std::strcmp(name.C_Str(), "%%%DEFAULT") == 0) return;
    aiColor4D diffuse(1, 1, 1, 1);
    if (mat.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
      mesh.colour = glm::vec4(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    float opacity = 1;
    if (mat.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) mesh.colour.a *= opacity;
    aiString texture;
    if (mat.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS && texture.length > 0) {
      std::string t = texture.C_Str();
      std::replace(t.begin(), t.end(), '\\', '/');
      mesh.textureFile = t.front() == '/' ? t : folder_ + t;
    }
  }

  void skin(const aiMesh& am, Mesh& mesh) const {
    if (am.mNumBones == 0) return;
    mesh.boneIndex.assign(am.mNumVertices, glm::uvec4(0));
    mesh.boneWeight.assign(am.mNumVertices, glm::vec4(0));
    for (unsigned b = 0; b < am.mNumBones; ++b) {
      const aiBone& bone = *am.mBones[b];
      const auto limb = limbOf_.find(bone.mName.C_Str());
      if (limb == limbOf_.end()) continue;
      const auto slot = static_cast<unsigned>(mesh.bones.size());
      mesh.bones.push_back(SkinBone{limb->second, toGlm(bone.mOffsetMatrix)});
      for (unsigned w = 0; w < bone.mNumWeights; ++w) {
        const aiVertexWeight& vw = bone.mWeights[w];
        if (vw.mVertexId >= am.mNumVertices || vw.mWeight <= 0) continue;
        glm::vec4& weights = mesh.boneWeight[vw.mVertexId];
        int k = 0;  // a free slot, else the lightest
        for (int i = 1; i < 4; ++i)
          if (weights[i] < weights[k]) k = i;
        if (weights[k] >= vw.mWeight) continue;
        weights[k] = vw.mWeight;
        mesh.boneIndex[vw.mVertexId][k] = slot;
      }
    }
    if (mesh.bones.empty()) {
      mesh.boneIndex.clear();
      mesh.boneWeight.clear();
    }
  }

  // Assimp conjugates the quaternion keys of .x files but not their matrix
  // keys. A .x rotation key is a D3DX quaternion, the same rotation as the
  // frame matrix it stands for (an exporter writes frame 0 from the rest pose),
  // so conjugating again gives the file's rotation back.
  bool conjugatedByReader(unsigned animation, unsigned channel, const aiNodeAnim& ch) const {
    if (format_ != Format::X || animation >= facts_.animationSets.size()) return false;
    const auto& channels = facts_.animationSets[animation];
    if (channel >= channels.size() || channels[channel].frame != ch.mNodeName.C_Str()) return false;
    return channels[channel].rotation && !channels[channel].matrix;
  }

  void addAnimations() {
    std::vector<std::vector<LimbKey>> keys(m_->limbs.size());
    std::vector<bool> animated(m_->limbs.size(), false);
    std::vector<std::vector<bool>> inSet(s_.mNumAnimations, std::vector<bool>(m_->limbs.size(), false));
    std::vector<std::pair<float, float>> span(s_.mNumAnimations);  // first, last frame of each set
    float offset = 0;
    for (unsigned a = 0; a < s_.mNumAnimations; ++a) {
      const aiAnimation& anim = *s_.mAnimations[a];
      double last = 0;
      for (unsigned c = 0; c < anim.mNumChannels; ++c) {
        const aiNodeAnim& ch = *anim.mChannels[c];
        if (ch.mNumPositionKeys) last = std::max(last, ch.mPositionKeys[ch.mNumPositionKeys - 1].mTime);
        if (ch.mNumRotationKeys) last = std::max(last, ch.mRotationKeys[ch.mNumRotationKeys - 1].mTime);
        if (ch.mNumScalingKeys) last = std::max(last, ch.mScalingKeys[ch.mNumScalingKeys - 1].mTime);
      }
      for (unsigned c = 0; c < anim.mNumChannels; ++c) {
        const aiNodeAnim& ch = *anim.mChannels[c];
        const auto found = limbOf_.find(ch.mNodeName.C_Str());
        if (found == limbOf_.end()) continue;
        const int limb = found->second;
        if (inSet[a][limb]) continue;  // a second track for the same frame
        inSet[a][limb] = animated[limb] = true;

        Track<glm::vec3> positions, scales;
        Track<glm::quat> rotations;
        const bool conjugate = conjugatedByReader(a, c, ch);
        for (unsigned k = 0; k < ch.mNumPositionKeys; ++k)
          positions.add(ch.mPositionKeys[k].mTime, toGlm(ch.mPositionKeys[k].mValue));
        for (unsigned k = 0; k < ch.mNumRotationKeys; ++k) {
          const glm::quat q = toGlm(ch.mRotationKeys[k].mValue);
          rotations.add(ch.mRotationKeys[k].mTime, conjugate ? glm::conjugate(q) : q);
        }
        for (unsigned k = 0; k < ch.mNumScalingKeys; ++k)
          scales.add(ch.mScalingKeys[k].mTime, toGlm(ch.mScalingKeys[k].mValue));
        positions.sort();
        rotations.sort();
        scales.sort();
        // Tracks keyed at different times are merged at the union of their times.
        std::vector<double> times;
        positions.times(times);
        rotations.times(times);
        scales.times(times);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        for (double t : times) {
          LimbKey key;
          key.frame = offset + static_cast<float>(t);
          key.position = positions.at(t, glm::vec3(0));
          key.rotation = rotations.at(t, glm::quat(1, 0, 0, 0));
          key.scale = scales.at(t, glm::vec3(1));
          if (topLevel_[limb] && !isIdentity(rootTurn_)) key = keyFromMatrix(key.frame, rootTurn_ * key.matrix());
          keys[limb].push_back(key);
        }
      }
      span[a] = {offset, offset + static_cast<float>(last)};
      offset += static_cast<float>(last) + 1;
    }
    // A limb that one set animates stands at rest through the other sets.
    for (unsigned a = 0; a < s_.mNumAnimations; ++a)
      for (std::size_t limb = 0; limb < keys.size(); ++limb)
        if (animated[limb] && !inSet[a][limb]) {
          keys[limb].push_back(keyFromMatrix(span[a].first, m_->limbs[limb].rest));
          keys[limb].push_back(keyFromMatrix(span[a].second, m_->limbs[limb].rest));
        }
    for (std::size_t limb = 0; limb < keys.size(); ++limb) {
      std::vector<LimbKey>& k = keys[limb];
      std::stable_sort(k.begin(), k.end(), [](const LimbKey& x, const LimbKey& y) { return x.frame < y.frame; });
      // One key per frame (the last written wins).
      std::vector<LimbKey> unique;
      for (const LimbKey& key : k) {
        if (!unique.empty() && unique.back().frame == key.frame) unique.back() = key;
        else unique.push_back(key);
      }
      if (!unique.empty()) m_->lastFrame = std::max(m_->lastFrame, unique.back().frame);
      m_->limbs[limb].keys = std::move(unique);
    }
  }

  const aiScene& s_;
  Format format_;
  const xfile::Facts& facts_;
  std::string folder_;
  Model* m_ = nullptr;
  glm::mat4 rootTurn_{1};
  std::unordered_map<std::string, int> limbOf_;
  std::vector<bool> topLevel_;
  std::vector<std::pair<unsigned, int>> meshes_;  // Assimp mesh, limb
};

bool readWholeFile(const std::string& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::shared_ptr<Model> loadModelFile(const std::string& file, std::string* error) {
  std::string bytes;
  if (!readWholeFile(file, bytes)) {
    if (error) *error = "the file cannot be opened";
    return nullptr;
  }
  return loadModelBytes(std::move(bytes), file, error);
}

std::shared_ptr<Model> loadModelBytes(std::string bytes, const std::string& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Model> {
    if (error) *error = why;
    return nullptr;
  };
  if (bytes.empty()) return fail("the file is empty");

  // The contents decide the reader, so only the two readers we know are ever
  // given a file (Assimp would otherwise try every reader it has on it).
  Format format;
  xfile::Facts facts;
  std::string why;
  if (bytes.compare(0, 4, "xof ") == 0) {
    format = Format::X;
    if (!xfile::checkXFile(bytes, facts, why)) return fail(why);
  } else if (bytes.size() >= 6 && ((bytes[0] == 0x4d && bytes[1] == 0x4d) ||
                                   (bytes[0] == static_cast<char>(0xc2) && bytes[1] == 0x3d))) {
    format = Format::ThreeDS;
    if (!tds::check3dsFile(bytes, why)) return fail(why);
  } else {
    return fail("not a .x or .3ds model");
  }

  Assimp::Importer importer;
  importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
  const unsigned flags = aiProcess_ConvertToLeftHanded | aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                         aiProcess_GenSmoothNormals | aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure;
  const aiScene* scene =
      importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, format == Format::X ? "x" : "3ds");
  if (!scene || !scene->mRootNode) {
    const char* reason = importer.GetErrorString();
    return fail(reason && *reason ? reason : "the file cannot be read");
  }

  auto model = std::make_shared<Model>();
  model->file = file;
  if (!Builder(*scene, format, facts, file).build(*model, why)) return fail(why);
  if (model->meshes.empty()) return fail("the model has no meshes");
  model->computeBounds();
  return model;
}

}  // namespace rt
