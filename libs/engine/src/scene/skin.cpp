/*
 * Turns a skin's joints into world matrices and blends vertices with them on the CPU.
 * append_skin_joints packs the result of skin_matrices into a row list shared by several skins,
 * while skinned_position takes its matrices from the caller.
 */
#include "tw/engine/render/skin.hpp"

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/math/transform.hpp"

namespace tw::engine {

std::vector<Mat4> skin_matrices(const World& world, const SkinnedMesh& skin) {
  const auto* binds = world.get_resource<Assets<SkinnedMeshInverseBindposes>>();
  const SkinnedMeshInverseBindposes* ib = binds ? binds->get(skin.inverse_bindposes) : nullptr;
  std::size_t n = std::min(skin.joints.size(), MAX_JOINTS);
  std::vector<Mat4> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto* g = world.get<GlobalTransform>(skin.joints[i]);
    Mat4 joint = g ? g->matrix : Mat4::identity();
    // Read right to left: the inverse bind matrix takes a vertex into the joint's space, then the
    // joint's matrix places it in the world.
    out[i] = (ib && i < ib->matrices.size()) ? joint * ib->matrices[i] : joint;
  }
  return out;
}

Vec3 skinned_position(const Mesh& mesh, std::size_t i, std::span<const Mat4> joint_matrices) {
  if (i >= mesh.positions.size()) return {};
  Vec3 p = mesh.positions[i];
  if (i >= mesh.joint_indices.size() || i >= mesh.joint_weights.size()) return p;
  Vec4 w = mesh.joint_weights[i];
  Vec4 acc{};
  for (int k = 0; k < 4; ++k) {
    std::size_t j = mesh.joint_indices[i][static_cast<std::size_t>(k)];
    Mat4 m = j < joint_matrices.size() ? joint_matrices[j] : Mat4::identity();
    // Weights 0.75 and 0.25 on joints shifted 4 and 0 along x move the vertex by 3. Weights are
    // not normalised here.
    acc = acc + m * Vec4{p, 1.0f} * w[k];
  }
  return acc.xyz();
}

// With 40 rows already there and 3 joints, returns 40 and leaves 43 rows; -1 means no joints and
// no rows added.
int append_skin_joints(const World& world, const SkinnedMesh& skin, std::vector<Mat4>& rows) {
  if (skin.joints.empty()) return -1;
  auto base = static_cast<int>(rows.size());
  std::vector<Mat4> m = skin_matrices(world, skin);
  rows.insert(rows.end(), m.begin(), m.end());
  return base;
}

}  // namespace tw::engine
