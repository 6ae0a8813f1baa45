#pragma once
// Visibility: what code asks for (Visible, Hidden, or Inherited from the
// parent; a root with Inherited is visible). InheritedVisibility: the
// result through the hierarchy, computed in the visibility set.
// VisibilityRange: a hard cut by camera distance, measured from the camera
// to the entity's origin: drawn while start_margin.start ≤ d < end_margin.end
// (the margins are fade bands elsewhere; here the cut is hard at their outer
// edges).

#include <cstdint>

namespace tw::engine {

enum class Visibility : std::uint8_t { Inherited, Hidden, Visible };

struct InheritedVisibility {
  bool visible = true;
  bool get() const { return visible; }
  friend bool operator==(InheritedVisibility, InheritedVisibility) = default;
};

// Whether some active camera sees the entity this frame (frustum and
// range), decided in the visibility set.
struct ViewVisibility {
  bool visible = false;
  bool get() const { return visible; }
  friend bool operator==(ViewVisibility, ViewVisibility) = default;
};

struct Range {
  float start = 0.0f;
  float end = 0.0f;
};

struct VisibilityRange {
  Range start_margin{0.0f, 0.0f};
  Range end_margin{1e30f, 1e30f};

  // Visible nearer than `distance`, cut off beyond it.
  static constexpr VisibilityRange abrupt(float start, float end) { return {{start, start}, {end, end}}; }
  bool contains(float distance) const { return distance >= start_margin.start && distance < end_margin.end; }
};

}  // namespace tw::engine
