#pragma once
// A slice of a camera's view between two view depths, and the test whether a
// world box can reach into it (the renderer leaves shadow lookups out of
// surfaces that cannot).

#include <array>
#include <vector>

#include "tw/engine/math/mat4.hpp"
#include "tw/engine/math/vec.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine::render {

// Corners of the camera's view between the view depths `near` and `far`
// (the camera's own planes at `cam_near` and `cam_far`): for x and then y of
// -1 and 1, the near corner and then the far one.
std::array<Vec3, 8> slice_corners(const Mat4& inv_view_proj, float near, float far, float cam_near, float cam_far);

// A convex piece of the view prepared for separating-axis tests against
// world boxes: every axis on which a box and the slice can be told apart,
// with the slice's extent along it.
class ViewSlice {
 public:
  ViewSlice() = default;
  explicit ViewSlice(const std::array<Vec3, 8>& corners);

  // False only when the box lies wholly outside the slice, `margin` metres
  // included (so rounding never drops a box that touches it).
  bool overlaps(const Aabb& b, float margin) const;

 private:
  struct Axis {
    Vec3 n;
    float lo;
    float hi;
  };
  std::vector<Axis> axes_;
};

}  // namespace tw::engine::render
