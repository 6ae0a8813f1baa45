#pragma once
// A 2D affine map (x' = a·x + c·y + tx, y' = b·x + d·y + ty) for the
// interface's global transforms, in physical pixels with y down.

#include <cmath>
#include <optional>

#include "tw/engine/math/vec2.hpp"

namespace tw::engine::ui {

struct Affine2 {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static Affine2 translation(Vec2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
  static Affine2 scale(Vec2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }
  static Affine2 rotation(float radians) {
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0.0f, 0.0f};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 translation_part() const { return {tx, ty}; }
  // this ∘ o: o applied first.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
  std::optional<Affine2> inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) return std::nullopt;
    Affine2 r{d / det, -b / det, -c / det, a / det, 0.0f, 0.0f};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  friend bool operator==(const Affine2&, const Affine2&) = default;
};

}  // namespace tw::engine::ui
