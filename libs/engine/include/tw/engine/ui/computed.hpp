#pragma once
// What layout writes back on every laid-out node (physical pixels).

#include <cstdint>

#include "tw/engine/math/vec2.hpp"
#include "tw/engine/math/affine2.hpp"
#include "tw/engine/ui/layout.hpp"

namespace tw::engine::ui {

struct ComputedNode {
  Vec2 size;                          // border box, physical px
  Vec2 content_size;                  // see LayoutBox::content_size, physical px
  Edges border;                       // physical px
  Edges padding;                      // physical px
  float inverse_scale_factor = 1.0f;  // physical → logical
  std::uint32_t stack_index = 0;      // draw order: higher is drawn later (on top)
  bool visible = true;                // neither it nor an ancestor is hidden

  Vec2 logical_size() const { return size * inverse_scale_factor; }
  friend bool operator==(const ComputedNode&, const ComputedNode&) = default;
};

// The node's centre and orientation on the target: maps the node's local
// frame (origin at its centre, physical px) to target pixels. Includes the
// UiTransform of the node and its ancestors and any scroll offsets above it.
struct UiGlobalTransform {
  Affine2 matrix;
  Vec2 translation() const { return matrix.translation; }
  friend bool operator==(const UiGlobalTransform&, const UiGlobalTransform&) = default;
};

// The axis-aligned clip a node is drawn and picked within (target pixels),
// set on nodes below an overflow clip; absent means unclipped.
struct CalculatedClip {
  Vec2 min;
  Vec2 max;
  bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  friend bool operator==(const CalculatedClip&, const CalculatedClip&) = default;
};

}  // namespace tw::engine::ui
