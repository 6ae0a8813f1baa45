/*
 * Gives button states and mouse buttons readable names; a button of kind Other carries its number,
 * so number 7 becomes "Other(7)".
 */
#include "tw/engine/input/input_events.hpp"

namespace tw::engine {

std::string_view button_state_name(ButtonState s) { return s == ButtonState::Pressed ? "Pressed" : "Released"; }

std::string mouse_button_name(MouseButton b) {
  switch (b.kind) {
    case MouseButton::Kind::Left: return "Left";
    case MouseButton::Kind::Right: return "Right";
    case MouseButton::Kind::Middle: return "Middle";
    case MouseButton::Kind::Back: return "Back";
    case MouseButton::Kind::Forward: return "Forward";
    case MouseButton::Kind::Other: return "Other(" + std::to_string(b.other) + ")";
  }
  // Reached only when kind matches none of the cases above.
  return "Other";
}

}  // namespace tw::engine
