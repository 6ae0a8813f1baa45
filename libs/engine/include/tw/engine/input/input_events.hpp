#pragma once
// Input events, as delivered by the window backend or written by code
// (scripted runs write these same events to drive the program).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/input/key_code.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine {

enum class ButtonState : std::uint8_t { Pressed, Released };
// "Pressed" or "Released".
std::string_view button_state_name(ButtonState s);

// What a key means under the current keyboard layout.
struct LogicalKey {
  enum class Kind : std::uint8_t { Unidentified, Character, Named };
  Kind kind = Kind::Unidentified;
  std::string value;  // the character typed (UTF-8) or the key's name ("Enter")

  static LogicalKey character(std::string text) { return {Kind::Character, std::move(text)}; }
  static LogicalKey named(std::string name) { return {Kind::Named, std::move(name)}; }
  friend bool operator==(const LogicalKey&, const LogicalKey&) = default;
};

struct KeyboardInput {
  KeyCode key_code = KeyCode::Unidentified;
  LogicalKey logical_key;
  ButtonState state = ButtonState::Pressed;
  bool repeat = false;              // an automatic repeat of a held key
  std::optional<std::string> text;  // what the press typed, if anything
  Entity window;
};

// The keyboard left the program (its window lost the focus): the releases
// of the keys held now will never arrive, so the input state lets them go.
// The window backend sends it beside its own focus event.
struct KeyboardFocusLost {};

struct MouseButton {
  enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
  Kind kind = Kind::Left;
  std::uint16_t other = 0;  // the button number for Other

  static constexpr MouseButton left() { return {Kind::Left, 0}; }
  static constexpr MouseButton right() { return {Kind::Right, 0}; }
  static constexpr MouseButton middle() { return {Kind::Middle, 0}; }
  static constexpr MouseButton back() { return {Kind::Back, 0}; }
  static constexpr MouseButton forward() { return {Kind::Forward, 0}; }
  static constexpr MouseButton other_button(std::uint16_t n) { return {Kind::Other, n}; }
  friend constexpr bool operator==(MouseButton, MouseButton) = default;
};
// "Left", "Right", "Middle", "Back", "Forward", "Other(n)".
std::string mouse_button_name(MouseButton b);

struct MouseButtonInput {
  MouseButton button;
  ButtonState state = ButtonState::Pressed;
  Entity window;
};

// Raw pointer motion in the platform's mouse units (not window pixels).
struct MouseMotion {
  Vec2 delta;
};

enum class MouseScrollUnit : std::uint8_t { Line, Pixel };

struct MouseWheel {
  MouseScrollUnit unit = MouseScrollUnit::Line;
  float x = 0.0f;
  float y = 0.0f;  // positive: away from the user ("wheel up")
  Entity window;
};

// Sums of this frame's motion and wheel events.
struct AccumulatedMouseMotion {
  Vec2 delta;
};
struct AccumulatedMouseScroll {
  MouseScrollUnit unit = MouseScrollUnit::Line;  // the unit of the frame's last wheel event
  Vec2 delta;
};

}  // namespace tw::engine
