#pragma once
// Components that give a node its look: fill, borders, corners, gradients,
// shadow, outline, post-layout transform and stacking. Nodes are hidden with
// the engine's Visibility (render/visibility.hpp): Hidden keeps the node's
// space but it and its subtree are neither drawn nor picked (unless a
// descendant says Visible).

#include <cstdint>
#include <optional>
#include <vector>

#include "tw/engine/color/color.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine::ui {

struct BackgroundColor {
  Color color;
  friend bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};

// Colour of each border side (the widths are in Node::border).
struct BorderColor {
  Color top, right, bottom, left;
  static BorderColor all(Color c) { return {c, c, c, c}; }
  friend bool operator==(const BorderColor&, const BorderColor&) = default;
};

// Corner radii in logical px.
struct BorderRadius {
  float top_left = 0.0f, top_right = 0.0f, bottom_right = 0.0f, bottom_left = 0.0f;
  static BorderRadius all(float r) { return {r, r, r, r}; }
  friend bool operator==(const BorderRadius&, const BorderRadius&) = default;
};

struct ColorStop {
  Color color;
  std::optional<float> position;  // 0..1 along the gradient; automatic when absent
  float hint = 0.5f;              // where between this stop and the next the colours meet half-way
  friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

// A linear gradient filling the padding box. The angle is in radians,
// clockwise from "towards the top": 0 runs bottom to top, π top to bottom.
struct LinearGradient {
  float angle = 3.14159265f;
  std::vector<ColorStop> stops;
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};
struct BackgroundGradient {
  std::vector<LinearGradient> gradients;
  friend bool operator==(const BackgroundGradient&, const BackgroundGradient&) = default;
};

// A conic gradient drawn on the border ring (a sweep around the node's
// centre), starting at `start` radians clockwise from the top.
struct ConicGradient {
  float start = 0.0f;
  std::vector<ColorStop> stops;
  friend bool operator==(const ConicGradient&, const ConicGradient&) = default;
};
struct BorderGradient {
  std::vector<ConicGradient> gradients;
  friend bool operator==(const BorderGradient&, const BorderGradient&) = default;
};

struct ShadowStyle {
  Color color = Color::srgba(0.0f, 0.0f, 0.0f, 0.5f);
  float x_offset = 0.0f;  // logical px
  float y_offset = 0.0f;
  float spread = 0.0f;
  float blur = 0.0f;
  friend bool operator==(const ShadowStyle&, const ShadowStyle&) = default;
};
// Drawn behind the node, outside its border box only.
struct BoxShadow {
  std::vector<ShadowStyle> shadows;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// A ring outside the border box (inside when the offset is negative enough).
struct Outline {
  float width = 0.0f;   // logical px
  float offset = 0.0f;  // logical px, may be negative
  Color color;
  friend bool operator==(const Outline&, const Outline&) = default;
};

// A transform applied after layout about the node's centre and inherited by
// its children: translation (logical px), scale, rotation (radians; the
// interface uses up to ±π/4).
struct UiTransform {
  Vec2 translation{0.0f, 0.0f};
  Vec2 scale{1.0f, 1.0f};
  float rotation = 0.0f;
  friend bool operator==(const UiTransform&, const UiTransform&) = default;
};

// Order among siblings (higher on top).
struct ZIndex {
  std::int32_t value = 0;
  friend bool operator==(const ZIndex&, const ZIndex&) = default;
};
// Lifts the node and its subtree out of its parent into the global stacking
// order: nodes of higher value draw above. Root nodes without it stand at 0.
struct GlobalZIndex {
  std::int32_t value = 0;
  friend bool operator==(const GlobalZIndex&, const GlobalZIndex&) = default;
};

// The scroll offset of a node whose overflow scrolls (logical px). The app
// writes it; layout never clamps it (ComputedNode::content_size tells the limit).
struct ScrollPosition {
  Vec2 offset{0.0f, 0.0f};
  friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
};

}  // namespace tw::engine::ui
