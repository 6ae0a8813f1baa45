#pragma once
// World boxes against a camera's view: the six planes of a view-projection,
// a mesh's local box carried into the world, and the tests both the
// visibility system and the renderer's culling use, so the two agree on
// what a camera sees.

#include <array>

#include "tw/engine/math/mat4.hpp"
#include "tw/engine/math/vec.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine {

struct Plane {
  Vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

// The six planes of a view-projection (normals inward).
Frustum frustum_planes(const Mat4& view_proj);

// World-space box of a local box under an affine matrix.
Aabb world_aabb(const Aabb& local, const Mat4& m);

// Distance from a point to the nearest point of a box (0 inside).
float distance_to_box(Vec3 p, const Aabb& b);

// False only when the box lies wholly outside one of the planes.
bool inside(const Frustum& planes, const Aabb& b);

// A camera's view and view-projection for its current target size (which
// must not be empty).
struct CameraMatrices {
  Mat4 view;
  Mat4 view_proj;
};
CameraMatrices camera_matrices(const Camera& cam, const GlobalTransform& at, const PerspectiveProjection& proj);

}  // namespace tw::engine
