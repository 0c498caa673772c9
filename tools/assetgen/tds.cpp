#include "tds.h"

#include <cstring>
#include <stdexcept>

namespace assetgen {
namespace {

// Chunk ids.
constexpr unsigned kMain = 0x4D4D, kVersion = 0x0002, kEditor = 0x3D3D, kMeshVersion = 0x3D3E,
                   kMasterScale = 0x0100, kMaterial = 0xAFFF, kMatName = 0xA000, kMatAmbient = 0xA010,
                   kMatDiffuse = 0xA020, kMatSpecular = 0xA030, kMatTexture = 0xA200, kMapFile = 0xA300,
                   kColour24 = 0x0011, kObject = 0x4000, kTriMesh = 0x4100, kVertices = 0x4110,
                   kFaces = 0x4120, kFaceMaterial = 0x4130, kMapCoords = 0x4140, kLocalAxes = 0x4160;

class ChunkWriter {
 public:
  // Opens a chunk; its length is patched in by end().
  void begin(unsigned id) {
    put16(id);
    open_.push_back(bytes_.size());
    put32(0);
  }
  void end() {
    std::size_t lengthAt = open_.back();
    open_.pop_back();
    unsigned length = unsigned(bytes_.size() - (lengthAt - 2));
    for (int i = 0; i < 4; ++i) bytes_[lengthAt + std::size_t(i)] = std::uint8_t(length >> (8 * i));
  }
  void put16(unsigned v) {
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
  }
  void put32(unsigned v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(v >> (8 * i)));
  }
  void putFloat(double v) {
    float f = float(v);
    unsigned u;
    std::memcpy(&u, &f, 4);
    put32(u);
  }
  void putString(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }
  void putByte(unsigned v) { bytes_.push_back(std::uint8_t(v)); }
  Bytes take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
  std::vector<std::size_t> open_;
};

void colourChunk(ChunkWriter& w, unsigned id, const Colour& c) {
  w.begin(id);
  w.begin(kColour24);
  w.putByte(unsigned(c.r * 255 + 0.5));
  w.putByte(unsigned(c.g * 255 + 0.5));
  w.putByte(unsigned(c.b * 255 + 0.5));
  w.end();
  w.end();
}

// Our (x, y, z) with y up becomes the file's (x, z, y) with z up: the importer
// turns z-up files upright by mapping the file's (x, y, z) to (x, z, -y), and
// loading in left-handed axes then negates z again, giving back (x, y, z).
// The swap of two axes mirrors, so the winding is reversed too.
void putPoint(ChunkWriter& w, Vec3 p) {
  w.putFloat(p.x);
  w.putFloat(p.z);
  w.putFloat(p.y);
}

}  // namespace

Bytes write3ds(const std::string& objectName, const Mesh& mesh, const Material& material) {
  if (mesh.vertices.size() > 65535 || mesh.triangles.size() > 65535)
    throw std::logic_error("3DS meshes hold at most 65535 vertices and faces");
  ChunkWriter w;
  w.begin(kMain);
  w.begin(kVersion);
  w.put32(3);
  w.end();
  w.begin(kEditor);
  w.begin(kMeshVersion);
  w.put32(3);
  w.end();

  w.begin(kMaterial);
  w.begin(kMatName);
  w.putString(material.name);
  w.end();
  colourChunk(w, kMatAmbient, {material.diffuse.r * 0.3, material.diffuse.g * 0.3, material.diffuse.b * 0.3});
  colourChunk(w, kMatDiffuse, material.diffuse);
  colourChunk(w, kMatSpecular, material.specular);
  if (!material.texture.empty()) {
    w.begin(kMatTexture);
    w.begin(kMapFile);
    w.putString(material.texture);
    w.end();
    w.end();
  }
  w.end();

  w.begin(kMasterScale);
  w.putFloat(1.0);
  w.end();

  w.begin(kObject);
  w.putString(objectName);
  w.begin(kTriMesh);
  w.begin(kVertices);
  w.put16(unsigned(mesh.vertices.size()));
  for (const Vertex& v : mesh.vertices) putPoint(w, v.p);
  w.end();
  w.begin(kMapCoords);
  w.put16(unsigned(mesh.vertices.size()));
  // 3DS texture coordinates have v upward.
  for (const Vertex& v : mesh.vertices) {
    w.putFloat(v.uv.x);
    w.putFloat(1.0 - v.uv.y);
  }
  w.end();
  w.begin(kLocalAxes);
  for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0}) w.putFloat(v);
  w.end();
  w.begin(kFaces);
  w.put16(unsigned(mesh.triangles.size()));
  for (const auto& t : mesh.triangles) {
    w.put16(unsigned(t[0]));
    w.put16(unsigned(t[2]));
    w.put16(unsigned(t[1]));
    w.put16(0x7);  // all three edges visible
  }
  w.begin(kFaceMaterial);
  w.putString(material.name);
  w.put16(unsigned(mesh.triangles.size()));
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) w.put16(unsigned(i));
  w.end();
  w.end();  // faces
  w.end();  // trimesh
  w.end();  // object
  w.end();  // editor
  w.end();  // main
  return w.take();
}

}  // namespace assetgen
