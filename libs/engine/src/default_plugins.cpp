#include "tw/engine/default_plugins.hpp"

#include "tw/engine/color/color.hpp"

namespace tw::engine {

void DefaultPlugins::build(App& app) const {
  app.add_plugins(log, time, window, input, assets, render, animation);
  app.init_resource<ClearColor>();
}

}  // namespace tw::engine
