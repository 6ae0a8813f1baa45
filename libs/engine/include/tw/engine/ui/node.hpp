#pragma once
// The layout node: the style of one box of the interface. A UI entity
// carries Node; its children (through the world's hierarchy) are laid out
// inside it as a flex container. Defaults follow CSS: border-box sizing,
// flex-direction row, no wrap, align-items stretch, flex-shrink 1, flex-grow
// 0, flex-basis auto, everything else zero or auto.

#include <cstdint>

namespace tw::engine::ui {

// A length: automatic, logical pixels, or a percentage of the containing
// block (width for horizontal lengths, padding, margins and borders; height
// for vertical sizes and insets).
struct Val {
  enum class Unit : std::uint8_t { Auto, Px, Percent };
  Unit unit = Unit::Auto;
  float value = 0.0f;

  static constexpr Val auto_() { return {}; }
  static constexpr Val px(float v) { return {Unit::Px, v}; }
  static constexpr Val percent(float v) { return {Unit::Percent, v}; }
  constexpr bool is_auto() const { return unit == Unit::Auto; }
  friend constexpr bool operator==(const Val&, const Val&) = default;
};

inline constexpr Val px(float v) { return Val::px(v); }
inline constexpr Val percent(float v) { return Val::percent(v); }

// Four sides of a box.
struct UiRect {
  Val left;
  Val right;
  Val top;
  Val bottom;

  static constexpr UiRect all(Val v) { return {v, v, v, v}; }
  static constexpr UiRect axes(Val horizontal, Val vertical) { return {horizontal, horizontal, vertical, vertical}; }
  static constexpr UiRect px(float l, float r, float t, float b) {
    return {Val::px(l), Val::px(r), Val::px(t), Val::px(b)};
  }
  friend constexpr bool operator==(const UiRect&, const UiRect&) = default;
};

enum class Display : std::uint8_t { Flex, None };
enum class PositionType : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Row, Column };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap };
enum class AlignItems : std::uint8_t { Stretch, Center, Start, End };
enum class AlignSelf : std::uint8_t { Auto, Stretch, Center, Start, End };
enum class JustifyContent : std::uint8_t { Start, Center, End, SpaceBetween };
// Scroll clips like Clip and shifts the children by the node's ScrollPosition.
enum class OverflowAxis : std::uint8_t { Visible, Clip, Scroll };

struct Overflow {
  OverflowAxis x = OverflowAxis::Visible;
  OverflowAxis y = OverflowAxis::Visible;

  static constexpr Overflow visible() { return {}; }
  static constexpr Overflow clip() { return {OverflowAxis::Clip, OverflowAxis::Clip}; }
  static constexpr Overflow scroll_y() { return {OverflowAxis::Clip, OverflowAxis::Scroll}; }
  constexpr bool is_visible() const { return x == OverflowAxis::Visible && y == OverflowAxis::Visible; }
  friend constexpr bool operator==(const Overflow&, const Overflow&) = default;
};

struct Node {
  Display display = Display::Flex;
  PositionType position_type = PositionType::Relative;
  // Insets: offsets of a relative node from where the flow put it, or the
  // edges of an absolute node within its parent's padding box.
  Val left;
  Val right;
  Val top;
  Val bottom;
  Val width;
  Val height;
  Val min_width;
  Val min_height;
  Val max_width;
  Val max_height;
  UiRect margin = UiRect::all(Val::px(0.0f));
  UiRect padding = UiRect::all(Val::px(0.0f));
  UiRect border = UiRect::all(Val::px(0.0f));
  FlexDirection flex_direction = FlexDirection::Row;
  FlexWrap flex_wrap = FlexWrap::NoWrap;
  float flex_grow = 0.0f;
  float flex_shrink = 1.0f;
  Val flex_basis;
  Val row_gap = Val::px(0.0f);
  Val column_gap = Val::px(0.0f);
  AlignItems align_items = AlignItems::Stretch;
  AlignSelf align_self = AlignSelf::Auto;
  JustifyContent justify_content = JustifyContent::Start;
  Overflow overflow;

  friend bool operator==(const Node&, const Node&) = default;
};

}  // namespace tw::engine::ui
