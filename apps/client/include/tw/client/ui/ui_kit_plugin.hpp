#pragma once
// The interface kit in the frame: scroll bars and the chat's jump before
// the windows are built; afterwards window dragging, the widgets' looks and
// motion, slide-ins, carets, the window fade and the large-screen type.
#include "tw/engine/app/app.hpp"

namespace tw::client::ui {

struct UiKitPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client::ui
