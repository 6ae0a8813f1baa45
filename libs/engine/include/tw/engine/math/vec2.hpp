/*
 * Works on small float pairs passed by value, with length built on dot and no checks on divisors
 * or overflow.
 */
#pragma once
// A two-component float vector (window and pointer coordinates, texture
// coordinates).

#include <cmath>

namespace tw::engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr bool operator==(Vec2, Vec2) = default;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  // Multiplies component by component: (2, 3) * (4, 5) is (8, 15), while dot gives 23.
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  constexpr Vec2& operator+=(Vec2 b) {
    x += b.x;
    y += b.y;
    return *this;
  }
};

constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Squares before the root, so a component near 1e20 overflows to infinity.
inline float length(Vec2 v) { return std::sqrt(dot(v, v)); }

}  // namespace tw::engine
