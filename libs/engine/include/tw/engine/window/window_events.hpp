#pragma once
// Events about windows. A close request only asks: the window stays open
// until the program decides to end.

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine {

struct WindowCloseRequested {
  Entity window;
};
struct CursorMoved {
  Entity window;
  Vec2 position;  // logical pixels
};
struct CursorEntered {
  Entity window;
};
struct CursorLeft {
  Entity window;
};
struct WindowFocused {
  Entity window;
  bool focused = false;
};
struct WindowResized {
  Entity window;
  float width = 0.0f;  // logical pixels
  float height = 0.0f;
};

}  // namespace tw::engine
