// The terrain's height grid and its mesh.
//
// Grid vertex (i, k) stands at world (i * sx, height, k * sz). Picture row r
// holds grid row k = rows - 1 - r, so the picture's top row is the largest z
// (a map drawn as seen from above, north up). Each cell is split along the
// diagonal from (i, k) to (i + 1, k + 1); groundHeight interpolates on those
// same two triangles, so the height the game reads is the surface a ray or a
// sphere meets on the collision mesh made from this model.
#include <algorithm>
#include <cmath>

#include "runtime/scene/model.h"
#include "runtime/terrain/terrain_system.h"

namespace rt {

float TerrainState::groundHeight(float x, float z) const {
  if (!built) return 0;
  const float u = x / spacing.x, v = z / spacing.y;
  // Written so that NaN lands outside too.
  if (!(u >= 0 && u <= static_cast<float>(columns - 1) && v >= 0 && v <= static_cast<float>(rows - 1))) return 0;
  const int i = std::min(static_cast<int>(u), columns - 2);
  const int k = std::min(static_cast<int>(v), rows - 2);
  const float fx = u - static_cast<float>(i), fz = v - static_cast<float>(k);
  const float h00 = heightAt(i, k), h10 = heightAt(i + 1, k);
  const float h01 = heightAt(i, k + 1), h11 = heightAt(i + 1, k + 1);
  if (fx >= fz) return h00 + fx * (h10 - h00) + fz * (h11 - h10);  // triangle (i,k) (i+1,k) (i+1,k+1)
  return h00 + fz * (h01 - h00) + fx * (h11 - h01);                // triangle (i,k) (i+1,k+1) (i,k+1)
}

std::shared_ptr<Model> buildTerrainGrid(TerrainState& t, const media::HeightMap& map) {
  const int cols = map.width, rows = map.height;
  const glm::vec3 s = t.scale;
  t.columns = cols;
  t.rows = rows;
  t.spacing = {s.x, s.z};
  t.heights.resize(static_cast<std::size_t>(cols) * rows);
  for (int k = 0; k < rows; ++k)
    for (int i = 0; i < cols; ++i)
      t.heights[static_cast<std::size_t>(k) * cols + i] = static_cast<float>(map.at(i, rows - 1 - k)) * s.y;
  t.built = true;

  auto model = std::make_shared<Model>();
  model->file = t.heightmapFile;
  model->limbs.push_back(Limb{"terrain", -1, glm::mat4(1), {}});
  Mesh mesh;
  mesh.vertices.reserve(t.heights.size());
  const float du = 1.0f / static_cast<float>(cols - 1), dv = 1.0f / static_cast<float>(rows - 1);
  for (int k = 0; k < rows; ++k)
    for (int i = 0; i < cols; ++i) {
      // Normal from the neighbours' slope (one-sided at the edges).
      const int il = std::max(i - 1, 0), ir = std::min(i + 1, cols - 1);
      const int kd = std::max(k - 1, 0), ku = std::min(k + 1, rows - 1);
      const float dhdx = (t.heightAt(ir, k) - t.heightAt(il, k)) / (static_cast<float>(ir - il) * s.x);
      const float dhdz = (t.heightAt(i, ku) - t.heightAt(i, kd)) / (static_cast<float>(ku - kd) * s.z);
      Vertex v;
      v.position = {static_cast<float>(i) * s.x, t.heightAt(i, k), static_cast<float>(k) * s.z};
      v.normal = glm::normalize(glm::vec3(-dhdx, 1, -dhdz));
      v.uv = {static_cast<float>(i) * du, static_cast<float>(rows - 1 - k) * dv};  // v 0 = the picture's top row
      mesh.vertices.push_back(v);
    }
  mesh.indices.reserve(static_cast<std::size_t>(cols - 1) * (rows - 1) * 6);
  for (int k = 0; k + 1 < rows; ++k)
    for (int i = 0; i + 1 < cols; ++i) {
      const auto at = [cols](int ii, int kk) { return static_cast<std::uint32_t>(kk * cols + ii); };
      // Clockwise seen from above, like every model's outside faces.
      for (std::uint32_t idx : {at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1), at(i, k + 1)})
        mesh.indices.push_back(idx);
    }
  model->meshes.push_back(std::move(mesh));
  model->computeBounds();
  return model;
}

}  // namespace rt
