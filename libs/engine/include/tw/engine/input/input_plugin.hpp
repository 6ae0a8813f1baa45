#pragma once
// InputPlugin: ButtonInput<KeyCode>, ButtonInput<MouseButton> and the
// accumulated mouse motion and wheel, brought up to date in PreUpdate (set
// sets::Input) from the input events of the frame before and of this frame.
// Losing the window focus releases every held key.

#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"

namespace tw::engine {

class App;

struct InputPlugin {
  void build(App& app) const;
};

}  // namespace tw::engine
