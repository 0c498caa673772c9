/*
 * Builds a limb hierarchy in model_ and turns motion functions into sampled matrix keys. add()
 * records a joint offset and rest rotation and stores the limb's rest matrix; animate() asks the
 * segments for poses at the key frames and runs them through localMatrix(), which also made the
 * rest matrices. Limbs must be added before animate(), as it makes keys for those present.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace assetgen {

void Pose::rotate(int limb, Vec3 d) {
  if (limb < 0) return;
  Vec3& r = rotation[limb];
  r = r + d;
}
void Pose::move(int limb, Vec3 d) {
  if (limb < 0) return;
  Vec3& o = offset[limb];
  o = o + d;
}
void Pose::resize(int limb, Vec3 f) {
  if (limb < 0) return;
  auto it = scale.find(limb);
  // Factors multiply, so a limb not yet scaled starts from 1.
  Vec3 s = it == scale.end() ? Vec3{1, 1, 1} : it->second;
  scale[limb] = {s.x * f.x, s.y * f.y, s.z * f.z};
}

int Figure::add(const std::string& name, int parent, Vec3 offset, Mesh mesh, std::vector<Material> materials,
                Vec3 restRotation) {
  // localMatrix() below reads both lists by limb index, so they must be filled first.
  offsets_.push_back(offset);
  restRotations_.push_back(restRotation);
  int index = model_.addLimb(name, parent, Mat4::identity(), std::move(mesh), std::move(materials));
  model_.limbs.back().rest = localMatrix(index, Pose{});
  return index;
}

Mat4 Figure::localMatrix(int limb, const Pose& pose) const {
  auto get = [&](const std::map<int, Vec3>& m, Vec3 fallback) {
    auto it = m.find(limb);
    return it == m.end() ? fallback : it->second;
  };
  Vec3 s = get(pose.scale, {1, 1, 1});
  Vec3 r = get(pose.rotation, {});
  Vec3 o = offsets_[std::size_t(limb)] + get(pose.offset, {});
  // Scale and turn about the joint, then the rest rotation, then move to the joint.
  Mat4 m = Mat4::scaling(s) * Mat4::rotationXYZ(r) * Mat4::rotationXYZ(restRotations_[std::size_t(limb)]) *
           Mat4::translation(o);
  // Only the root is turned; its children follow through the hierarchy.
  if (limb == 0 && frontYaw_ != 0) m = m * Mat4::rotationY(frontYaw_);
  return m;
}

void Figure::animate(const std::vector<Segment>& segments, int highest) {
  std::set<int> times{0, highest};
  for (const Segment& s : segments) {
    // The max keeps a step of 0 from looping for ever. Frames 0 to 10 with step 4 give keys 0, 4,
    // 8 and 10.
    for (int t = s.first; t < s.last; t += std::max(1, s.step)) times.insert(t);
    times.insert(s.last);
  }
  Animation a;
  a.times.assign(times.begin(), times.end());
  std::vector<std::vector<Mat4>> keys(model_.limbs.size());
  for (int t : a.times) {
    Pose pose;
    for (const Segment& s : segments)
      if (t >= s.first && t <= s.last)
        pose = s.motion(s.last > s.first ? double(t - s.first) / (s.last - s.first) : 0.0);
    for (std::size_t l = 0; l < model_.limbs.size(); ++l) keys[l].push_back(localMatrix(int(l), pose));
  }
  for (std::size_t l = 0; l < model_.limbs.size(); ++l) {
    // The root gets a track even when it is still; other limbs that never leave their rest matrix
    // get none.
    bool moves = l == 0;
    for (const Mat4& k : keys[l])
      for (int i = 0; i < 16 && !moves; ++i)
        if (std::fabs(k.m[std::size_t(i)] - model_.limbs[l].rest.m[std::size_t(i)]) > 1e-7) moves = true;
    if (moves) a.tracks.push_back({int(l), std::move(keys[l])});
  }
  model_.animation = std::move(a);
}

double cycle(double u, double cycles, double phase) { return std::sin(2 * kPi * (cycles * u + phase)); }

double keyed(double u, std::initializer_list<std::pair<double, double>> points) {
  const std::pair<double, double>* prev = nullptr;
  for (const auto& p : points) {
    if (u <= p.first) {
      if (!prev) return p.second;
      // Here u lies above the previous point and not above this one, so the divisor is positive.
      double t = (u - prev->first) / (p.first - prev->first);
      return mix(prev->second, p.second, smoothstep(0, 1, t));
    }
    prev = &p;
  }
  return prev ? prev->second : 0.0;
}

}  // namespace assetgen
