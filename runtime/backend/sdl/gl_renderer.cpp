#include "runtime/backend/sdl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "runtime/core/engine_state.h"
#include "runtime/core/pictures.h"
#include "runtime/media/media.h"
#include "runtime/scene/model.h"
#include "runtime/scene/object.h"
#include "runtime/scene/projection.h"
#include "runtime/scene/transform.h"

namespace rt::sdl {

namespace {

constexpr int kMaxLights = 8;

const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormal * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Compiled once for each combination of the features below that a frame
// uses (on first use), so that no pixel pays for a branch it does not take,
// and opaque meshes, which cannot discard, get their depth tested before
// they are shaded.
const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2D uDetail;
uniform float uDetailRepeats;
uniform vec4 uColour;
uniform float uAmbient;
#if LIGHTS > 0
uniform vec3 uLightPos[LIGHTS];
uniform vec3 uLightColour[LIGHTS];
uniform float uLightRange[LIGHTS];
#endif
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uFogColour;
uniform vec3 uEye;
out vec4 fragColour;
void main() {
  vec4 c = uColour;
#ifdef TEXTURED
  c *= texture(uTexture, vUv);
#endif
#ifdef DETAILED
  c.rgb *= texture(uDetail, vUv * uDetailRepeats).rgb;
#endif
#ifdef ALPHA_TESTED
  if (c.a < 0.5) discard;
#endif
#ifdef LIT
  // Lit from whichever side the camera sees, whatever the winding: flat
  // plates and open meshes are drawn from both sides.
  vec3 face = cross(dFdx(vWorld), dFdy(vWorld));
  if (dot(face, uEye - vWorld) < 0.0) face = -face;
  vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
  if (dot(n, face) < 0.0) n = -n;
  vec3 light = vec3(uAmbient);
#ifdef SUNLIT
  light += uSunColour * max(dot(n, -uSunDir), 0.0);
#endif
#if LIGHTS > 0
  for (int i = 0; i < LIGHTS; ++i) {
    vec3 d = uLightPos[i] - vWorld;
    float dist = length(d);
    float reach = clamp(1.0 - dist / uLightRange[i], 0.0, 1.0);
    if (reach > 0.0) light += uLightColour[i] * reach * max(dot(n, d / max(dist, 1e-4)), 0.0);
  }
#endif
  c.rgb *= min(light, vec3(1.0));
#endif
#ifdef FOGGED
  float f = clamp((uFogEnd - length(uEye - vWorld)) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
#ifdef FOG_TO_BLACK
  c.rgb = mix(vec3(0.0), c.rgb, f);
#else
  c.rgb = mix(uFogColour, c.rgb, f);
#endif
#endif
  fragColour = c;
}
)";

// The scene shader's features, as bits of a program's key.
constexpr unsigned kTextured = 1;
constexpr unsigned kDetailed = 2;
constexpr unsigned kLit = 4;
constexpr unsigned kSunlit = 8;  // the terrain's own directional light
constexpr unsigned kFogged = 16;
constexpr unsigned kFogToBlack = 32;  // an adding ghost: what the fog hides adds nothing
constexpr unsigned kAlphaTested = 64;

// A program's key: the features, and above them the number of lights.
constexpr unsigned kLightCountShift = 8;

// The point lights' count is built in, so that their loop unrolls.
std::string sceneFragmentSource(unsigned features, int lights) {
  std::string source = "#version 330 core\n#define LIGHTS " + std::to_string(lights) + "\n";
  const std::pair<unsigned, const char*> names[] = {{kTextured, "TEXTURED"}, {kDetailed, "DETAILED"},
                                                    {kLit, "LIT"},           {kSunlit, "SUNLIT"},
                                                    {kFogged, "FOGGED"},     {kFogToBlack, "FOG_TO_BLACK"},
                                                    {kAlphaTested, "ALPHA_TESTED"}};
  for (const auto& [bit, name] : names)
    if (features & bit) source += std::string("#define ") + name + "\n";
  return source + kSceneFragment;
}

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = uRect.xy + aCorner * uRect.zw;
  vUv = aCorner;
  gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlpha;
out vec4 fragColour;
void main() {
  vec4 c = texture(uTexture, vUv);
  fragColour = vec4(c.rgb, c.a * uAlpha);
}
)";

GLuint compile(GLenum kind, const char* source, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint linkProgram(GLuint vs, GLuint fs, std::string* error) {
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint link(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  GLuint p = fs ? linkProgram(vs, fs, error) : 0;
  glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return p;
}

glm::vec3 rgbOf(int colour) {
  return glm::vec3((colour >> 16) & 255, (colour >> 8) & 255, colour & 255) / 255.0f;
}

// The terrain's meshes of at least this many triangles are drawn in chunks
// of about kChunkTriangles, each left out when it lies outside the view. Only
// the terrain's: splitting a model's mesh would change the order in which its
// triangles blend when it is ghosted, or which of two at one depth shows.
constexpr int kChunkedFrom = 8192;
constexpr int kChunkTriangles = 1024;

// Whether any of a box (given in the space that `clip` takes to clip space)
// may lie inside the view volume, the camera's far range included: false only
// when all eight corners lie beyond one of its six planes.
bool boxInView(const glm::mat4& clip, const glm::vec3& lo, const glm::vec3& hi) {
  glm::vec4 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = clip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
  for (int axis = 0; axis < 3; ++axis) {
    bool allBelow = true, allAbove = true;
    for (const glm::vec4& p : c) {
      allBelow = allBelow && p[axis] < -p.w;
      allAbove = allAbove && p[axis] > p.w;
    }
    if (allBelow || allAbove) return false;
  }
  return true;
}

// Where a skinned mesh's vertices lie in the bind pose: those each bone moves,
// and those no bone moves. A skinned vertex is a blend of where its bones
// take it, so the pose's bounds hold the bones' boxes as they take them. False
// when some vertex's weights are no such blend (negative, not a number, or on
// a bone the mesh lacks).
bool bindBoxes(const Mesh& m, std::vector<GlRenderer::Box>& bones, GlRenderer::Box& unbound) {
  bones.assign(m.bones.size(), GlRenderer::Box{});
  for (std::size_t v = 0; v < m.vertices.size(); ++v) {
    const glm::vec4& w = m.boneWeight[v];
    const glm::vec3& p = m.vertices[v].position;
    const float total = w.x + w.y + w.z + w.w;
    if (!std::isfinite(total)) return false;
    if (total <= 0) {
      unbound.add(p);
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      if (w[k] == 0) continue;
      if (!(w[k] > 0) || m.boneIndex[v][k] >= bones.size()) return false;
      bones[m.boneIndex[v][k]].add(p);
    }
  }
  return true;
}

// The bounds of a skinned mesh in a pose, from its bones' matrices for it.
GlRenderer::Box posedBox(const std::vector<glm::mat4>& bones, const std::vector<GlRenderer::Box>& bindBoxes,
                         const GlRenderer::Box& unbound) {
  GlRenderer::Box out = unbound;
  for (std::size_t b = 0; b < bindBoxes.size() && b < bones.size(); ++b) {
    const GlRenderer::Box& box = bindBoxes[b];
    if (box.empty()) continue;
    for (int i = 0; i < 8; ++i)
      out.add(glm::vec3(bones[b] * glm::vec4(i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y,
                                             i & 4 ? box.hi.z : box.lo.z, 1)));
  }
  return out;
}

void deleteArrays(unsigned vao, std::initializer_list<unsigned> buffers) {
  glDeleteVertexArrays(1, &vao);
  for (unsigned b : buffers) glDeleteBuffers(1, &b);
}

// Where the vertex array finds a vertex's parts in the vertex buffer bound.
void vertexLayout() {
  static_assert(sizeof(Vertex) == 8 * sizeof(float), "vertices go to the card as they are");
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

// Sorts a large mesh's triangles into square chunks over its two widest axes
// (for the terrain, a grid of patches of the map), keeping their order within
// each chunk, and appends them to `out` with the chunks that hold them.
void chunkTriangles(const std::vector<Vertex>& vertices, const std::uint32_t* indices, int count, glm::vec3 lo,
                    glm::vec3 hi, std::vector<std::uint32_t>& out, std::vector<GlRenderer::Chunk>& chunks) {
  const int triangles = count / 3;
  const glm::vec3 size = hi - lo;
  int a = 0, b = 1;  // the two widest axes
  if (size.z > size[a] && size[a] <= size[b]) a = 2;
  else if (size.z > size[b]) b = 2;
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triangles) / kChunkTriangles))));
  auto cellOf = [&](int t) {
    const glm::vec3 centre = (vertices[indices[3 * t]].position + vertices[indices[3 * t + 1]].position +
                              vertices[indices[3 * t + 2]].position) / 3.0f;
    auto along = [&](int axis) {
      const float f = size[axis] > 0 ? (centre[axis] - lo[axis]) / size[axis] : 0;
      // Written so that NaN lands in the first cell.
      return f > 0 ? std::min(side - 1, static_cast<int>(f * static_cast<float>(side))) : 0;
    };
    return along(b) * side + along(a);
  };
  std::vector<int> cell(static_cast<std::size_t>(triangles));
  std::vector<int> start(static_cast<std::size_t>(side) * side + 1, 0);
  for (int t = 0; t < triangles; ++t) ++start[static_cast<std::size_t>(cell[t] = cellOf(t)) + 1];
  for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(triangles) * 3);
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int t = 0; t < triangles; ++t) {
    const std::size_t at = base + static_cast<std::size_t>(next[cell[t]]++) * 3;
    for (int k = 0; k < 3; ++k) out[at + k] = indices[3 * t + k];
  }
  for (std::size_t c = 0; c + 1 < start.size(); ++c) {
    if (start[c] == start[c + 1]) continue;
    GlRenderer::Chunk chunk;
    chunk.first = base + static_cast<std::size_t>(start[c]) * 3;
    chunk.count = (start[c + 1] - start[c]) * 3;
    chunk.lo = glm::vec3(std::numeric_limits<float>::max());
    chunk.hi = glm::vec3(-std::numeric_limits<float>::max());
    for (std::size_t i = chunk.first; i < chunk.first + static_cast<std::size_t>(chunk.count); ++i) {
      chunk.lo = glm::min(chunk.lo, vertices[out[i]].position);
      chunk.hi = glm::max(chunk.hi, vertices[out[i]].position);
    }
    chunks.push_back(chunk);
  }
}

// The least alpha any texel of the picture (any of its levels) can have, 0..1:
// what filtering can bring out of it is never below. Compressed blocks are
// judged from their encoding, erring low.
float leastAlpha(const media::Picture& p) {
  using Format = media::Picture::Format;
  if (p.format == Format::RGBA8) {
    int least = 255;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) least = std::min<int>(least, p.rgba[i]);
    return static_cast<float>(least) / 255.0f;
  }
  int least = 255;
  for (const std::vector<std::uint8_t>& level : p.levels) {
    const std::size_t blockBytes = p.format == Format::DXT1 ? 8 : 16;
    for (std::size_t b = 0; b + blockBytes <= level.size(); b += blockBytes) {
      const std::uint8_t* block = level.data() + b;
      if (p.format == Format::DXT1) {
        // A three-colour block's fourth code is transparent black.
        const unsigned c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
        if (c0 > c1) continue;
        for (int i = 4; i < 8; ++i)
          for (int k = 0; k < 8; k += 2)
            if (((block[i] >> k) & 3) == 3) return 0;
      } else if (p.format == Format::DXT3) {
        for (int i = 0; i < 8; ++i) least = std::min({least, (block[i] & 15) * 17, (block[i] >> 4) * 17});
      } else {
        // Eight codes between the two ends, or six and the codes for 0 and 255.
        least = std::min(least, block[0] > block[1] ? static_cast<int>(block[1]) : 0);
      }
    }
  }
  return static_cast<float>(least) / 255.0f;
}

const void* pictureData(const media::Picture& p) {
  if (p.format == media::Picture::Format::RGBA8) return p.rgba.data();
  return p.levels.empty() ? nullptr : p.levels.front().data();
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (auto& [n, t] : images_) release(t.tex);
  for (auto& [f, t] : files_) release(t.tex);
  for (auto& [k, t] : texts_) release(t.tex);
  for (auto& [m, g] : models_) deleteArrays(g.vao, {g.vbo, g.ibo});
  for (auto& [n, s] : skinned_) deleteArrays(s.vao, {s.vbo});
  for (auto& [k, s] : samplers_) glDeleteSamplers(1, &s);
  glDeleteSamplers(1, &spriteNearest_);
  glDeleteSamplers(1, &spriteLinear_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &quadVbo_);
  for (auto& [k, p] : scenePrograms_) glDeleteProgram(p.id);
  if (sceneVertex_) glDeleteShader(sceneVertex_);
  glDeleteProgram(flatProgram_);
}

bool GlRenderer::init(std::string* error) {
  flatProgram_ = link(kFlatVertex, kFlatFragment, error);
  if (!flatProgram_) return false;
  auto flat = [&](const char* name) { return glGetUniformLocation(flatProgram_, name); };
  fu_ = {flat("uRect"), flat("uScreen"), flat("uAlpha"), flat("uTexture")};
  glUseProgram(flatProgram_);
  glUniform1i(fu_.texture, 0);
  glUseProgram(0);

  const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  auto spriteSampler = [](GLint filter) {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return s;
  };
  spriteNearest_ = spriteSampler(GL_NEAREST);
  spriteLinear_ = spriteSampler(GL_LINEAR);
  s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  ready_ = true;
  return true;
}

void GlRenderer::release(Texture& t) {
  if (t.id) glDeleteTextures(1, &t.id);
  t = {};
}

bool GlRenderer::upload(const media::Picture& p, Texture& out, bool mipmaps) {
  if (p.width <= 0 || p.height <= 0) return false;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (p.width > maxSize || p.height > maxSize) return false;
  const std::size_t w = static_cast<std::size_t>(p.width), h = static_cast<std::size_t>(p.height);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  bool ok = false;
  if (p.format == media::Picture::Format::RGBA8) {
    if (p.rgba.size() >= w * h * 4) {
      // Rows go up top row first, so texture v = 0 is the picture's top, as model UVs expect.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
      if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
      else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      ok = true;
    }
  } else if (s3tc_) {
    // DXT1 as D3D reads it: its three-colour blocks carry a transparent black.
    GLenum format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    std::size_t blockBytes = 8;
    if (p.format == media::Picture::Format::DXT3) format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, blockBytes = 16;
    if (p.format == media::Picture::Format::DXT5) format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, blockBytes = 16;
    int uploaded = 0;
    for (std::size_t level = 0; level < p.levels.size() && level < 16; ++level) {
      const std::size_t lw = std::max<std::size_t>(1, w >> level), lh = std::max<std::size_t>(1, h >> level);
      const std::size_t bytes = ((lw + 3) / 4) * ((lh + 3) / 4) * blockBytes;
      // A short level would make the driver read past our buffer; the chain stops there.
      if (p.levels[level].size() < bytes) break;
      glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format, static_cast<GLsizei>(lw),
                             static_cast<GLsizei>(lh), 0, static_cast<GLsizei>(bytes), p.levels[level].data());
      ++uploaded;
      if (lw == 1 && lh == 1) break;
    }
    if (uploaded > 0) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, uploaded - 1);
      ok = true;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!ok || glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &id);
    return false;
  }
  out.id = id;
  out.width = p.width;
  out.height = p.height;
  out.leastAlpha = leastAlpha(p);
  return true;
}

const GlRenderer::Texture* GlRenderer::imageTexture(const Engine& e, int image, bool mipmaps) {
  const ImageState* img = e.images.find(image);
  if (!img) return nullptr;
  const void* data = pictureData(img->picture);
  auto it = images_.find(image);
  if (it != images_.end()) {
    ImageTexture& t = it->second;
    if (t.version == img->version && t.data == data && t.width == img->picture.width &&
        t.height == img->picture.height) {
      if (!t.tex.id) return nullptr;
      if (mipmaps && !t.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, t.tex.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        glGenerateMipmap(GL_TEXTURE_2D);
        t.mipmapped = true;
      }
      return &t.tex;
    }
    release(it->second.tex);
  }
  ImageTexture& t = images_[image];
  t.version = img->version;
  t.data = data;
  t.width = img->picture.width;
  t.height = img->picture.height;
  // A compressed picture brings its own levels.
  t.mipmapped = mipmaps || img->picture.format != media::Picture::Format::RGBA8;
  upload(img->picture, t.tex, mipmaps);
  return t.tex.id ? &t.tex : nullptr;
}

const GlRenderer::Texture* GlRenderer::fileTexture(const Engine& e, const std::string& file) {
  auto it = files_.find(file);
  if (it != files_.end()) return it->second.tex.id ? &it->second.tex : nullptr;
  FileTexture& t = files_[file];
  std::string why;
  // A model's own textures take the colour key like any picture loaded after it was set.
  std::optional<media::Picture> picture = readPicture(e, file, &why);
  if (picture) {
    if (!upload(*picture, t.tex)) why = "cannot make a texture of it";
  }
  if (!t.tex.id) std::fprintf(stderr, "valdrenmoor: model texture \"%s\" not used (%s)\n", file.c_str(), why.c_str());
  return t.tex.id ? &t.tex : nullptr;
}

GlRenderer::GpuModel* GlRenderer::gpuModel(const std::shared_ptr<const Model>& model, bool terrain) {
  auto it = models_.find(model.get());
  if (it != models_.end()) {
    if (it->second.owner.lock() == model) return &it->second;
    // A new model where a freed one lived.
    deleteArrays(it->second.vao, {it->second.vbo, it->second.ibo});
    models_.erase(it);
  }
  GpuModel& g = models_[model.get()];
  g.owner = model;
  g.serial = ++uploads_;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const Mesh& m : model->meshes) {
    MeshRange r;
    const std::size_t n = m.vertices.size();
    // An index past the mesh's vertices would read beyond the buffer: such a mesh is left out.
    const bool sound = std::all_of(m.indices.begin(), m.indices.end(), [n](std::uint32_t i) { return i < n; });
    if (sound && n > 0 && vertices.size() + n < 0x7fffffff) {
      r.first = indices.size();
      r.baseVertex = static_cast<int>(vertices.size());
      r.count = static_cast<int>(m.indices.size() - m.indices.size() % 3);
      r.lo = glm::vec3(std::numeric_limits<float>::max());
      r.hi = glm::vec3(-std::numeric_limits<float>::max());
      for (const Vertex& v : m.vertices) {
        r.lo = glm::min(r.lo, v.position);
        r.hi = glm::max(r.hi, v.position);
      }
      vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
      if (m.skinned()) {
        // Drawn whole, from its object's own posed copy of its vertices.
        r.skinned = true;
        r.skinBase = g.skinnedVertices;
        g.skinnedVertices += static_cast<int>(n);
        r.bounded = bindBoxes(m, r.boneBoxes, r.unbound);
        indices.insert(indices.end(), m.indices.begin(), m.indices.begin() + r.count);
      } else if (terrain && r.count / 3 >= kChunkedFrom)
        chunkTriangles(m.vertices, m.indices.data(), r.count, r.lo, r.hi, indices, r.chunks);
      else
        indices.insert(indices.end(), m.indices.begin(), m.indices.begin() + r.count);
    }
    g.meshes.push_back(r);
  }
  if (vertices.empty() || indices.empty()) return &g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  vertexLayout();
  glBindVertexArray(0);
  return &g;
}

GlRenderer::SkinnedObject& GlRenderer::skinnedObject(int number, const GpuModel& g, float frame) {
  SkinnedObject& s = skinned_[number];
  const bool newModel = s.model != g.serial;
  if (newModel) {
    if (!s.vao) {
      glGenVertexArrays(1, &s.vao);
      glGenBuffers(1, &s.vbo);
    }
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    const auto needed = static_cast<std::size_t>(g.skinnedVertices);
    if (needed > s.capacity) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(needed * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
      s.capacity = needed;
    }
    vertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBindVertexArray(0);
    s.model = g.serial;
  }
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(frame);
  if (newModel || s.frame != bits) {
    s.frame = bits;
    s.meshes.assign(g.meshes.size(), SkinnedObject::Posed{});
  }
  return s;
}

unsigned GlRenderer::sampler(int addressMode, int mipMode) {
  auto key = std::make_pair(addressMode, mipMode);
  auto it = samplers_.find(key);
  if (it != samplers_.end()) return it->second;
  // The codes of SetObjectTexture: addressing 0 wrap, 1 mirror, 2 and 3
  // clamp; mip filter 0 none, 1 point, 2 linear.
  GLint wrap = GL_REPEAT;
  if (addressMode == 1) wrap = GL_MIRRORED_REPEAT;
  if (addressMode == 2 || addressMode == 3) wrap = GL_CLAMP_TO_EDGE;
  GLint minFilter = GL_LINEAR_MIPMAP_LINEAR;
  if (mipMode == 0) minFilter = GL_LINEAR;
  if (mipMode == 1) minFilter = GL_LINEAR_MIPMAP_NEAREST;
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  samplers_[key] = s;
  return s;
}

const GlRenderer::SceneProgram* GlRenderer::useSceneProgram(unsigned features, unsigned lights) {
  const int lightCount = std::popcount(lights);
  auto [it, fresh] = scenePrograms_.try_emplace(features | static_cast<unsigned>(lightCount) << kLightCountShift);
  SceneProgram& p = it->second;
  if (fresh) {
    std::string why;
    if (!sceneVertex_) sceneVertex_ = compile(GL_VERTEX_SHADER, kSceneVertex, &why);
    const std::string source = sceneFragmentSource(features, lightCount);
    const GLuint fs = sceneVertex_ ? compile(GL_FRAGMENT_SHADER, source.c_str(), &why) : 0;
    if (fs) {
      p.id = linkProgram(sceneVertex_, fs, &why);
      glDeleteShader(fs);
    }
    if (!p.id) {
      std::fprintf(stderr, "valdrenmoor: scene shader %u/%d not used (%s)\n", features, lightCount, why.c_str());
      return nullptr;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.u = {at("uModel"),     at("uViewProj"),    at("uNormal"),     at("uDetailRepeats"), at("uColour"),
           at("uAmbient"),   at("uLightPos"),    at("uLightColour"), at("uLightRange"),   at("uSunDir"),
           at("uSunColour"), at("uFogStart"),    at("uFogEnd"),     at("uFogColour"),     at("uEye")};
    glUseProgram(p.id);
    programInUse_ = p.id;
    glUniform1i(at("uTexture"), 0);
    glUniform1i(at("uDetail"), 1);
  }
  if (!p.id) return nullptr;
  if (programInUse_ != p.id) {
    glUseProgram(p.id);
    programInUse_ = p.id;
  }
  const FrameUniforms& f = frame_;
  if (p.frameSet != frameNo_) {
    glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    glUniform3fv(p.u.eye, 1, &f.eye[0]);
    glUniform1f(p.u.ambient, f.ambient);
    glUniform1f(p.u.fogStart, f.fogStart);
    glUniform1f(p.u.fogEnd, f.fogEnd);
    glUniform3fv(p.u.fogColour, 1, &f.fogColour[0]);
  }
  if (lightCount > 0 && (p.frameSet != frameNo_ || p.lights != lights)) {
    // The chosen lights in the frame's order, so that they add up as they would all together.
    glm::vec3 pos[kMaxLights], colour[kMaxLights];
    float range[kMaxLights];
    int n = 0;
    for (int i = 0; i < f.lightCount; ++i)
      if (lights & 1u << i) {
        pos[n] = f.lightPos[i];
        colour[n] = f.lightColour[i];
        range[n++] = f.lightRange[i];
      }
    glUniform3fv(p.u.lightPos, n, &pos[0][0]);
    glUniform3fv(p.u.lightColour, n, &colour[0][0]);
    glUniform1fv(p.u.lightRange, n, range);
    p.lights = lights;
  }
  p.frameSet = frameNo_;
  if (p.objectSet != objectNo_) {
    p.objectSet = objectNo_;
    glUniform3fv(p.u.sunDir, 1, &object_.sunDir[0]);
    glUniform3fv(p.u.sunColour, 1, &object_.sunColour[0]);
    glUniform1f(p.u.detailRepeats, object_.detailRepeats);
  }
  if (p.meshSet != meshNo_) {
    p.meshSet = meshNo_;
    glUniform4fv(p.u.colour, 1, &mesh_.colour[0]);
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, &mesh_.model[0][0]);
    glUniformMatrix3fv(p.u.normal, 1, GL_FALSE, &mesh_.normal[0][0]);
  }
  return &p;
}

unsigned GlRenderer::lightsReaching(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi) const {
  const FrameUniforms& f = frame_;
  if (f.lightCount == 0) return 0;
  glm::vec3 worldLo(std::numeric_limits<float>::max()), worldHi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 p(model * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1));
    worldLo = glm::min(worldLo, p);
    worldHi = glm::max(worldHi, p);
  }
  unsigned lights = 0;
  for (int i = 0; i < f.lightCount; ++i) {
    // A light adds nothing past its range; a little margin for the pixels' rounding.
    const float away = glm::length(glm::clamp(f.lightPos[i], worldLo, worldHi) - f.lightPos[i]);
    if (!(away > f.lightRange[i] * 1.001f + 0.001f)) lights |= 1u << i;
  }
  return lights;
}

void GlRenderer::drawObject(const Engine& e, int number, const Object& o, const glm::mat4& world, int ghostMode) {
  GpuModel* g = gpuModel(o.model, o.kind == ObjectKind::Terrain);
  if (!g->vao) return;
  const Model& model = *o.model;
  model.pose(o.anim.frame, pose_);
  SkinnedObject* skin = g->skinnedVertices > 0 ? &skinnedObject(number, *g, o.anim.frame) : nullptr;
  const bool terrain = o.kind == ObjectKind::Terrain;

  const Texture* objectTexture = nullptr;
  const Texture* detail = nullptr;
  if (terrain) {
    objectTexture = imageTexture(e, o.terrain.baseImage, true);
    detail = imageTexture(e, o.terrain.detailImage, true);
  } else if (o.texture) {
    objectTexture = imageTexture(e, o.texture, true);
  }
  ++objectNo_;
  unsigned objectFeatures = 0;
  if (o.lit) objectFeatures |= kLit;
  if (terrain && o.lit) {
    // The terrain's own directional light, on top of the ambient level.
    glm::vec3 dir = o.terrain.lightDirection;
    object_.sunDir = glm::dot(dir, dir) > 0 ? glm::normalize(dir) : glm::vec3(0, -1, 0);
    object_.sunColour = o.terrain.lightColour * o.terrain.lightFactor;
    objectFeatures |= kSunlit;
  }
  if (fog_) objectFeatures |= ghostMode >= 0 && ghostMode != 1 ? kFogged | kFogToBlack : kFogged;
  if (detail) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, detail->id);
    glBindSampler(1, sampler(0, 2));
    glActiveTexture(GL_TEXTURE0);
    object_.detailRepeats = o.terrain.detailRepeats;
    objectFeatures |= kDetailed;
  }
  unsigned vaoBound = 0;
  for (std::size_t i = 0; i < model.meshes.size() && i < g->meshes.size(); ++i) {
    const Mesh& mesh = model.meshes[i];
    const MeshRange& r = g->meshes[i];
    if (r.count == 0) continue;
    const bool limbKnown = mesh.limb >= 0 && mesh.limb < static_cast<int>(pose_.size());
    if (limbKnown && mesh.limb < static_cast<int>(o.limbRemoved.size()) && o.limbRemoved[mesh.limb]) continue;
    const glm::mat4 m = limbKnown ? world * pose_[mesh.limb] : world;
    const glm::mat3 linear(m);
    // A zero scale flattens the object to nothing: it is simply not drawn.
    const float det = glm::determinant(linear);
    if (!(std::fabs(det) > 1e-12f)) continue;
    glm::vec3 lo = r.lo, hi = r.hi;
    bool cull = culling_;
    const bool skinned = skin && r.skinned;
    // The bones' matrices for this mesh in this pose, once worked out.
    bool haveMatrices = false;
    if (skinned) cull = cull && r.bounded;
    if (skinned && cull) {
      SkinnedObject::Posed& posed = skin->meshes[i];
      if (!posed.bounded) {
        skinMatrices(mesh, pose_, boneMatrices_);
        haveMatrices = true;
        posed.box = posedBox(boneMatrices_, r.boneBoxes, r.unbound);
        posed.bounded = true;
      }
      lo = posed.box.lo;
      hi = posed.box.hi;
    }
    const glm::mat4 clip = frame_.viewProj * m;
    if (cull && !boxInView(clip, lo, hi)) continue;
    if (skinned && !skin->meshes[i].skinned) {
      if (!haveMatrices) skinMatrices(mesh, pose_, boneMatrices_);
      skinVertices(mesh, boneMatrices_, skinnedVertices_);
      glBindBuffer(GL_ARRAY_BUFFER, skin->vbo);
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(static_cast<std::size_t>(r.skinBase) * sizeof(Vertex)),
                      static_cast<GLsizeiptr>(skinnedVertices_.size() * sizeof(Vertex)), skinnedVertices_.data());
      skin->meshes[i].skinned = true;
    }
    const unsigned vao = skinned ? skin->vao : g->vao;
    if (vao != vaoBound) glBindVertexArray(vaoBound = vao);
    const int baseVertex = skinned ? r.skinBase : r.baseVertex;
    ++meshNo_;
    mesh_.model = m;
    mesh_.normal = glm::transpose(glm::inverse(linear));
    mesh_.colour = mesh.colour;
    // Models are wound clockwise seen from outside; a mirroring transform turns that round.
    if (ghostMode >= 0) glFrontFace(det > 0 ? GL_CW : GL_CCW);

    const Texture* tex = objectTexture;
    if (!tex && !terrain && !mesh.textureFile.empty()) tex = fileTexture(e, mesh.textureFile);
    if (tex) {
      glBindTexture(GL_TEXTURE_2D, tex->id);
      glBindSampler(0, terrain ? sampler(2, 2) : sampler(o.addressMode, o.mipMode));
    }
    unsigned features = objectFeatures | (tex ? kTextured : 0);
    // Solid meshes drop their nearly transparent pixels; one whose colour and
    // texture are opaque enough everywhere has none to drop.
    const float leastAlpha = mesh.colour.a * (tex ? tex->leastAlpha : 1.0f);
    if (ghostMode < 0 && !(leastAlpha >= 0.5f + 1e-4f)) features |= kAlphaTested;
    // Each draw is given only the lights that reach it.
    auto lightsFor = [&](const glm::vec3& boxLo, const glm::vec3& boxHi) {
      return o.lit ? (cull ? lightsReaching(m, boxLo, boxHi) : (1u << frame_.lightCount) - 1) : 0u;
    };
    if (!culling_ || r.chunks.empty()) {
      if (useSceneProgram(features, lightsFor(lo, hi))) drawRange(r.first, r.count, baseVertex);
      continue;
    }
    // The chunks in view, nearest first, so that what near slopes hide is
    // rejected before it is shaded; neighbours in the index buffer under the
    // same lights go in one call.
    const glm::vec3 eye(glm::inverse(m) * glm::vec4(frame_.eye, 1));
    chunkOrder_.clear();
    for (const Chunk& c : r.chunks) {
      if (!boxInView(clip, c.lo, c.hi)) continue;
      const glm::vec3 d = glm::clamp(eye, c.lo, c.hi) - eye, centre = (c.lo + c.hi) * 0.5f - eye;
      chunkOrder_.push_back({glm::dot(d, d), glm::dot(centre, centre), &c});
    }
    std::sort(chunkOrder_.begin(), chunkOrder_.end(), [](const ChunkInView& a, const ChunkInView& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.centreDistance < b.centreDistance;
    });
    std::size_t runFirst = 0;
    int runCount = 0;
    unsigned runLights = 0;
    auto flush = [&] {
      if (runCount > 0 && useSceneProgram(features, runLights)) drawRange(runFirst, runCount, r.baseVertex);
    };
    for (const ChunkInView& v : chunkOrder_) {
      const Chunk& c = *v.chunk;
      const unsigned lights = lightsFor(c.lo, c.hi);
      if (runCount > 0 && runFirst + static_cast<std::size_t>(runCount) == c.first && lights == runLights) {
        runCount += c.count;
        continue;
      }
      flush();
      runFirst = c.first;
      runCount = c.count;
      runLights = lights;
    }
    flush();
  }
  glBindVertexArray(0);
}

void GlRenderer::drawRange(std::size_t first, int count, int baseVertex) {
  glDrawElementsBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(std::uint32_t)),
                           baseVertex);
  triangles_ += count / 3;
}

void GlRenderer::drawScene(const Engine& e, float aspect) {
  const glm::mat4 view = viewMatrix(e.camera);
  programInUse_ = 0;
  FrameUniforms& f = frame_;
  f.viewProj = projectionMatrix(e.camera, aspect) * view;
  f.eye = e.camera.position;
  f.ambient = static_cast<float>(e.scene.ambientPercent) / 100.0f;
  f.lightCount = 0;
  e.lights.forEach([&](int, const LightState& l) {
    if (!l.shown || f.lightCount >= kMaxLights || !(l.range > 0)) return;
    f.lightPos[f.lightCount] = l.position;
    f.lightColour[f.lightCount] = l.colour;
    f.lightRange[f.lightCount] = l.range;
    ++f.lightCount;
  });
  fog_ = e.scene.fog && e.scene.fogDistance > 0;
  // The fog starts at a tenth of its distance and is complete at the distance.
  f.fogStart = e.scene.fogDistance / 10.0f;
  f.fogEnd = e.scene.fogDistance;
  f.fogColour = e.scene.fogColour;

  std::vector<Ghost>& ghosts = ghosts_;
  ghosts.clear();
  e.objects.forEach([&](int n, const Object& o) {
    if (!o.visible || !o.model) return;
    const glm::mat4 world = worldTransform(e, n);
    if (o.ghostMode >= 0)
      ghosts.push_back(Ghost{n, (view * world[3]).z, world});
    else
      drawObject(e, n, o, world, -1);
  });
  if (ghosts.empty()) return;
  // Blended after everything solid, farthest first, testing depth but not writing it.
  std::stable_sort(ghosts.begin(), ghosts.end(), [](const Ghost& a, const Ghost& b) { return a.depth > b.depth; });
  // Solid objects are drawn from both sides (a model wound the other way
  // still shows); a ghost shows one side only, or a closed mesh would blend
  // its back over its front and look twice as strong.
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_FALSE);
  for (const Ghost& g : ghosts) {
    const Object& o = *e.objects.find(g.number);
    if (o.ghostMode == 1)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawObject(e, g.number, o, g.world, o.ghostMode);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
}

void GlRenderer::drawQuad(const Texture& t, int x, int y, int w, int h, float alpha, bool exact) {
  glBindTexture(GL_TEXTURE_2D, t.id);
  glBindSampler(0, exact ? spriteNearest_ : spriteLinear_);
  glUniform4f(fu_.rect, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  glUniform1f(fu_.alpha, alpha);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Whether an opaque picture over the whole screen hides the scene (the title
// menu, the loading screens): then it need not be drawn at all.
bool GlRenderer::sceneCovered(const Engine& e, const PresentedFrame& frame) {
  for (const std::vector<SpriteItem>* items : {&frame.pasted, &frame.sprites})
    for (const SpriteItem& s : *items) {
      if (s.alpha < 255 || s.x > 0 || s.y > 0 || s.x + s.width < screenW_ || s.y + s.height < screenH_) continue;
      const Texture* t = imageTexture(e, s.image, false);
      if (t && t->leastAlpha >= 1) return true;
    }
  return false;
}

void GlRenderer::drawSprites(const Engine& e, const std::vector<SpriteItem>& items) {
  for (const SpriteItem& s : items) {
    if (s.width <= 0 || s.height <= 0 || s.alpha <= 0) continue;
    const Texture* t = imageTexture(e, s.image, false);
    if (!t) continue;
    drawQuad(*t, s.x, s.y, s.width, s.height, static_cast<float>(s.alpha) / 255.0f,
             s.width == t->width && s.height == t->height);
  }
}

void GlRenderer::drawTexts(const std::vector<TextItem>& texts) {
  for (const TextItem& item : texts) {
    std::string key = item.font;
    key += '\x1f';
    key += std::to_string(item.size);
    key += '\x1f';
    key += std::to_string(item.rgb);
    key += '\x1f';
    key += item.text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
      TextTexture entry;
      TextPicture picture;
      if (fonts_.render(item.font, item.size, item.rgb, item.text, picture)) {
        media::Picture p;
        p.width = picture.width;
        p.height = picture.height;
        p.rgba = std::move(picture.rgba);
        upload(p, entry.tex, false);
      }
      it = texts_.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = frameNo_;
    if (it->second.tex.id) drawQuad(it->second.tex, item.x, item.y, it->second.tex.width, it->second.tex.height, 1, true);
  }
}

void GlRenderer::sweep(const Engine& e) {
  for (auto it = images_.begin(); it != images_.end();) {
    const ImageState* img = e.images.find(it->first);
    if (!img || img->version != it->second.version || pictureData(img->picture) != it->second.data) {
      release(it->second.tex);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  // Texts that changed (a counter, a timer) are dropped a few frames after
  // their last use; steady ones stay on the card.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastUsed + 8 < frameNo_) {
      release(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = models_.begin(); it != models_.end();) {
    if (it->second.owner.expired()) {
      deleteArrays(it->second.vao, {it->second.vbo, it->second.ibo});
      it = models_.erase(it);
    } else {
      ++it;
    }
  }
  // An object's skinned buffer lasts while the object has the model it was made for.
  for (auto it = skinned_.begin(); it != skinned_.end();) {
    const Object* o = e.objects.find(it->first);
    const auto g = o && o->model ? models_.find(o->model.get()) : models_.end();
    if (g == models_.end() || g->second.serial != it->second.model) {
      deleteArrays(it->second.vao, {it->second.vbo});
      it = skinned_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::draw(const Engine& e, const PresentedFrame& frame, int drawableWidth, int drawableHeight) {
  if (!ready_) return;
  ++frameNo_;
  triangles_ = 0;
  screenW_ = std::max(1, e.display.width);
  screenH_ = std::max(1, e.display.height);
  glViewport(0, 0, drawableWidth, drawableHeight);
  const glm::vec3 backdrop = rgbOf(e.scene.backdrop);
  glClearColor(backdrop.r, backdrop.g, backdrop.b, 1);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);

  if (!sceneCovered(e, frame)) drawScene(e, static_cast<float>(screenW_) / static_cast<float>(screenH_));

  // Screen pixels from here on: pasted sprites, visible sprites, texts.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(flatProgram_);
  glUniform2f(fu_.screen, static_cast<float>(screenW_), static_cast<float>(screenH_));
  glBindVertexArray(quadVao_);
  drawSprites(e, frame.pasted);
  drawSprites(e, frame.sprites);
  drawTexts(frame.texts);
  glBindVertexArray(0);
  glBindSampler(0, 0);
  glBindSampler(1, 0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  sweep(e);
}

}  // namespace rt::sdl
