#pragma once
// GlContext: the primary window's OpenGL context as a resource, present only
// when a real window with a GL 3.3 core context is open (never in headless
// runs). The renderer does nothing without it. The window backend refreshes
// the sizes at the start of every frame.

#include <cstdint>
#include <functional>

#include "tw/engine/ecs/entity.hpp"

namespace tw::engine {

struct GlContext {
  Entity window;
  std::uint32_t drawable_width = 0;  // physical pixels of the default framebuffer
  std::uint32_t drawable_height = 0;
  float scale_factor = 1.0f;  // the window's (override included)
  int swap_interval = 0;      // 0 immediate, 1 vsync, -1 adaptive
  int gl_major = 0;
  int gl_minor = 0;
  // Makes the context current on this thread (the renderer calls it before drawing).
  std::function<void()> make_current;
};

}  // namespace tw::engine
