#pragma once
// A 2D affine map for texture coordinates: uv' = x_axis * u + y_axis * v + translation.

#include <cmath>

#include "tw/engine/math/vec2.hpp"

namespace tw::engine {

struct Affine2 {
  Vec2 x_axis{1.0f, 0.0f};
  Vec2 y_axis{0.0f, 1.0f};
  Vec2 translation{};

  static constexpr Affine2 identity() { return {}; }
  static constexpr Affine2 from_scale(Vec2 s) { return {{s.x, 0.0f}, {0.0f, s.y}, {}}; }
  static constexpr Affine2 from_translation(Vec2 t) { return {{1.0f, 0.0f}, {0.0f, 1.0f}, t}; }
  static Affine2 from_scale_angle_translation(Vec2 s, float angle, Vec2 t) {
    float c = std::cos(angle), sn = std::sin(angle);
    return {{c * s.x, sn * s.x}, {-sn * s.y, c * s.y}, t};
  }
  constexpr Vec2 transform_point(Vec2 p) const {
    return {x_axis.x * p.x + y_axis.x * p.y + translation.x, x_axis.y * p.x + y_axis.y * p.y + translation.y};
  }
  friend constexpr bool operator==(const Affine2&, const Affine2&) = default;
};

}  // namespace tw::engine
