#pragma once
// The pure half of the window backend: one SDL event in, at most one engine
// event out. No SDL call is made, so tests build SDL_Event values by hand
// and check the result without a display. The loop that polls SDL and
// hands the results to the world lives in window_plugin.cpp.

#include <SDL.h>

#include <optional>
#include <string>
#include <variant>

#include "tw/engine/input/input_events.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::engine::sdl {

struct EventContext {
  Entity window;
  float drawable_ratio = 1.0f;  // drawable pixels per window unit
  float scale_factor = 1.0f;    // physical pixels per logical pixel
};

// The window's size changed: the loop asks the platform for the new sizes.
struct SizeChanged {};
// The pointer moved to `physical` (drawable pixels), and by `delta` (window units).
struct PointerMoved {
  Vec2 physical;
  Vec2 logical;
  Vec2 delta;
};
// A key event; `may_type` when the text that follows belongs to this key.
struct KeyEvent {
  KeyboardInput input;
  bool may_type = false;
};
// Typed text reported on its own, after its key.
struct TextTyped {
  std::string text;
};

using TranslatedEvent = std::variant<WindowCloseRequested, WindowFocused, CursorEntered, CursorLeft, SizeChanged,
                                     PointerMoved, MouseButtonInput, MouseWheel, KeyEvent, TextTyped>;

std::optional<TranslatedEvent> translate_event(const SDL_Event& ev, const EventContext& ctx);

}  // namespace tw::engine::sdl
