// Small vector and quaternion helpers for building meshes and clips.
#pragma once

#include <array>
#include <cmath>

#include "tw/common/numbers.hpp"

namespace tw::asset_gen {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A vector of almost no length has no direction, so it yields the unit Y axis instead of dividing
// by zero.
inline Vec3 normalize(Vec3 a) {
  float l = length(a);
  return l > 1e-12f ? a * (1.0f / l) : Vec3{0, 1, 0};
}

// Quaternion in glTF order (x, y, z, w).
struct Quat {
  // The defaults are the identity rotation.
  float x = 0, y = 0, z = 0, w = 1;
};

// The product applies b first and then a, so order matters.
inline Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axis may have any length. A quarter turn about z gives about (0, 0, 0.707, 0.707), because a
// quaternion holds half the angle.
inline Quat axis_angle(Vec3 axis, float radians) {
  Vec3 n = normalize(axis);
  float s = std::sin(radians * 0.5f);
  return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
}

// Rotation from Euler angles applied in the order x, then y, then z (about the parent's axes).
inline Quat euler_xyz(float rx, float ry, float rz) {
  // The rightmost factor acts first, hence x stands last.
  return axis_angle({0, 0, 1}, rz) * axis_angle({0, 1, 0}, ry) * axis_angle({1, 0, 0}, rx);
}

// Needs a unit quaternion; any other length would also scale the vector.
inline Vec3 rotate(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

// Divides by the length, so q must not be zero.
inline Quat normalized(Quat q) {
  float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// A rigid placement: scale, then rotation, then translation.
struct Xform {
  Vec3 t{};
  Quat r{};
  Vec3 s{1, 1, 1};
  Vec3 apply(Vec3 p) const { return rotate(r, mul(p, s)) + t; }
  // Dividing by the scale keeps normals perpendicular to surfaces that are stretched unevenly. No
  // scale component may be zero. The translation is left out because a normal is a direction.
  Vec3 apply_normal(Vec3 n) const { return normalize(rotate(r, Vec3{n.x / s.x, n.y / s.y, n.z / s.z})); }
};

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

inline Rgba rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
inline Rgba rgb8(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}
inline Rgba scaled(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace tw::asset_gen
