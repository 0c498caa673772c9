// The OpenGL 3.3 core renderer: the 3-D scene from the engine's state, then
// the frame's pasted sprites, visible sprites and texts in screen pixels.
// Needs a current context for everything it does, its destructor included.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/backend/sdl/fonts.h"
#include "runtime/core/presented_frame.h"

namespace rt {
struct Engine;
struct Object;
struct Model;
struct Vertex;
namespace media {
struct Picture;
}
}  // namespace rt

namespace rt::sdl {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders of the 2-D layer (the scene's come when first
  // needed); false (with the reason) when the context cannot.
  bool init(std::string* error);

  // Draws one frame into the current framebuffer of the given size.
  void draw(const Engine& e, const PresentedFrame& frame, int drawableWidth, int drawableHeight);

  int trianglesLastFrame() const { return triangles_; }

  // Whether meshes and chunks outside the view are left out (on unless a test
  // compares the picture without it).
  void setCulling(bool on) { culling_ = on; }

  // Text pictures kept on the card (for tests).
  std::size_t cachedTexts() const { return texts_.size(); }

  // A run of a mesh's triangles that lie together, with its bounds in the
  // mesh's own space, so that it can be left out when the camera cannot see it.
  struct Chunk {
    int count = 0;
    std::size_t first = 0;
    glm::vec3 lo{0}, hi{0};
  };

  // Bounds that grow to hold the points added; empty until the first.
  struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    bool empty() const { return !(lo.x <= hi.x); }
    void add(const glm::vec3& p) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  };

 private:
  struct Texture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    float leastAlpha = 1;  // no texel is more transparent than this
  };
  struct ImageTexture {
    Texture tex;
    int version = 0;
    const void* data = nullptr;
    int width = 0;
    int height = 0;
    bool mipmapped = false;  // sprites never use the smaller levels: they are made on first use in the scene
  };
  struct FileTexture {
    Texture tex;  // id 0: the file could not be used
  };
  struct MeshRange {
    int count = 0;         // indices
    std::size_t first = 0; // first index
    int baseVertex = 0;
    glm::vec3 lo{0}, hi{0};     // bounds of the mesh's vertices
    std::vector<Chunk> chunks;  // the terrain's large meshes only; empty: drawn whole
    // A skinned mesh is drawn from its object's own buffer, where its vertices
    // start at skinBase. Its pose's bounds follow from where the vertices each
    // bone moves lie in the bind pose, and those no bone moves; it is always
    // drawn when its weights are no blend of its bones (then no box holds it).
    bool skinned = false;
    bool bounded = false;
    int skinBase = 0;
    std::vector<Box> boneBoxes;
    Box unbound;
  };
  struct GpuModel {
    std::weak_ptr<const Model> owner;
    std::uint64_t serial = 0;  // new for every upload, so that a pose names its model
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::vector<MeshRange> meshes;
    int skinnedVertices = 0;   // of all its skinned meshes
  };
  // An object whose model has skinned meshes: its own vertex buffer of them,
  // in the pose it was last drawn in (its model and frame), each mesh skinned
  // when it is first drawn in that pose.
  struct SkinnedObject {
    unsigned vao = 0, vbo = 0;
    std::size_t capacity = 0;      // vertices the buffer holds
    std::uint64_t model = 0;       // the model its vertex array and pose are for
    std::uint32_t frame = 0;       // the pose's frame, bit for bit
    struct Posed {
      Box box;  // in the mesh's limb space
      bool bounded = false, skinned = false;
    };
    std::vector<Posed> meshes;     // by the model's mesh
  };
  struct TextTexture {
    Texture tex;
    std::uint64_t lastUsed = 0;
  };
  struct Ghost {
    int number;
    float depth;
    glm::mat4 world;
  };

  bool upload(const media::Picture& picture, Texture& out, bool mipmaps = true);
  void release(Texture& t);
  const Texture* imageTexture(const Engine& e, int image, bool mipmaps);
  const Texture* fileTexture(const Engine& e, const std::string& file);
  // The model on the card, uploaded on first use (a terrain's in chunks).
  GpuModel* gpuModel(const std::shared_ptr<const Model>& model, bool terrain);
  unsigned sampler(int addressMode, int mipMode);
  // The object's skinned buffer, made ready for the model at this frame.
  SkinnedObject& skinnedObject(int number, const GpuModel& g, float frame);
  void drawObject(const Engine& e, int number, const Object& o, const glm::mat4& world, int ghostMode);
  void drawRange(std::size_t first, int count, int baseVertex);
  void drawScene(const Engine& e, float aspect);
  void drawQuad(const Texture& t, int x, int y, int w, int h, float alpha, bool exact);
  void drawSprites(const Engine& e, const std::vector<SpriteItem>& items);
  bool sceneCovered(const Engine& e, const PresentedFrame& frame);
  void drawTexts(const std::vector<TextItem>& texts);
  void sweep(const Engine& e);

  bool ready_ = false;
  bool s3tc_ = false;
  unsigned flatProgram_ = 0;
  unsigned quadVao_ = 0, quadVbo_ = 0;
  std::map<std::pair<int, int>, unsigned> samplers_;
  unsigned spriteNearest_ = 0, spriteLinear_ = 0;
  std::unordered_map<int, ImageTexture> images_;
  std::unordered_map<std::string, FileTexture> files_;
  std::unordered_map<const Model*, GpuModel> models_;
  std::uint64_t uploads_ = 0;
  std::unordered_map<int, SkinnedObject> skinned_;  // by object number
  std::vector<glm::mat4> boneMatrices_;
  std::vector<Vertex> skinnedVertices_;
  std::map<std::string, TextTexture> texts_;
  Fonts fonts_;
  std::uint64_t frameNo_ = 0;
  int triangles_ = 0;
  bool culling_ = true;
  bool fog_ = false;
  int screenW_ = 0, screenH_ = 0;
  std::vector<glm::mat4> pose_;

  struct SceneUniforms {
    int model, viewProj, normal, detailRepeats, colour, ambient, lightPos, lightColour, lightRange, sunDir,
        sunColour, fogStart, fogEnd, fogColour, eye;
  };
  // What a program was last given, so that only changes go to it: the
  // frame's camera and fog, its lights (a set of the frame's), one object's
  // settings and one mesh's (by their drawing count).
  struct SceneProgram {
    unsigned id = 0;  // 0: it would not compile
    SceneUniforms u{};
    std::uint64_t frameSet = 0;
    unsigned lights = 0;
    std::uint64_t objectSet = 0;
    std::uint64_t meshSet = 0;
  };
  // What every program of the frame is given: the camera, the lights shown and the fog.
  struct FrameUniforms {
    glm::mat4 viewProj{1};
    glm::vec3 eye{0};
    float ambient = 0;
    int lightCount = 0;
    glm::vec3 lightPos[8], lightColour[8];
    float lightRange[8] = {};
    float fogStart = 0, fogEnd = 0;
    glm::vec3 fogColour{0};
  };
  struct ObjectUniforms {
    glm::vec3 sunDir{0}, sunColour{0};
    float detailRepeats = 0;
  };
  struct MeshUniforms {
    glm::mat4 model{1};
    glm::mat3 normal{1};
    glm::vec4 colour{1};
  };
  // The program of these features and lights (a set of the frame's, by bit),
  // compiled on first use, in use and given what the frame, the object and
  // the mesh being drawn set; nullptr if it cannot be compiled.
  const SceneProgram* useSceneProgram(unsigned features, unsigned lights);
  // The frame's lights whose range reaches a box of a mesh's space, by bit.
  unsigned lightsReaching(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi) const;

  std::unordered_map<unsigned, SceneProgram> scenePrograms_;
  unsigned sceneVertex_ = 0;  // the one vertex shader all of them share
  unsigned programInUse_ = 0;
  std::uint64_t objectNo_ = 0, meshNo_ = 0;
  FrameUniforms frame_;
  ObjectUniforms object_;
  MeshUniforms mesh_;
  std::vector<Ghost> ghosts_;
  struct ChunkInView {
    float distance;        // squared, from the eye to the chunk's nearest point
    float centreDistance;  // squared, to its centre
    const Chunk* chunk;
  };
  std::vector<ChunkInView> chunkOrder_;
  struct FlatUniforms {
    int rect, screen, alpha, texture;
  } fu_{};
};

}  // namespace rt::sdl
