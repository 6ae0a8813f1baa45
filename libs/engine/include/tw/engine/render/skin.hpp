#pragma once
// Skinning: a mesh with joint indices and weights, drawn on the GPU by a
// weighted sum of joint matrices (joint's GlobalTransform × inverse bind
// matrix), for rigs of up to MAX_JOINTS joints.
//   entity: Mesh3d + MeshMaterial3d + SkinnedMesh{inverse_bindposes, joints}

#include <span>
#include <vector>

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/math/mat4.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine {

class World;

inline constexpr std::size_t MAX_JOINTS = 256;

struct SkinnedMeshInverseBindposes {
  std::vector<Mat4> matrices;
};

struct SkinnedMesh {
  Handle<SkinnedMeshInverseBindposes> inverse_bindposes;
  std::vector<Entity> joints;  // joint i of the mesh's joint indices
};

// The skinning matrices of a skin now (world space), one per joint; a joint
// whose entity is gone counts as the identity.
std::vector<Mat4> skin_matrices(const World& world, const SkinnedMesh& skin);
// Where vertex `i` of `mesh` lands with the given skinning matrices (the
// same sum the GPU computes).
Vec3 skinned_position(const Mesh& mesh, std::size_t i, std::span<const Mat4> joint_matrices);

// Appends the skin's matrices to `rows` and returns the first row (the
// renderer's joint texture); -1 when the skin cannot be used.
int append_skin_joints(const World& world, const SkinnedMesh& skin, std::vector<Mat4>& rows);

}  // namespace tw::engine
