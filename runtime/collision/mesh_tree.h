// Bullet's mesh shape over a triangle soup, built as Bullet builds it, node
// for node, at a fraction of the cost.
//
// Bullet's own build (btQuantizedBvh::buildTree) takes every triangle's centre
// afresh from its compressed box at each level of the tree, and grows each
// node's box one triangle at a time; and the shape first finds its bounds by
// six passes over every triangle. For the terrain's 130 000 triangles that was
// 40 % of the game's start. Here each centre and each triangle's box are taken
// once, a node's box comes from its children's, and the bounds from one pass,
// with Bullet's arithmetic in Bullet's order: the tree, and so every query's
// answer, is the one Bullet builds.
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <glm/glm.hpp>

namespace rt {

class MeshTree : public btOptimizedBvh {
 public:
  // What btOptimizedBvh::build(mesh, true, aabbMin, aabbMax) makes.
  void buildQuantized(btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax);

 private:
  struct Box {
    unsigned short min[3], max[3];
  };
  Box buildRange(int start, int end);
  void swapLeaves(int a, int b);

  std::vector<btVector3> centres_;
  std::vector<Box> boxes_;  // each leaf's box as Bullet merges it into a node's
};

// The shape btBvhTriangleMeshShape(&mesh, true, true) makes, its tree in
// `tree` (which must outlive the shape). `corners` are the mesh's vertices,
// three per triangle in the mesh's order. Data Bullet would meet as other than
// plain numbers (NaN, or beyond its 1e18 "infinity") is left to Bullet's own
// build.
std::unique_ptr<btBvhTriangleMeshShape> makeMeshShape(btTriangleIndexVertexArray& mesh,
                                                      const std::vector<glm::vec3>& corners,
                                                      std::unique_ptr<MeshTree>& tree);

}  // namespace rt
