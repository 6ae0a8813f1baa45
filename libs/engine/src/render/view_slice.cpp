#include "view_slice.hpp"

#include <cmath>

namespace tw::engine::render {

std::array<Vec3, 8> slice_corners(const Mat4& inv_view_proj, float near, float far, float cam_near, float cam_far) {
  std::array<Vec3, 8> corners{};
  std::size_t k = 0;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      // A frustum edge runs straight from the eye, so its points are affine in view depth.
      Vec3 n = inv_view_proj.project_point(Vec3{x, y, -1.0f});
      Vec3 f = inv_view_proj.project_point(Vec3{x, y, 1.0f});
      float t0 = (near - cam_near) / (cam_far - cam_near);
      float t1 = (far - cam_near) / (cam_far - cam_near);
      corners[k++] = lerp(n, f, t0);
      corners[k++] = lerp(n, f, t1);
    }
  }
  return corners;
}

ViewSlice::ViewSlice(const std::array<Vec3, 8>& c) {
  // The slice's edge directions: the four running away from the eye and the
  // two of its near and far faces.
  const std::array<Vec3, 6> edges{c[1] - c[0], c[3] - c[2], c[5] - c[4], c[7] - c[6], c[4] - c[0], c[2] - c[0]};
  const std::array<Vec3, 3> box_axes{Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}};
  auto add = [&](Vec3 axis) {
    float len = length(axis);
    if (!(len > 1e-6f)) return;
    axis = axis / len;
    float lo = dot(axis, c[0]), hi = lo;
    for (const Vec3& p : c) {
      lo = std::fmin(lo, dot(axis, p));
      hi = std::fmax(hi, dot(axis, p));
    }
    axes_.push_back(Axis{axis, lo, hi});
  };
  // The slice's face normals first: most boxes fall outside one of them.
  for (std::size_t i = 0; i < edges.size(); ++i)
    for (std::size_t j = i + 1; j < edges.size(); ++j) add(cross(edges[i], edges[j]));
  for (const Vec3& a : box_axes) add(a);
  for (const Vec3& a : box_axes)
    for (const Vec3& e : edges) add(cross(a, e));
}

bool ViewSlice::overlaps(const Aabb& b, float margin) const {
  for (const Axis& a : axes_) {
    float c = dot(a.n, b.center);
    float r = std::fabs(a.n.x) * b.half_extents.x + std::fabs(a.n.y) * b.half_extents.y +
              std::fabs(a.n.z) * b.half_extents.z + margin;
    if (c + r < a.lo || c - r > a.hi) return false;
  }
  return true;
}

}  // namespace tw::engine::render
