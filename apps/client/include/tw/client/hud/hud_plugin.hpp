#pragma once
// The HUD in the frame: the chat line, the pointer over the interface, the
// hotbar's drag and slots, the gauges, banners and frames, the close and
// logout flow, and the maps.
#include "tw/engine/app/app.hpp"

namespace tw::client::hud {

struct HudPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client::hud
