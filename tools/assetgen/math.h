// Small vector and matrix types for building the stand-in models.
// Matrices follow the DirectX layout the .x files use: row vectors, v' = v * M,
// translation in the fourth row, left-handed axes (x right, y up, z forward).
#pragma once

#include <array>
#include <cmath>

namespace assetgen {

constexpr double kPi = 3.14159265358979323846;

inline double radians(double degrees) { return degrees * kPi / 180.0; }

struct Vec2 {
  double x = 0, y = 0;
};

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) {
  double l = length(a);
  return l > 0 ? a * (1.0 / l) : Vec3{0, 1, 0};
}
inline Vec3 lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

struct Mat4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  double& at(int row, int col) { return m[row * 4 + col]; }
  double at(int row, int col) const { return m[row * 4 + col]; }

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t) {
    Mat4 r;
    r.at(3, 0) = t.x;
    r.at(3, 1) = t.y;
    r.at(3, 2) = t.z;
    return r;
  }
  static Mat4 scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  // Rotations as Direct3D builds them (clockwise when looking down the axis
  // toward the origin). RotY(90) turns +Z onto +X, matching the engine's
  // "facing = rotated +Z, x + sin(a), z + cos(a)".
  static Mat4 rotationX(double degrees) {
    double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat4 r;
    r.at(1, 1) = c;
    r.at(1, 2) = s;
    r.at(2, 1) = -s;
    r.at(2, 2) = c;
    return r;
  }
  static Mat4 rotationY(double degrees) {
    double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat4 r;
    r.at(0, 0) = c;
    r.at(0, 2) = -s;
    r.at(2, 0) = s;
    r.at(2, 2) = c;
    return r;
  }
  static Mat4 rotationZ(double degrees) {
    double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat4 r;
    r.at(0, 0) = c;
    r.at(0, 1) = s;
    r.at(1, 0) = -s;
    r.at(1, 1) = c;
    return r;
  }
  // Angles applied X, then Y, then Z (the engine's order).
  static Mat4 rotationXYZ(Vec3 degrees) {
    return rotationX(degrees.x) * rotationY(degrees.y) * rotationZ(degrees.z);
  }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }
};

inline Vec3 transformPoint(Vec3 p, const Mat4& m) {
  return {p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + m.at(3, 0),
          p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + m.at(3, 1),
          p.x * m.at(0, 2) + p.y * m.at(1, 2) + p.z * m.at(2, 2) + m.at(3, 2)};
}

inline Vec3 transformDirection(Vec3 d, const Mat4& m) {
  return {d.x * m.at(0, 0) + d.y * m.at(1, 0) + d.z * m.at(2, 0),
          d.x * m.at(0, 1) + d.y * m.at(1, 1) + d.z * m.at(2, 1),
          d.x * m.at(0, 2) + d.y * m.at(1, 2) + d.z * m.at(2, 2)};
}

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline double mix(double a, double b, double t) { return a + (b - a) * t; }

// Deterministic pseudo-random numbers (xorshift64*), so every run writes the
// same bytes.
class Rng {
 public:
  explicit Rng(unsigned long long seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  unsigned long long next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ull;
  }
  // Uniform in [0, 1).
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  unsigned long long state_;
};

}  // namespace assetgen
