/*
 * Builds triangle meshes for simple solids and sheets, and merges them into larger ones. The
 * flat-sided shapes work out corner points and pass them down to flatQuad or flatTriangle, mostly
 * through quadFacing or triangleFacing, which choose the winding from a rough outward direction.
 * Those helpers give each face its own vertices, so edges stay sharp; ellipsoid adds
 * shared-direction normals itself to look smooth. append is the path for placing one mesh inside
 * another, and transformed, slabXY and leaf all end up there.
 */
#include "mesh.h"

#include <cmath>

namespace assetgen {

// Returns the index of the new vertex for use in addTriangle. Equal vertices are not merged.
int Mesh::addVertex(Vec3 p, Vec3 n, Vec2 uv) {
  vertices.push_back({p, n, uv});
  return int(vertices.size()) - 1;
}

// The two arrays grow together: triangleMaterial[i] belongs to triangles[i], and append relies on
// that. Indices are stored unchecked.
void Mesh::addTriangle(int a, int b, int c, int material) {
  triangles.push_back({a, b, c});
  triangleMaterial.push_back(material);
}

void Mesh::flatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc, int material) {
  Vec3 n = cross(b - a, c - a);
  // The cross product's length is twice the triangle's area, and normalize would turn a zero
  // vector into an arbitrary up normal.
  if (length(n) < 1e-12) return;  // degenerate: nothing to see or collide with
  n = normalize(n);
  int ia = addVertex(a, n, ta), ib = addVertex(b, n, tb), ic = addVertex(c, n, tc);
  addTriangle(ia, ib, ic, material);
}

void Mesh::flatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, UvRect uv, int material) {
  Vec3 n = cross(b - a, c - a);
  // When b and c coincide, as at the tip of a cone, the first half has no area, so the normal
  // comes from the second half (a, c, d). If both halves are flat, nothing is added.
  if (length(n) < 1e-12) n = cross(c - a, d - a);
  if (length(n) < 1e-12) return;
  n = normalize(n);
  int ia = addVertex(a, n, {uv.u0, uv.v1}), ib = addVertex(b, n, {uv.u0, uv.v0});
  int ic = addVertex(c, n, {uv.u1, uv.v0}), id = addVertex(d, n, {uv.u1, uv.v1});
  addTriangle(ia, ib, ic, material);
  addTriangle(ia, ic, id, material);
}

// Only the sign of the dot product counts, so outward need not be unit length or exactly
// perpendicular to the face.
void Mesh::quadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, UvRect uv, int material) {
  Vec3 n = cross(b - a, c - a);
  if (length(n) < 1e-12) n = cross(c - a, d - a);
  // Reversing the corners to d, c, b, a also swaps u0 with u1, so each corner keeps its texture
  // position: d, now first, still gets (u1, v1), and a, now last, still gets (u0, v1).
  if (dot(n, outward) >= 0) flatQuad(a, b, c, d, uv, material);
  else flatQuad(d, c, b, a, {uv.u1, uv.v0, uv.u0, uv.v1}, material);
}

void Mesh::triangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec2 ta, Vec2 tb, Vec2 tc, int material) {
  // Swapping b and c turns the winding; tb and tc must swap with them.
  if (dot(cross(b - a, c - a), outward) >= 0) flatTriangle(a, b, c, ta, tb, tc, material);
  else flatTriangle(a, c, b, ta, tc, tb, material);
}

// The two faces have separate vertices because their normals are opposite.
void Mesh::doubleQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, UvRect uv, int material) {
  flatQuad(a, b, c, d, uv, material);
  flatQuad(d, c, b, a, {uv.u1, uv.v0, uv.u0, uv.v1}, material);
}

// Indices in other start at 0, so they are shifted by the vertex count before the merge: with 8
// vertices already here, (0, 1, 2) becomes (8, 9, 10). Normals ignore the translation and are
// normalised again because a scale in t changes their length.
void Mesh::append(const Mesh& other, const Mat4& t, int materialOffset) {
  int base = int(vertices.size());
  for (const Vertex& v : other.vertices)
    vertices.push_back({transformPoint(v.p, t), normalize(transformDirection(v.n, t)), v.uv});
  for (std::size_t i = 0; i < other.triangles.size(); ++i) {
    const auto& tri = other.triangles[i];
    addTriangle(tri[0] + base, tri[1] + base, tri[2] + base, other.triangleMaterial[i] + materialOffset);
  }
  // A mirroring transform turns the winding round; keep the faces outward.
  double det = t.at(0, 0) * (t.at(1, 1) * t.at(2, 2) - t.at(1, 2) * t.at(2, 1)) -
               t.at(0, 1) * (t.at(1, 0) * t.at(2, 2) - t.at(1, 2) * t.at(2, 0)) +
               t.at(0, 2) * (t.at(1, 0) * t.at(2, 1) - t.at(1, 1) * t.at(2, 0));
  // A negative determinant means mirroring, for example -1 for a scale of (-1, 1, 1). Only the
  // triangles just appended are turned; the earlier ones must stay as they are.
  if (det < 0)
    for (std::size_t i = triangles.size() - other.triangles.size(); i < triangles.size(); ++i)
      std::swap(triangles[i][1], triangles[i][2]);
}

// Indices and normals must change together, or lighting and facing would disagree. Calling it
// twice restores the mesh.
void Mesh::flip() {
  for (auto& t : triangles) std::swap(t[1], t[2]);
  for (Vertex& v : vertices) v.n = -v.n;
}

// The corner order alone sets the facing here, so lo must not exceed hi on any axis. With zero
// extent on one axis, the four side faces drop out in flatQuad and two back-to-back faces remain.
Mesh box(Vec3 lo, Vec3 hi, UvRect uv, int material) {
  Mesh m;
  double x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  m.flatQuad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, uv, material);  // -Z
  m.flatQuad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, uv, material);  // +Z
  m.flatQuad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, uv, material);  // +X
  m.flatQuad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, uv, material);  // -X
  m.flatQuad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, uv, material);  // +Y
  m.flatQuad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, uv, material);  // -Y
  return m;
}

Mesh frustum(double r0, double r1, double y0, double y1, int segments, UvRect uv, int material) {
  Mesh m;
  auto at = [&](double r, double y, int i) {
    double a = 2 * kPi * i / segments;
    return Vec3{r * std::cos(a), y, r * std::sin(a)};
  };
  for (int i = 0; i < segments; ++i) {
    double ua = mix(uv.u0, uv.u1, double(i) / segments), ub = mix(uv.u0, uv.u1, double(i + 1) / segments);
    // The sum of two neighbouring rim points aims between them, straight out of the side. The
    // average radius keeps it non-zero when one end is a point. With 4 segments and i = 0 it is
    // (r, 0, r).
    Vec3 mid = at((r0 + r1) / 2, 0, i) + at((r0 + r1) / 2, 0, i + 1);
    m.quadFacing(at(r0, y0, i), at(r1, y1, i), at(r1, y1, i + 1), at(r0, y0, i + 1), mid,
                 {ua, uv.v0, ub, uv.v1}, material);
    Vec2 tc{(uv.u0 + uv.u1) / 2, (uv.v0 + uv.v1) / 2};
    // A radius of 0 makes that end a tip, which needs no cap.
    if (r1 > 0)
      m.triangleFacing({0, y1, 0}, at(r1, y1, i + 1), at(r1, y1, i), {0, 1, 0}, tc, {ub, uv.v0}, {ua, uv.v0},
                       material);
    if (r0 > 0)
      m.triangleFacing({0, y0, 0}, at(r0, y0, i), at(r0, y0, i + 1), {0, -1, 0}, tc, {ua, uv.v1}, {ub, uv.v1},
                       material);
  }
  return m;
}

Mesh ellipsoid(Vec3 c, Vec3 r, int rings, int segments, UvRect uv, int material) {
  Mesh m;
  // Ring 0 is the top pole and ring == rings the bottom one.
  auto point = [&](int ring, int seg) {
    double phi = kPi * ring / rings, th = 2 * kPi * seg / segments;
    return Vec3{r.x * std::sin(phi) * std::cos(th), r.y * std::cos(phi), r.z * std::sin(phi) * std::sin(th)};
  };
  // This is the gradient of the ellipsoid equation, so no radius may be 0. With radii (2, 1, 1),
  // the point (1.414, 0.707, 0) gives (0.447, 0.894, 0), steeper than the direction from the
  // centre.
  auto normal = [&](Vec3 p) { return normalize({p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)}); };
  auto tex = [&](int ring, int seg) {
    return Vec2{mix(uv.u0, uv.u1, double(seg) / segments), mix(uv.v0, uv.v1, double(ring) / rings)};
  };
  // Cells repeat their corners, but a shared point gets the same normal in each, so shading stays
  // smooth. With 4 rings and 8 segments the rows give 8 + 16 + 16 + 8 = 48 triangles.
  for (int ring = 0; ring < rings; ++ring)
    for (int seg = 0; seg < segments; ++seg) {
      Vec3 bl = point(ring + 1, seg), tl = point(ring, seg), tr = point(ring, seg + 1), br = point(ring + 1, seg + 1);
      int ibl = m.addVertex(c + bl, normal(bl), tex(ring + 1, seg));
      int itl = m.addVertex(c + tl, normal(tl), tex(ring, seg));
      int itr = m.addVertex(c + tr, normal(tr), tex(ring, seg + 1));
      int ibr = m.addVertex(c + br, normal(br), tex(ring + 1, seg + 1));
      // The quad's winding (bottom-left, top-left, top-right) faces outward;
      // the pole rows lose one corner.
      if (ring > 0) m.addTriangle(ibl, itl, itr, material);
      if (ring < rings - 1) m.addTriangle(ibl, itr, ibr, material);
      else if (ring == 0) m.addTriangle(ibl, itr, ibr, material);
    }
  return m;
}

Mesh annulus(double r0, double r1, double y, int segments, UvRect uv, int material) {
  Mesh m;
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments, b = 2 * kPi * (i + 1) / segments;
    double ua = mix(uv.u0, uv.u1, double(i) / segments), ub = mix(uv.u0, uv.u1, double(i + 1) / segments);
    Vec3 ia{r0 * std::cos(a), y, r0 * std::sin(a)}, oa{r1 * std::cos(a), y, r1 * std::sin(a)};
    Vec3 ib{r0 * std::cos(b), y, r0 * std::sin(b)}, ob{r1 * std::cos(b), y, r1 * std::sin(b)};
    // The same four corners are added twice with opposite directions, giving each side its own
    // normals. With r0 = 0 the ring closes into a full disc.
    m.quadFacing(ia, oa, ob, ib, {0, 1, 0}, {ua, uv.v0, ub, uv.v1}, material);
    m.quadFacing(ia, oa, ob, ib, {0, -1, 0}, {ua, uv.v0, ub, uv.v1}, material);
  }
  return m;
}

Mesh squareTorus(double radius, double hw, double hh, int segments, UvRect uv, int material) {
  Mesh m;
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments, b = 2 * kPi * (i + 1) / segments;
    double ua = mix(uv.u0, uv.u1, double(i) / segments), ub = mix(uv.u0, uv.u1, double(i + 1) / segments);
    UvRect r{ua, uv.v0, ub, uv.v1};
    auto p = [&](double ang, double rr, double y) { return Vec3{rr * std::cos(ang), y, rr * std::sin(ang)}; };
    // hw must be smaller than radius, or the inner wall would cross the axis. Radius 5 and hw 1
    // put the walls at 4 and 6.
    double ri = radius - hw, ro = radius + hw;
    Vec3 radial = p((a + b) / 2, 1, 0);
    m.quadFacing(p(a, ri, hh), p(a, ro, hh), p(b, ro, hh), p(b, ri, hh), {0, 1, 0}, r, material);
    m.quadFacing(p(a, ri, -hh), p(a, ro, -hh), p(b, ro, -hh), p(b, ri, -hh), {0, -1, 0}, r, material);
    m.quadFacing(p(a, ro, -hh), p(a, ro, hh), p(b, ro, hh), p(b, ro, -hh), radial, r, material);
    // The inner wall faces the axis, because the hole lies outside the solid.
    m.quadFacing(p(a, ri, -hh), p(a, ri, hh), p(b, ri, hh), p(b, ri, -hh), -radial, r, material);
  }
  return m;
}

Mesh prism(const std::vector<Vec2>& outline, double y0, double y1, UvRect uv, int material) {
  Mesh m;
  std::size_t n = outline.size();
  Vec3 centre{};
  // The mean of the corners lies inside a convex outline. The y of a Vec2 is used as z here.
  for (const Vec2& p : outline) centre = centre + Vec3{p.x, 0, p.y} * (1.0 / n);
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = outline[i], b = outline[(i + 1) % n];
    // From the centre to the edge's midpoint is always outward for a convex outline, so either
    // corner order works. For the unit square, the edge (0, 0) to (1, 0) gives (0, 0, -0.5).
    Vec3 out = Vec3{(a.x + b.x) / 2, 0, (a.y + b.y) / 2} - centre;
    m.quadFacing({a.x, y0, a.y}, {a.x, y1, a.y}, {b.x, y1, b.y}, {b.x, y0, b.y}, out, uv, material);
  }
  auto tex = [&](Vec2 p) { return Vec2{mix(uv.u0, uv.u1, 0.5 + 0.5 * (p.x - centre.x)), mix(uv.v0, uv.v1, 0.5)}; };
  // Caps are fans from corner 0, n - 2 triangles each, which also needs a convex outline. Writing
  // i + 1 < n avoids the unsigned wrap of n - 1 for an empty outline.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    Vec2 a = outline[0], b = outline[i], c = outline[i + 1];
    m.triangleFacing({a.x, y1, a.y}, {b.x, y1, b.y}, {c.x, y1, c.y}, {0, 1, 0}, tex(a), tex(b), tex(c), material);
    m.triangleFacing({a.x, y0, a.y}, {b.x, y0, b.y}, {c.x, y0, c.y}, {0, -1, 0}, tex(a), tex(b), tex(c), material);
  }
  return m;
}

Mesh pyramid(double half, double y0, double y1, UvRect uv, int material) {
  Mesh m;
  Vec3 apex{0, y1, 0};
  // The corners run round the base, so each neighbouring pair shares an edge and the midpoint of
  // that edge points outward.
  Vec3 c[4] = {{-half, y0, -half}, {-half, y0, half}, {half, y0, half}, {half, y0, -half}};
  Vec2 top{(uv.u0 + uv.u1) / 2, uv.v0};
  for (int i = 0; i < 4; ++i) {
    Vec3 a = c[i], b = c[(i + 1) % 4];
    Vec3 out{(a.x + b.x) / 2, 0, (a.z + b.z) / 2};
    m.triangleFacing(a, apex, b, out, {uv.u0, uv.v1}, top, {uv.u1, uv.v1}, material);
  }
  m.quadFacing(c[0], c[1], c[2], c[3], {0, -1, 0}, uv, material);
  return m;
}

Mesh slabXY(const std::vector<Vec2>& outline, double thickness, UvRect uv, int material) {
  std::vector<Vec2> xz;
  // Negating y cancels the sign the rotation brings in: outline point (1, 2) is stored as (1, -2),
  // sits in the prism at (1, 0.2, -2) for thickness 0.4, and ends at (1, 2, 0.2). The slab is
  // centred on z = 0.
  for (const Vec2& p : outline) xz.push_back({p.x, -p.y});
  // RotX(90) takes the prism's (x, y, z) to (x, -z, y).
  return transformed(prism(xz, -thickness / 2, thickness / 2, uv, material), {}, {90, 0, 0});
}

// The outline is a kite, widest at 45% of its length: length 10 and width 4 give corners (0, 0),
// (2, 4.5), (0, 10), (-2, 4.5) and a thickness of 0.48.
Mesh leaf(double length, double width, UvRect uv, int material) {
  return slabXY({{0, 0}, {width / 2, length * 0.45}, {0, length}, {-width / 2, length * 0.45}}, width * 0.12, uv,
                material);
}

Mesh tube(double r0, double r1, double y0, double y1, int segments, UvRect uv, int material) {
  Mesh m;
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments, b = 2 * kPi * (i + 1) / segments;
    double ua = mix(uv.u0, uv.u1, double(i) / segments), ub = mix(uv.u0, uv.u1, double(i + 1) / segments);
    Vec3 p0{r0 * std::cos(a), y0, r0 * std::sin(a)}, p1{r1 * std::cos(a), y1, r1 * std::sin(a)};
    Vec3 p2{r1 * std::cos(b), y1, r1 * std::sin(b)}, p3{r0 * std::cos(b), y0, r0 * std::sin(b)};
    // This direction is horizontal, so it can tell the two sides apart only while y0 and y1
    // differ; annulus covers the flat case.
    Vec3 out{std::cos((a + b) / 2), 0, std::sin((a + b) / 2)};
    m.quadFacing(p0, p1, p2, p3, out, {ua, uv.v0, ub, uv.v1}, material);
    m.quadFacing(p0, p1, p2, p3, -out, {ua, uv.v0, ub, uv.v1}, material);
  }
  return m;
}

Mesh disc(double r, double thickness, int segments, UvRect uv, int material) {
  Mesh m;
  double h = thickness / 2;
  // v runs downward while y runs upward, hence the minus: the top of the disc maps to v0 and its
  // right edge to u1.
  auto tex = [&](Vec3 p) {
    return Vec2{mix(uv.u0, uv.u1, 0.5 + p.x / (2 * r)), mix(uv.v0, uv.v1, 0.5 - p.y / (2 * r))};
  };
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments, b = 2 * kPi * (i + 1) / segments;
    Vec3 pa{r * std::cos(a), r * std::sin(a), 0}, pb{r * std::cos(b), r * std::sin(b), 0};
    // z is both the cap's position and its facing direction, so thickness must be above 0.
    for (double z : {-h, h}) {
      Vec3 c{0, 0, z}, qa{pa.x, pa.y, z}, qb{pb.x, pb.y, z};
      m.triangleFacing(c, qa, qb, {0, 0, z}, tex(c), tex(qa), tex(qb), material);
    }
    Vec3 out{std::cos((a + b) / 2), std::sin((a + b) / 2), 0};
    m.quadFacing({pa.x, pa.y, -h}, {pa.x, pa.y, h}, {pb.x, pb.y, h}, {pb.x, pb.y, -h}, out, uv, material);
  }
  return m;
}

Mesh transformed(const Mesh& m, Vec3 offset, Vec3 rotation) {
  Mesh out;
  // With row vectors the left matrix acts first, so the mesh turns about its own origin and then
  // moves. Turning (1, 0, 0) by 90 degrees about Y with offset (10, 0, 0) gives (10, 0, -1); the
  // other order would give (0, 0, -11).
  out.append(m, Mat4::rotationXYZ(rotation) * Mat4::translation(offset));
  return out;
}

// Adds the signed tetrahedra between the origin and each triangle; on a closed mesh the parts
// outside cancel, wherever the origin is. A 2 by 3 by 4 box gives 24, or -24 after flip.
// Double-sided sheets such as annulus and tube cancel to about 0.
double signedVolume(const Mesh& m) {
  double v = 0;
  for (const auto& t : m.triangles)
    v += dot(m.vertices[t[0]].p, cross(m.vertices[t[1]].p, m.vertices[t[2]].p));
  return v / 6;
}

}  // namespace assetgen
