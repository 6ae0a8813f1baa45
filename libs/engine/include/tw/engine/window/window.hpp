#pragma once
// The window as a component: the primary window is the entity with Window
// and PrimaryWindow. Sizes are kept in physical pixels; logical sizes and
// the cursor position in logical pixels divide by the scale factor (the
// override when one is set). Code may change the title, the present mode,
// the scale-factor override and the cursor position; the backend applies
// them at the end of the frame.

#include <cstdint>
#include <optional>
#include <string>

#include "tw/engine/math/vec2.hpp"

namespace tw::engine {

enum class PresentMode : std::uint8_t {
  AutoVsync,    // wait for the display's vertical sync
  AutoNoVsync,  // present at once
};

struct Window {
  std::string title = "app";
  std::uint32_t physical_width = 1280;
  std::uint32_t physical_height = 720;
  float base_scale_factor = 1.0f;  // reported by the platform
  std::optional<float> scale_factor_override;
  PresentMode present_mode = PresentMode::AutoVsync;
  bool focused = false;
  std::optional<Vec2> physical_cursor_position;

  float scale_factor() const { return scale_factor_override.value_or(base_scale_factor); }
  float width() const { return static_cast<float>(physical_width) / scale_factor(); }
  float height() const { return static_cast<float>(physical_height) / scale_factor(); }
  // The cursor in logical pixels, when it is over the window.
  std::optional<Vec2> cursor_position() const {
    if (!physical_cursor_position) return std::nullopt;
    return *physical_cursor_position / scale_factor();
  }
  void set_cursor_position(std::optional<Vec2> logical) {
    physical_cursor_position = logical ? std::optional<Vec2>(*logical * scale_factor()) : std::nullopt;
  }
};

struct PrimaryWindow {};

// The pointer shape over a window (a component on the window entity).
enum class CursorIcon : std::uint8_t { Arrow, Hand, NotAllowed };

}  // namespace tw::engine
