#include "tw/engine/default_plugins.hpp"

#include "tw/engine/color/color.hpp"

namespace tw::engine {

void DefaultPlugins::build(App& app) const {
  app.add_plugins(log, time, window, input, assets, render, animation);
  // Sound reads its clips from the same folder as every other asset.
  AudioPlugin sound = audio;
  sound.root = assets.root;
  app.add_plugins(sound);
  app.init_resource<ClearColor>();
}

}  // namespace tw::engine
