#pragma once
// A 2D affine map: p' = x_axis * p.x + y_axis * p.y + translation (texture
// coordinates; the interface's node transforms, in pixels with y down).

#include <cmath>
#include <optional>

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
  static Affine2 from_angle(float angle) { return from_scale_angle_translation({1.0f, 1.0f}, angle, {}); }
  constexpr Vec2 transform_point(Vec2 p) const {
    return {x_axis.x * p.x + y_axis.x * p.y + translation.x, x_axis.y * p.x + y_axis.y * p.y + translation.y};
  }
  constexpr Vec2 transform_vector(Vec2 v) const {
    return {x_axis.x * v.x + y_axis.x * v.y, x_axis.y * v.x + y_axis.y * v.y};
  }
  // this ∘ o: o applies first.
  constexpr Affine2 operator*(const Affine2& o) const {
    return {transform_vector(o.x_axis), transform_vector(o.y_axis), transform_point(o.translation)};
  }
  // None when the map is singular.
  std::optional<Affine2> inverse() const {
    float det = x_axis.x * y_axis.y - y_axis.x * x_axis.y;
    if (det == 0.0f || !std::isfinite(det)) return std::nullopt;
    Affine2 r{{y_axis.y / det, -x_axis.y / det}, {-y_axis.x / det, x_axis.x / det}, {}};
    Vec2 t = r.transform_vector(translation);
    r.translation = {-t.x, -t.y};
    return r;
  }
  friend constexpr bool operator==(const Affine2&, const Affine2&) = default;
};

}  // namespace tw::engine
