#pragma once
// Unit quaternions for rotations (x, y, z the vector part, w the scalar).

#include <cmath>

#include "tw/engine/math/vec3.hpp"

namespace tw::engine {

struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quat identity() { return {}; }
  // Rotation by `angle` radians about the unit `axis` (right-handed).
  static Quat from_axis_angle(Vec3 axis, float angle) {
    float s = std::sin(angle * 0.5f);
    float c = std::cos(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, c};
  }
  static Quat rotation_x(float angle) { return from_axis_angle({1.0f, 0.0f, 0.0f}, angle); }
  static Quat rotation_y(float angle) { return from_axis_angle({0.0f, 1.0f, 0.0f}, angle); }
  static Quat rotation_z(float angle) { return from_axis_angle({0.0f, 0.0f, 1.0f}, angle); }
  // The shortest rotation taking unit vector `from` to unit vector `to`.
  static Quat from_rotation_arc(Vec3 from, Vec3 to);
  // From three orthonormal basis vectors (the columns of a rotation matrix).
  static Quat from_basis(Vec3 x_axis, Vec3 y_axis, Vec3 z_axis);

  friend constexpr bool operator==(Quat, Quat) = default;
  // Composition: (a * b) rotates by b first, then by a.
  friend constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend constexpr Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
  }
  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  constexpr Quat inverse() const { return conjugate(); }
  constexpr float dot(Quat b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
  Quat normalize() const {
    float len = std::sqrt(dot(*this));
    if (!(len > 0.0f) || !std::isfinite(len)) return identity();
    return {x / len, y / len, z / len, w / len};
  }
  // Normalised linear blend along the shorter arc (what animation blending uses).
  Quat nlerp(Quat b, float t) const;
  // Spherical interpolation along the shorter arc.
  Quat slerp(Quat b, float t) const;
};

}  // namespace tw::engine
