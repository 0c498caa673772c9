/*
 * Turns a model into the text of a .x file. The limbs form a flat list in depth-first order, and a
 * recursive walk rebuilds the nesting from their parent indices, writing each mesh inside its
 * frame. The animation follows, referring to limbs by name, so the frames come first. Inconsistent
 * limbs, materials or key times raise a logic_error, and the caller then gets no bytes at all.
 */
#include "xfile.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace assetgen {
namespace {

class Writer {
 public:
  void line(int indent, const std::string& s) {
    out_.append(std::size_t(indent) * 1, ' ');
    out_ += s;
    out_ += '\n';
  }
  std::string& text() { return out_; }

 private:
  std::string out_;
};

std::string vec3(Vec3 v) { return formatReal(v.x) + ";" + formatReal(v.y) + ";" + formatReal(v.z) + ";"; }

std::string matrix(const Mat4& m) {
  std::string s;
  for (int i = 0; i < 16; ++i) {
    if (i) s += ",";
    s += formatReal(m.m[std::size_t(i)]);
  }
  return s;
}

// One of the two closing semicolons ends the last number, the other ends the colour as a whole.
std::string colour4(const Colour& c) {
  return formatReal(c.r) + ";" + formatReal(c.g) + ";" + formatReal(c.b) + ";" + formatReal(c.a) + ";;";
}
std::string colour3(const Colour& c) {
  return formatReal(c.r) + ";" + formatReal(c.g) + ";" + formatReal(c.b) + ";;";
}

// Elements of a list end in "," except the last, which ends the list with ";".
const char* listEnd(std::size_t i, std::size_t n) { return i + 1 < n ? "," : ";"; }

void writeMesh(Writer& w, int d, const Limb& limb) {
  const Mesh& m = limb.mesh;
  std::size_t nv = m.vertices.size(), nt = m.triangles.size();
  w.line(d, "Mesh " + limb.name + "Mesh {");
  w.line(d + 1, std::to_string(nv) + ";");
  // Each vector already ends in ";", so entries read "x;y;z;," and the last one "x;y;z;;".
  for (std::size_t i = 0; i < nv; ++i) w.line(d + 1, vec3(m.vertices[i].p) + listEnd(i, nv));
  w.line(d + 1, std::to_string(nt) + ";");
  auto faces = [&](int indent) {
    for (std::size_t i = 0; i < nt; ++i) {
      const auto& t = m.triangles[i];
      w.line(indent, "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";" +
                         listEnd(i, nt));
    }
  };
  faces(d + 1);

  w.line(d + 1, "MeshNormals {");
  w.line(d + 2, std::to_string(nv) + ";");
  for (std::size_t i = 0; i < nv; ++i) w.line(d + 2, vec3(m.vertices[i].n) + listEnd(i, nv));
  w.line(d + 2, std::to_string(nt) + ";");
  // Normals are stored per vertex, in vertex order, so the normal faces are the same index triples
  // as the mesh faces.
  faces(d + 2);
  w.line(d + 1, "}");

  w.line(d + 1, "MeshTextureCoords {");
  w.line(d + 2, std::to_string(nv) + ";");
  for (std::size_t i = 0; i < nv; ++i)
    w.line(d + 2, formatReal(m.vertices[i].uv.x) + ";" + formatReal(m.vertices[i].uv.y) + ";" + listEnd(i, nv));
  w.line(d + 1, "}");

  w.line(d + 1, "MeshMaterialList {");
  w.line(d + 2, std::to_string(limb.materials.size()) + ";");
  w.line(d + 2, std::to_string(nt) + ";");
  std::string indices;
  for (std::size_t i = 0; i < nt; ++i) {
    int mat = m.triangleMaterial[i];
    // An index outside the limb's own material list would produce a file that points at no
    // material, so writing stops here.
    if (mat < 0 || std::size_t(mat) >= limb.materials.size())
      throw std::logic_error("limb " + limb.name + ": material index out of range");
    indices += std::to_string(mat);
    indices += listEnd(i, nt);
    // Breaks the index list into lines of 32. The last batch is left to the call after the loop:
    // with exactly 32 triangles nothing is flushed here, and no empty line follows.
    if (i % 32 == 31 && i + 1 < nt) {
      w.line(d + 2, indices);
      indices.clear();
    }
  }
  w.line(d + 2, indices);
  for (const Material& mat : limb.materials) {
    w.line(d + 2, "Material " + mat.name + " {");
    w.line(d + 3, colour4(mat.diffuse));
    w.line(d + 3, formatReal(mat.power) + ";");
    w.line(d + 3, colour3(mat.specular));
    w.line(d + 3, colour3(mat.emissive));
    if (!mat.texture.empty()) {
      w.line(d + 3, "TextureFilename {");
      w.line(d + 4, "\"" + mat.texture + "\";");
      w.line(d + 3, "}");
    }
    w.line(d + 2, "}");
  }
  w.line(d + 1, "}");
  w.line(d, "}");
}

// Writes limb `i` and its subtree; returns the index after the subtree.
std::size_t writeFrame(Writer& w, int d, const Model& model, std::size_t i) {
  const Limb& limb = model.limbs[i];
  w.line(d, "Frame " + limb.name + " {");
  w.line(d + 1, "FrameTransformMatrix {");
  w.line(d + 2, matrix(limb.rest) + ";;");
  w.line(d + 1, "}");
  if (!limb.mesh.empty()) writeMesh(w, d + 1, limb);
  // Children follow their parent directly, and each call returns the index after its subtree. For
  // Root, A, A1 (child of A), B: A starts at 1 and returns 3, where B is found as Root's next
  // child.
  std::size_t next = i + 1;
  while (next < model.limbs.size() && model.limbs[next].parent == int(i)) next = writeFrame(w, d + 1, model, next);
  w.line(d, "}");
  return next;
}

}  // namespace

std::string formatReal(double v) {
  // Values this small print as zero with six decimals, but a negative one would keep its minus
  // sign.
  if (std::fabs(v) < 5e-7) v = 0;  // no "-0.000000"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

Bytes writeXFile(const Model& model) {
  if (model.limbs.empty()) throw std::logic_error(model.name + ": no limbs");
  Writer w;
  w.line(0, "xof 0303txt 0032");
  w.line(0, "");
  w.line(0, "AnimTicksPerSecond {");
  w.line(1, std::to_string(kAnimTicksPerSecond) + ";");
  w.line(0, "}");
  w.line(0, "");
  // The walk stops early at a limb whose parent isn't on the open path, such as a second root.
  // Without this check such limbs would be dropped silently.
  if (writeFrame(w, 0, model, 0) != model.limbs.size())
    throw std::logic_error(model.name + ": limbs outside the root's tree");

  if (model.animation) {
    const Animation& a = *model.animation;
    // Key times must start at 0 and rise strictly, and each track needs one matrix per time,
    // because all tracks share this one list.
    if (a.times.empty() || a.times.front() != 0) throw std::logic_error(model.name + ": animation must key frame 0");
    for (std::size_t i = 1; i < a.times.size(); ++i)
      if (a.times[i] <= a.times[i - 1]) throw std::logic_error(model.name + ": key times not ascending");
    w.line(0, "");
    w.line(0, "AnimationSet " + a.name + " {");
    for (const Track& t : a.tracks) {
      if (t.keys.size() != a.times.size()) throw std::logic_error(model.name + ": track length mismatch");
      // at() throws if a track names a limb that doesn't exist.
      const std::string& limbName = model.limbs.at(std::size_t(t.limb)).name;
      w.line(1, "Animation " + limbName + "Anim {");
      w.line(2, "{ " + limbName + " }");
      w.line(2, "AnimationKey {");
      w.line(3, "4;");
      w.line(3, std::to_string(t.keys.size()) + ";");
      // A key reads "7;16;" followed by its 16 matrix numbers and ";;", where 16 is the count of
      // values.
      for (std::size_t k = 0; k < t.keys.size(); ++k)
        w.line(3, std::to_string(a.times[k]) + ";16;" + matrix(t.keys[k]) + ";;" +
                      (k + 1 < t.keys.size() ? "," : ";"));
      w.line(2, "}");
      w.line(1, "}");
    }
    w.line(0, "}");
  }
  const std::string& s = w.text();
  return Bytes(s.begin(), s.end());
}

}  // namespace assetgen
