#pragma once
// Transform: an entity's placement relative to its parent (or the world).
// GlobalTransform: the placement in the world, computed each frame in the
// transform propagation set from the chain of parents; never set it by hand.

#include "tw/engine/math/mat4.hpp"

namespace tw::engine {

struct Transform {
  Vec3 translation{};
  Quat rotation{};
  Vec3 scale{1.0f, 1.0f, 1.0f};

  static constexpr Transform identity() { return {}; }
  static constexpr Transform from_xyz(float x, float y, float z) { return {{x, y, z}, {}, {1.0f, 1.0f, 1.0f}}; }
  static constexpr Transform from_translation(Vec3 t) { return {t, {}, {1.0f, 1.0f, 1.0f}}; }
  static constexpr Transform from_rotation(Quat r) { return {{}, r, {1.0f, 1.0f, 1.0f}}; }
  static constexpr Transform from_scale(Vec3 s) { return {{}, {}, s}; }
  constexpr Transform with_translation(Vec3 t) const { return {t, rotation, scale}; }
  constexpr Transform with_rotation(Quat r) const { return {translation, r, scale}; }
  constexpr Transform with_scale(Vec3 s) const { return {translation, rotation, s}; }
  // Turns the transform so its forward (-z) points at `target`, with its
  // up as close to `up` as possible.
  Transform looking_at(Vec3 target, Vec3 up) const;
  void look_at(Vec3 target, Vec3 up) { *this = looking_at(target, up); }
  Vec3 forward() const { return rotation * Vec3{0.0f, 0.0f, -1.0f}; }
  Vec3 up() const { return rotation * Vec3{0.0f, 1.0f, 0.0f}; }
  Vec3 right() const { return rotation * Vec3{1.0f, 0.0f, 0.0f}; }
  Mat4 to_matrix() const { return Mat4::from_scale_rotation_translation(scale, rotation, translation); }
  Vec3 transform_point(Vec3 p) const { return rotation * (p * scale) + translation; }
  // This transform applied after `child` (the child's placement in this one's space).
  Transform mul_transform(const Transform& child) const;
  friend bool operator==(const Transform&, const Transform&) = default;
};

struct GlobalTransform {
  Mat4 matrix{};

  static GlobalTransform from(const Transform& t) { return {t.to_matrix()}; }
  Vec3 translation() const { return matrix.cols[3].xyz(); }
  Vec3 forward() const { return normalize(-matrix.cols[2].xyz()); }
  Vec3 up() const { return normalize(matrix.cols[1].xyz()); }
  Vec3 right() const { return normalize(matrix.cols[0].xyz()); }
  Vec3 transform_point(Vec3 p) const { return matrix.transform_point(p); }
  GlobalTransform mul_transform(const Transform& child) const { return {matrix * child.to_matrix()}; }
  Transform compute_transform() const;
  friend bool operator==(const GlobalTransform&, const GlobalTransform&) = default;
};

}  // namespace tw::engine
