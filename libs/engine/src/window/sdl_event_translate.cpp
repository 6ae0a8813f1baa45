/*
 * Turns one SDL event into an engine event by switching on its type, with a second switch for the
 * kinds of window event. An event without a case gives nullopt, which the caller skips. Pointer
 * positions are converted with the ratios in the context, so the caller must refresh those
 * whenever the window's size changes.
 */
#include "sdl_event_translate.hpp"

#include "sdl_keys.hpp"

namespace tw::engine::sdl {
namespace {

// NumpadEnter is left to the default on purpose of the rule below: a key listed here may claim the
// text that follows it, and Enter must not.
bool keypad_types_text(KeyCode key) {
  switch (key) {
    case KeyCode::Numpad0:
    case KeyCode::Numpad1:
    case KeyCode::Numpad2:
    case KeyCode::Numpad3:
    case KeyCode::Numpad4:
    case KeyCode::Numpad5:
    case KeyCode::Numpad6:
    case KeyCode::Numpad7:
    case KeyCode::Numpad8:
    case KeyCode::Numpad9:
    case KeyCode::NumpadAdd:
    case KeyCode::NumpadDecimal:
    case KeyCode::NumpadDivide:
    case KeyCode::NumpadEqual:
    case KeyCode::NumpadMultiply:
    case KeyCode::NumpadSubtract: return true;
    default: return false;
  }
}

std::optional<TranslatedEvent> window_event(const SDL_WindowEvent& w, const EventContext& ctx) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: return WindowCloseRequested{ctx.window};
    case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowFocused{ctx.window, true};
    case SDL_WINDOWEVENT_FOCUS_LOST: return WindowFocused{ctx.window, false};
    case SDL_WINDOWEVENT_ENTER: return CursorEntered{ctx.window};
    case SDL_WINDOWEVENT_LEAVE: return CursorLeft{ctx.window};
    case SDL_WINDOWEVENT_SIZE_CHANGED: return SizeChanged{};
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<TranslatedEvent> translate_event(const SDL_Event& ev, const EventContext& ctx) {
  switch (ev.type) {
    case SDL_QUIT: return WindowCloseRequested{ctx.window};
    case SDL_WINDOWEVENT: return window_event(ev.window, ctx);
    case SDL_MOUSEMOTION: {
      // SDL gives the position in window units. With drawable_ratio 2 and scale_factor 4, x 100
      // becomes physical 200 and logical 50; the relative motion stays in window units.
      Vec2 physical{static_cast<float>(ev.motion.x) * ctx.drawable_ratio,
                    static_cast<float>(ev.motion.y) * ctx.drawable_ratio};
      return PointerMoved{physical, physical / ctx.scale_factor,
                          Vec2{static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)}};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return MouseButtonInput{mouse_button_from_sdl(ev.button.button),
                              ev.type == SDL_MOUSEBUTTONDOWN ? ButtonState::Pressed : ButtonState::Released,
                              ctx.window};
    case SDL_MOUSEWHEEL: {
      float x = ev.wheel.preciseX;
      float y = ev.wheel.preciseY;
      // SDL marks a wheel set to scroll the other way as flipped; negating brings both settings to
      // one sign, so a flipped y of -1 is reported as 1.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        x = -x;
        y = -y;
      }
      return MouseWheel{MouseScrollUnit::Line, x, y, ctx.window};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyboardInput k;
      k.key_code = key_code_from_scancode(ev.key.keysym.scancode);
      // Needs key_code from the line above, since named keys are recognised by it before the
      // symbol is looked at.
      k.logical_key = logical_key_from_keycode(ev.key.keysym.sym, k.key_code);
      k.state = ev.type == SDL_KEYDOWN ? ButtonState::Pressed : ButtonState::Released;
      k.repeat = ev.key.repeat != 0;
      k.window = ctx.window;
      // Only a press of a key that types a character takes the text that
      // follows it; Enter, Tab, Escape and the like never do. Keypad keys
      // have no character of their own but type one while Num Lock is on.
      bool may_type = ev.type == SDL_KEYDOWN &&
                      (k.logical_key.kind == LogicalKey::Kind::Character || keypad_types_text(k.key_code));
      return KeyEvent{std::move(k), may_type};
    }
    // Copies the text out of the event's own buffer, which the next polled event overwrites.
    case SDL_TEXTINPUT: return TextTyped{std::string(ev.text.text)};
    default: return std::nullopt;
  }
}

}  // namespace tw::engine::sdl
