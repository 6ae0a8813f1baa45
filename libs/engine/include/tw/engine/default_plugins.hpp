#pragma once
// The engine's default plugins, each configurable, added together.

#include "tw/engine/anim/animation.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/audio/audio.hpp"
#include "tw/engine/input/input_plugin.hpp"
#include "tw/engine/app/log_plugin.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/engine/window/window_plugin.hpp"

namespace tw::engine {

struct DefaultPlugins {
  LogPlugin log;
  TimePlugin time;
  WindowPlugin window;
  InputPlugin input;
  AssetPlugin assets;
  RenderPlugin render;
  AnimationPlugin animation;
  AudioPlugin audio;  // its root follows `assets`

  void build(App& app) const;
};

}  // namespace tw::engine
