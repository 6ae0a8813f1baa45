#pragma once
// Translation of SDL's physical scancodes and key symbols to engine keys.

#include <SDL.h>

#include "tw/engine/input/input_events.hpp"

namespace tw::engine::sdl {

KeyCode key_code_from_scancode(SDL_Scancode sc);
LogicalKey logical_key_from_keycode(SDL_Keycode sym, KeyCode code);
MouseButton mouse_button_from_sdl(Uint8 button);

}  // namespace tw::engine::sdl
