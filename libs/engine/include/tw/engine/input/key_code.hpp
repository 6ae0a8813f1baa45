#pragma once
// Physical keys, named by their position on a US keyboard (W3C key codes:
// "KeyW" is the key where W sits on a US layout, whatever it types).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tw::engine {

// clang-format off
#define TW_ENGINE_KEY_CODES(X)                                                                   \
  X(Unidentified) X(Backquote) X(Backslash) X(BracketLeft) X(BracketRight) X(Comma) X(Digit0)    \
  X(Digit1) X(Digit2) X(Digit3) X(Digit4) X(Digit5) X(Digit6) X(Digit7) X(Digit8) X(Digit9)     \
  X(Equal) X(IntlBackslash) X(KeyA) X(KeyB) X(KeyC) X(KeyD) X(KeyE) X(KeyF) X(KeyG) X(KeyH)     \
  X(KeyI) X(KeyJ) X(KeyK) X(KeyL) X(KeyM) X(KeyN) X(KeyO) X(KeyP) X(KeyQ) X(KeyR) X(KeyS)       \
  X(KeyT) X(KeyU) X(KeyV) X(KeyW) X(KeyX) X(KeyY) X(KeyZ) X(Minus) X(Period) X(Quote)           \
  X(Semicolon) X(Slash) X(AltLeft) X(AltRight) X(Backspace) X(CapsLock) X(ContextMenu)          \
  X(ControlLeft) X(ControlRight) X(Enter) X(SuperLeft) X(SuperRight) X(ShiftLeft) X(ShiftRight) \
  X(Space) X(Tab) X(Delete) X(End) X(Help) X(Home) X(Insert) X(PageDown) X(PageUp)              \
  X(ArrowDown) X(ArrowLeft) X(ArrowRight) X(ArrowUp) X(NumLock) X(Numpad0) X(Numpad1)           \
  X(Numpad2) X(Numpad3) X(Numpad4) X(Numpad5) X(Numpad6) X(Numpad7) X(Numpad8) X(Numpad9)      \
  X(NumpadAdd) X(NumpadDecimal) X(NumpadDivide) X(NumpadEnter) X(NumpadEqual)                   \
  X(NumpadMultiply) X(NumpadSubtract) X(Escape) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7)       \
  X(F8) X(F9) X(F10) X(F11) X(F12) X(PrintScreen) X(ScrollLock) X(Pause)
// clang-format on

enum class KeyCode : std::uint8_t {
#define TW_ENGINE_KEY_ENUM(name) name,
  TW_ENGINE_KEY_CODES(TW_ENGINE_KEY_ENUM)
#undef TW_ENGINE_KEY_ENUM
};

// "KeyW", "Digit1", "Escape", "F1", ...
std::string_view key_code_name(KeyCode key);
std::optional<KeyCode> key_code_from_name(std::string_view name);

}  // namespace tw::engine
