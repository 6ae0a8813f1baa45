/*
 * Maps SDL's key and button values to the engine's. The scancode, a physical position, gives the
 * KeyCode; the logical key then comes from that KeyCode for named keys and from the layout's key
 * symbol for the rest, so the KeyCode has to be found first. On a French layout the key right of
 * Tab is thus KeyQ with the logical key "a". Input without a mapping still gives a value,
 * Unidentified or a numbered button, rather than an error.
 */
#include "sdl_keys.hpp"

#include "../sdl/sdl_functions.hpp"

#include "tw/common/utf8.hpp"

#include <string>

namespace tw::engine::sdl {

KeyCode key_code_from_scancode(SDL_Scancode sc) {
  // Works by offset, so the letters must be consecutive and in the same order in both enums:
  // SDL_SCANCODE_C lies 2 past A and gives KeyA + 2. Reordering KeyCode would break this without a
  // compile error, and the same holds for the three ranges below.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::KeyA) + (sc - SDL_SCANCODE_A));
  }
  // SDL places 0 after 9, so it cannot share this offset and has its own case in the switch; the
  // keypad's 0 is treated likewise.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + (sc - SDL_SCANCODE_1));
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  }
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Numpad1) + (sc - SDL_SCANCODE_KP_1));
  }
  switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Digit0;
    case SDL_SCANCODE_RETURN: return KeyCode::Enter;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equal;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::BracketLeft;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::BracketRight;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    // The extra key of ISO keyboards has a scancode of its own but shares Backslash, so the two
    // cannot be told apart by KeyCode.
    case SDL_SCANCODE_NONUSHASH: return KeyCode::Backslash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_GRAVE: return KeyCode::Backquote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
    case SDL_SCANCODE_PRINTSCREEN: return KeyCode::PrintScreen;
    case SDL_SCANCODE_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDL_SCANCODE_PAUSE: return KeyCode::Pause;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_RIGHT: return KeyCode::ArrowRight;
    case SDL_SCANCODE_LEFT: return KeyCode::ArrowLeft;
    case SDL_SCANCODE_DOWN: return KeyCode::ArrowDown;
    case SDL_SCANCODE_UP: return KeyCode::ArrowUp;
    case SDL_SCANCODE_NUMLOCKCLEAR: return KeyCode::NumLock;
    case SDL_SCANCODE_KP_DIVIDE: return KeyCode::NumpadDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return KeyCode::NumpadMultiply;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::NumpadSubtract;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::NumpadAdd;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::NumpadEnter;
    case SDL_SCANCODE_KP_0: return KeyCode::Numpad0;
    case SDL_SCANCODE_KP_PERIOD: return KeyCode::NumpadDecimal;
    case SDL_SCANCODE_KP_EQUALS: return KeyCode::NumpadEqual;
    case SDL_SCANCODE_NONUSBACKSLASH: return KeyCode::IntlBackslash;
    case SDL_SCANCODE_APPLICATION: return KeyCode::ContextMenu;
    case SDL_SCANCODE_HELP: return KeyCode::Help;
    case SDL_SCANCODE_LCTRL: return KeyCode::ControlLeft;
    case SDL_SCANCODE_LSHIFT: return KeyCode::ShiftLeft;
    case SDL_SCANCODE_LALT: return KeyCode::AltLeft;
    case SDL_SCANCODE_LGUI: return KeyCode::SuperLeft;
    case SDL_SCANCODE_RCTRL: return KeyCode::ControlRight;
    case SDL_SCANCODE_RSHIFT: return KeyCode::ShiftRight;
    case SDL_SCANCODE_RALT: return KeyCode::AltRight;
    case SDL_SCANCODE_RGUI: return KeyCode::SuperRight;
    default: return KeyCode::Unidentified;
  }
}

LogicalKey logical_key_from_keycode(SDL_Keycode sym, KeyCode code) {
  // Named keys are settled before the symbol is used, because Enter, Escape, Backspace and Tab
  // have control characters as symbols. Left and right modifiers fold into one name here; code
  // that needs the side must look at the KeyCode.
  switch (code) {
    case KeyCode::Enter:
    case KeyCode::NumpadEnter: return LogicalKey::named("Enter");
    case KeyCode::Escape: return LogicalKey::named("Escape");
    case KeyCode::Backspace: return LogicalKey::named("Backspace");
    case KeyCode::Tab: return LogicalKey::named("Tab");
    case KeyCode::ArrowUp: return LogicalKey::named("ArrowUp");
    case KeyCode::ArrowDown: return LogicalKey::named("ArrowDown");
    case KeyCode::ArrowLeft: return LogicalKey::named("ArrowLeft");
    case KeyCode::ArrowRight: return LogicalKey::named("ArrowRight");
    case KeyCode::ShiftLeft:
    case KeyCode::ShiftRight: return LogicalKey::named("Shift");
    case KeyCode::ControlLeft:
    case KeyCode::ControlRight: return LogicalKey::named("Control");
    case KeyCode::AltLeft:
    case KeyCode::AltRight: return LogicalKey::named("Alt");
    case KeyCode::SuperLeft:
    case KeyCode::SuperRight: return LogicalKey::named("Super");
    case KeyCode::Home: return LogicalKey::named("Home");
    case KeyCode::End: return LogicalKey::named("End");
    case KeyCode::PageUp: return LogicalKey::named("PageUp");
    case KeyCode::PageDown: return LogicalKey::named("PageDown");
    case KeyCode::Insert: return LogicalKey::named("Insert");
    case KeyCode::Delete: return LogicalKey::named("Delete");
    default: break;
  }
  // Relies on F1 to F12 being consecutive in KeyCode.
  if (code >= KeyCode::F1 && code <= KeyCode::F12) return LogicalKey::named(std::string(key_code_name(code)));
  // SDL uses the Unicode code point as the symbol of a key that types a character, and sets bit
  // 0x40000000 for the others. So 97 gives "a" and 32 gives a space, while Caps Lock fails the
  // upper bound; control characters and Delete (127) are shut out too. Keypad digits carry that
  // bit as well and end up Unidentified below, which is why translate_event checks them by
  // KeyCode.
  if (sym >= 32 && sym < 0x40000000 && sym != 127) {
    return LogicalKey::character(tw::utf8_encode(static_cast<char32_t>(sym)));
  }
  // Keys arrive only from an open window, so SDL is loaded by now.
  auto f = sdl_functions();
  // Keeps SDL's name for the key as the text, or empty text when the library is not loaded.
  return LogicalKey{LogicalKey::Kind::Unidentified, f ? (*f)->SDL_GetKeyName(sym) : ""};
}

MouseButton mouse_button_from_sdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::left();
    case SDL_BUTTON_RIGHT: return MouseButton::right();
    case SDL_BUTTON_MIDDLE: return MouseButton::middle();
    case SDL_BUTTON_X1: return MouseButton::back();
    case SDL_BUTTON_X2: return MouseButton::forward();
    // Keeps SDL's number, so further buttons stay distinct from one another.
    default: return MouseButton::other_button(button);
  }
}

}  // namespace tw::engine::sdl
