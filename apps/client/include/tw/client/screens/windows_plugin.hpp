#pragma once
// The window framework in the frame: typing on the login and hero screens,
// the dispatcher of clicked buttons, and the window system that builds the
// windows again.
#include "tw/engine/app/app.hpp"

namespace tw::client::ui {

struct WindowsPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client::ui
