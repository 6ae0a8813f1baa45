/*
 * Turns a view-projection into six planes and tests boxes against them, after world_aabb has
 * carried a mesh's local box into the same world space. Each test reduces the box to its centre
 * and its reach along one direction.
 */
#include "frustum.hpp"

#include <cmath>

namespace tw::engine {

Frustum frustum_planes(const Mat4& m) {
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A visible point has -w <= x, y, z <= w in clip space, so each bound is the w row plus or minus
  // another row.
  std::array<Vec4, 6> raw{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum out{};
  for (std::size_t i = 0; i < 6; ++i) {
    Vec3 n = raw[i].xyz();
    float len = length(n);
    out[i] = len > 0.0f ? Plane{n / len, raw[i].w / len} : Plane{n, raw[i].w};
  }
  return out;
}

Aabb world_aabb(const Aabb& local, const Mat4& m) {
  Vec3 c = m.transform_point(local.center);
  Vec3 h = local.half_extents;
  // Absolute values add up each local axis's reach: a quarter turn about y makes half extents (1,
  // 2, 3) into (3, 2, 1).
  Vec3 e{std::fabs(m.at(0, 0)) * h.x + std::fabs(m.at(0, 1)) * h.y + std::fabs(m.at(0, 2)) * h.z,
         std::fabs(m.at(1, 0)) * h.x + std::fabs(m.at(1, 1)) * h.y + std::fabs(m.at(1, 2)) * h.z,
         std::fabs(m.at(2, 0)) * h.x + std::fabs(m.at(2, 1)) * h.y + std::fabs(m.at(2, 2)) * h.z};
  return Aabb{c, e};
}

float distance_to_box(Vec3 p, const Aabb& b) {
  Vec3 d{std::fmax(std::fabs(p.x - b.center.x) - b.half_extents.x, 0.0f),
         std::fmax(std::fabs(p.y - b.center.y) - b.half_extents.y, 0.0f),
         std::fmax(std::fabs(p.z - b.center.z) - b.half_extents.z, 0.0f)};
  return length(d);
}

bool inside(const Frustum& planes, const Aabb& b) {
  for (const Plane& p : planes) {
    float r =
        std::fabs(p.n.x) * b.half_extents.x + std::fabs(p.n.y) * b.half_extents.y + std::fabs(p.n.z) * b.half_extents.z;
    // Outside means even the corner farthest along the normal is behind the plane.
    if (dot(p.n, b.center) + p.d < -r) return false;
  }
  return true;
}

CameraMatrices camera_matrices(const Camera& cam, const GlobalTransform& at, const PerspectiveProjection& proj) {
  CameraMatrices out;
  out.view = at.matrix.inverse();
  float aspect = static_cast<float>(cam.physical_width) / static_cast<float>(cam.physical_height);
  out.view_proj = proj.matrix(aspect) * out.view;
  return out;
}

}  // namespace tw::engine
