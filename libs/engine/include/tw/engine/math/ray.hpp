#pragma once
// A half-line in 3D: origin and unit direction.

#include <optional>

#include "tw/engine/math/vec3.hpp"

namespace tw::engine {

struct Ray3d {
  Vec3 origin;
  Vec3 direction;
  Vec3 point_at(float t) const { return origin + direction * t; }
  // Distance along the ray to the plane through `point` with `normal`, when it meets it ahead.
  std::optional<float> intersect_plane(Vec3 point, Vec3 normal) const;
};

}  // namespace tw::engine
