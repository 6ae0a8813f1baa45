/*
 * Provides value-type arithmetic in which dot feeds length, and length feeds the normalizing
 * functions. Those guard against unusable lengths, whereas the plain division operators check
 * nothing. Vec4 is built from a Vec3 plus w and gives the three components back through xyz.
 */
#pragma once
// Three- and four-component float vectors for positions, directions and
// colours. Plain arithmetic in the written order; no fused operations.

#include <cmath>

namespace tw::engine {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr Vec3 splat(float v) { return {v, v, v}; }
  friend constexpr bool operator==(Vec3, Vec3) = default;
  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr Vec3 operator/(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  // Returns a copy, so it cannot be assigned through; any index other than 0 or 1, even a negative
  // one, reads z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping the arguments negates the result: x cross y gives (0, 0, 1).
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }
constexpr float length_squared(Vec3 v) { return dot(v, v); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
// The unit vector along v, or `fallback` when v has no usable length.
inline Vec3 normalize_or(Vec3 v, Vec3 fallback) {
  float len = length(v);
  // The negated test also catches NaN, which fails every comparison. An infinite length can come
  // from finite components whose squares overflow, and dividing by it would give zero, not a unit
  // vector.
  if (!(len > 0.0f) || !std::isfinite(len)) return fallback;
  return v / len;
}
// The result is either about unit length or exactly zero, so callers must allow for zero.
inline Vec3 normalize(Vec3 v) { return normalize_or(v, Vec3{}); }
// t is not clamped: from 2 to 6, t = 1.5 gives 8.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// fmin returns the other operand when one is NaN, so a single NaN does not spread here or in max.
inline Vec3 min(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 max(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }

struct Vec4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  static constexpr Vec4 splat(float v) { return {v, v, v, v}; }
  // Drops w without dividing by it, so a projected point needs its perspective divide done
  // separately.
  constexpr Vec3 xyz() const { return {x, y, z}; }
  friend constexpr bool operator==(Vec4, Vec4) = default;
  friend constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vec4 operator*(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  friend constexpr Vec4 operator/(Vec4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
  // Any index outside 0 to 2 reads w.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

constexpr float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace tw::engine
