#pragma once
// The automatic login and the scripted runs in the frame: each tour follows
// the login's own step, the hero flags are injected before the actors'
// animations are chosen, and the beauty capture hides the interface before
// the layout runs.
#include "tw/engine/app/app.hpp"

namespace tw::client {

struct ScenariosPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client
