/*
 * Aims and composes transforms, splits a global matrix into its parts, and intersects rays with
 * planes. Degenerate directions get a fallback axis, and a ray that misses yields an empty result.
 */
#include "tw/engine/math/transform.hpp"

#include <cmath>

#include "tw/engine/math/ray.hpp"

namespace tw::engine {

Transform Transform::looking_at(Vec3 target, Vec3 up_dir) const {
  // A target at the transform's own position would give a zero vector, so +Z stands in.
  Vec3 back = normalize_or(translation - target, Vec3{0.0f, 0.0f, 1.0f});
  Vec3 right_dir = cross(up_dir, back);
  if (length_squared(right_dir) < 1e-12f) {
    // Looking along `up`: any perpendicular will do.
    right_dir = cross(std::fabs(back.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, back);
  }
  right_dir = normalize(right_dir);
  Vec3 new_up = cross(back, right_dir);
  Transform t = *this;
  // The third axis points away from the target, so local -Z faces it.
  t.rotation = Quat::from_basis(right_dir, new_up, back);
  return t;
}

Transform Transform::mul_transform(const Transform& child) const {
  Transform t;
  t.translation = transform_point(child.translation);
  t.rotation = rotation * child.rotation;
  t.scale = scale * child.scale;
  return t;
}

Transform GlobalTransform::compute_transform() const {
  Transform t;
  matrix.to_scale_rotation_translation(t.scale, t.rotation, t.translation);
  return t;
}

std::optional<float> Ray3d::intersect_plane(Vec3 point, Vec3 normal) const {
  float denom = dot(normal, direction);
  if (std::fabs(denom) < 1e-8f) return std::nullopt;
  float t = dot(point - origin, normal) / denom;
  // Written as a negation so that NaN is rejected too, along with hits at or behind the origin.
  if (!(t > 0.0f)) return std::nullopt;
  return t;
}

}  // namespace tw::engine
