#pragma once
// WindowPlugin: one primary window on SDL2 with an OpenGL 3.3 core context
// (functions through libepoxy), or no window at all in headless mode.
//
// Windowed: the window opens when the plugin is added. Each frame, in
// PreUpdate (set sets::WindowEvents), the platform's events become engine
// events: keys (with the text they typed attached to the key press), mouse
// buttons, motion and wheel, cursor moved/entered/left, focus, resize and
// close requests (the window never closes by itself). In Render the frame
// is cleared to ClearColor (set sets::FrameBegin) and presented (set
// sets::Present); renderers draw in sets::Draw. Changes to the Window
// component (title, present mode) and to its CursorIcon are applied in Last.
//
// The GL context is published as the GlContext resource (gl_context.hpp).
// A window that cannot open is reported (log and standard error) and ends
// the run with exit code 2 (WindowOpenFailed holds the message).
//
// Headless: no platform calls at all; no window entity exists (tests may
// spawn a Window component themselves), and the engine events still exist.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "tw/engine/window/window.hpp"

namespace tw::engine {

class App;

struct WindowPlugin {
  bool headless = false;
  std::string title = "app";
  std::uint32_t width = 1280;  // physical pixels
  std::uint32_t height = 720;
  std::optional<float> scale_factor_override;
  PresentMode present_mode = PresentMode::AutoVsync;
  // Accept a video driver that shows no window on a screen (scripted runs
  // that only take pictures). Otherwise such a driver opens no window unless
  // SDL_VIDEODRIVER names it.
  bool allow_offscreen = false;

  void build(App& app) const;
};

// Present when the window or its GL context could not be made: the app
// then runs headless for one frame and ends with exit code 2.
struct WindowOpenFailed {
  std::string message;
};

// The error text when the window or its GL context cannot be made.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tw::engine
