#include "runtime/collision/mesh_tree.h"

#include <cmath>

namespace rt {

namespace {

// A triangle's leaf, as btOptimizedBvh::build makes it: its box, widened
// where flat, compressed; its part and number.
class LeafCollector : public btInternalTriangleIndexCallback {
 public:
  LeafCollector(QuantizedNodeArray& leaves, const btQuantizedBvh& tree) : leaves_(leaves), tree_(tree) {}

  void internalProcessTriangleIndex(btVector3* triangle, int partId, int triangleIndex) override {
    btQuantizedBvhNode node;
    btVector3 aabbMin(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
    btVector3 aabbMax(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
    for (int k = 0; k < 3; ++k) {
      aabbMin.setMin(triangle[k]);
      aabbMax.setMax(triangle[k]);
    }
    const btScalar minDimension = btScalar(0.002);
    const btScalar minHalfDimension = btScalar(0.001);
    for (int axis = 0; axis < 3; ++axis)
      if (aabbMax[axis] - aabbMin[axis] < minDimension) {
        aabbMax[axis] = aabbMax[axis] + minHalfDimension;
        aabbMin[axis] = aabbMin[axis] - minHalfDimension;
      }
    tree_.quantize(&node.m_quantizedAabbMin[0], aabbMin, 0);
    tree_.quantize(&node.m_quantizedAabbMax[0], aabbMax, 1);
    node.m_escapeIndexOrTriangleIndex = (partId << (31 - MAX_NUM_PARTS_IN_BITS)) | triangleIndex;
    leaves_.push_back(node);
  }

 private:
  QuantizedNodeArray& leaves_;
  const btQuantizedBvh& tree_;
};

}  // namespace

void MeshTree::buildQuantized(btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax) {
  m_useQuantization = true;
  setQuantizationValues(aabbMin, aabbMax);
  LeafCollector collector(m_quantizedLeafNodes, *this);
  mesh.InternalProcessAllTriangles(&collector, m_bvhAabbMin, m_bvhAabbMax);
  const int leaves = m_quantizedLeafNodes.size();
  m_quantizedContiguousNodes.resize(2 * leaves);
  m_curNodeIndex = 0;

  // Bullet reads a leaf's centre and box back from its compressed box at every
  // level; they are the same each time, so they are taken here once.
  centres_.resize(static_cast<std::size_t>(leaves));
  boxes_.resize(static_cast<std::size_t>(leaves));
  for (int i = 0; i < leaves; ++i) {
    const btQuantizedBvhNode& leaf = m_quantizedLeafNodes[i];
    const btVector3 lo = unQuantize(&leaf.m_quantizedAabbMin[0]);
    const btVector3 hi = unQuantize(&leaf.m_quantizedAabbMax[0]);
    centres_[i] = btScalar(0.5) * (hi + lo);
    quantize(boxes_[i].min, lo, 0);
    quantize(boxes_[i].max, hi, 1);
  }
  if (leaves > 0) buildRange(0, leaves);
  centres_.clear();
  boxes_.clear();

  // A tree smaller than one subtree gets the header Bullet gives it.
  if (!m_SubtreeHeaders.size()) {
    btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
    subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
    subtree.m_rootNodeIndex = 0;
    subtree.m_subtreeSize =
        m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
  }
  m_subtreeHeaderCount = m_SubtreeHeaders.size();
  m_quantizedLeafNodes.clear();
  m_leafNodes.clear();
}

void MeshTree::swapLeaves(int a, int b) {
  swapLeafNodes(a, b);
  std::swap(centres_[a], centres_[b]);
  std::swap(boxes_[a], boxes_[b]);
}

// btQuantizedBvh::buildTree over leaves [start, end), step for step; returns
// the range's box as the node above merges it.
MeshTree::Box MeshTree::buildRange(int start, int end) {
  const int count = end - start;
  const int first = m_curNodeIndex;
  if (count == 1) {
    assignInternalNodeFromLeafNode(m_curNodeIndex, start);
    ++m_curNodeIndex;
    return boxes_[start];
  }

  // The splitting axis: the one along which the centres vary most.
  btVector3 means(btScalar(0.), btScalar(0.), btScalar(0.));
  for (int i = start; i < end; ++i) means += centres_[i];
  means *= (btScalar(1.) / (btScalar)count);
  btVector3 variance(btScalar(0.), btScalar(0.), btScalar(0.));
  for (int i = start; i < end; ++i) {
    btVector3 diff2 = centres_[i] - means;
    diff2 = diff2 * diff2;
    variance += diff2;
  }
  variance *= (btScalar(1.) / ((btScalar)count - 1));
  const int axis = variance.maxAxis();

  // Centres beyond the mean go first; a split too far to one side is moved
  // to the middle.
  const btScalar splitValue = means[axis];
  int split = start;
  for (int i = start; i < end; ++i)
    if (centres_[i][axis] > splitValue) swapLeaves(i, split++);
  const int balanced = count / 3;
  if (split <= start + balanced || split >= end - 1 - balanced) split = start + (count >> 1);

  const int node = m_curNodeIndex++;
  const int left = m_curNodeIndex;
  const Box a = buildRange(start, split);
  const int right = m_curNodeIndex;
  const Box b = buildRange(split, end);

  // Bullet starts a node's box at the far corners of the whole tree's and
  // merges every leaf of the range into it.
  Box range;
  btQuantizedBvhNode& n = m_quantizedContiguousNodes[node];
  quantize(n.m_quantizedAabbMin, m_bvhAabbMax, 0);
  quantize(n.m_quantizedAabbMax, m_bvhAabbMin, 1);
  for (int k = 0; k < 3; ++k) {
    range.min[k] = std::min(a.min[k], b.min[k]);
    range.max[k] = std::max(a.max[k], b.max[k]);
    n.m_quantizedAabbMin[k] = std::min(n.m_quantizedAabbMin[k], range.min[k]);
    n.m_quantizedAabbMax[k] = std::max(n.m_quantizedAabbMax[k], range.max[k]);
  }
  const int escape = m_curNodeIndex - first;
  if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
    updateSubtreeHeaders(left, right);
  setInternalNodeEscapeIndex(node, escape);
  return range;
}

std::unique_ptr<btBvhTriangleMeshShape> makeMeshShape(btTriangleIndexVertexArray& mesh,
                                                      const std::vector<glm::vec3>& corners,
                                                      std::unique_ptr<MeshTree>& tree) {
  tree.reset();
  for (const glm::vec3& p : corners)
    for (int k = 0; k < 3; ++k)
      if (!(std::fabs(p[k]) < BT_LARGE_FLOAT)) return std::make_unique<btBvhTriangleMeshShape>(&mesh, true, true);

  // The shape's bounds as btTriangleMeshShape finds them, each axis's end the
  // first corner furthest along it: one pass instead of six.
  btVector3 directions[6];
  btScalar furthest[6];
  btScalar reached[6];
  for (int d = 0; d < 6; ++d) {
    directions[d].setValue(0, 0, 0);
    directions[d][d / 2] = d % 2 == 0 ? btScalar(1.) : btScalar(-1.);
    furthest[d] = btScalar(-BT_LARGE_FLOAT);
    reached[d] = 0;
  }
  for (const glm::vec3& p : corners) {
    const btVector3 v(p.x, p.y, p.z);
    for (int d = 0; d < 6; ++d) {
      const btScalar along = directions[d].dot(v);
      if (along > furthest[d]) {
        furthest[d] = along;
        reached[d] = v[d / 2];
      }
    }
  }
  // Widened by the shape's margin, which is 0 while it is made.
  const btScalar margin = btScalar(0.);
  mesh.setPremadeAabb(btVector3(reached[1] - margin, reached[3] - margin, reached[5] - margin),
                      btVector3(reached[0] + margin, reached[2] + margin, reached[4] + margin));

  auto shape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true, false);
  tree = std::make_unique<MeshTree>();
  tree->buildQuantized(mesh, shape->getLocalAabbMin(), shape->getLocalAabbMax());
  shape->setOptimizedBvh(tree.get());
  return shape;
}

}  // namespace rt
