// Triangle meshes and the primitive shapes the stand-in models are built of.
//
// Winding: a triangle (a, b, c) is front-facing where cross(b - a, c - a)
// points, which is clockwise as seen from the front in our left-handed axes
// (the Direct3D convention the .x files carry). Every closed shape below
// faces outward unless it is made `inward` (the sky, the dungeon).
#pragma once

#include <array>
#include <vector>

#include "math.h"

namespace assetgen {

struct Vertex {
  Vec3 p, n;
  Vec2 uv;
};

// A rectangle of texture space that a part's faces map into (u0, v0 top-left).
struct UvRect {
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::array<int, 3>> triangles;
  std::vector<int> triangleMaterial;  // index into the limb's materials

  bool empty() const { return triangles.empty(); }
  int addVertex(Vec3 p, Vec3 n, Vec2 uv);
  void addTriangle(int a, int b, int c, int material = 0);
  // Flat triangle; the normal follows the winding.
  void flatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc, int material = 0);
  // Flat quad a-b-c-d: bottom-left, top-left, top-right, bottom-right as seen
  // from the front (a clockwise loop); a gets (u0, v1), c gets (u1, v0).
  void flatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, UvRect uv, int material = 0);
  // The same, turned if needed so that it faces along `outward`.
  void quadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, UvRect uv, int material = 0);
  void triangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec2 ta, Vec2 tb, Vec2 tc, int material = 0);
  // The same quad visible from both sides.
  void doubleQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, UvRect uv, int material = 0);
  void append(const Mesh& other, const Mat4& transform = Mat4::identity(), int materialOffset = 0);
  // Turns every triangle round (and its normals): a closed shape then faces inward.
  void flip();
};

// Axis-aligned box from `lo` to `hi`; each face maps onto `uv`.
Mesh box(Vec3 lo, Vec3 hi, UvRect uv = {}, int material = 0);
// A truncated cone along +Y from y0 (radius r0) to y1 (radius r1), with caps.
Mesh frustum(double r0, double r1, double y0, double y1, int segments, UvRect uv = {}, int material = 0);
// An ellipsoid with radii (rx, ry, rz) around `centre`, smooth normals.
Mesh ellipsoid(Vec3 centre, Vec3 radii, int rings, int segments, UvRect uv = {}, int material = 0);
// A flat ring (annulus) in the X-Z plane at height y, visible from both sides.
Mesh annulus(double r0, double r1, double y, int segments, UvRect uv = {}, int material = 0);
// A ring of square cross-section (a torus with 4 sides) around the Y axis.
Mesh squareTorus(double radius, double halfWidth, double halfHeight, int segments, UvRect uv = {},
                 int material = 0);
// A prism: the convex polygon `outline` (x, z pairs, either order) extruded
// from y0 to y1.
Mesh prism(const std::vector<Vec2>& outline, double y0, double y1, UvRect uv = {}, int material = 0);
// A four-sided pyramid with its base square (half size `half`) at y0 and apex at y1.
Mesh pyramid(double half, double y0, double y1, UvRect uv = {}, int material = 0);

// A thin slab whose convex outline is in the X-Y plane, `thickness` deep along Z.
Mesh slabXY(const std::vector<Vec2>& outline, double thickness, UvRect uv = {}, int material = 0);
// A leaf: a pointed slab along +Y from its stalk at the origin.
Mesh leaf(double length, double width, UvRect uv = {}, int material = 0);
// An open tube (no caps) from y0 (radius r0) to y1 (radius r1), seen from both sides.
Mesh tube(double r0, double r1, double y0, double y1, int segments, UvRect uv = {}, int material = 0);
// A round disc of radius r in the X-Y plane, `thickness` deep along Z, with
// its faces mapped flat onto `uv` (x to u, y to v upward).
Mesh disc(double r, double thickness, int segments, UvRect uv = {}, int material = 0);
// `m` turned by `rotation` (degrees, X then Y then Z) and moved by `offset`.
Mesh transformed(const Mesh& m, Vec3 offset, Vec3 rotation = {});

// Signed volume of a closed mesh (positive when it faces outward).
double signedVolume(const Mesh& m);

}  // namespace assetgen
