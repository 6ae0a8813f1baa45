#pragma once
// The player's controls in the frame: keys, movement and the camera, the
// action on arrival, and the trace of the frame's movement.
#include "tw/engine/app/app.hpp"

namespace tw::client {

struct ControlPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client
