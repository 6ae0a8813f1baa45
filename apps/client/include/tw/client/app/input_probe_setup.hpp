#pragma once
// The input probe's plugin, added to the application only when the start-up
// options ask for it (TW_INPUT_PROBE is "1").
#include "tw/engine/app/app.hpp"

namespace tw::client {

// Prints the probe's first line and adds its five systems around the
// dispatcher of clicked buttons and the action on arrival.
struct InputProbePlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client
