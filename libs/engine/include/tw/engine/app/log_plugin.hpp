#pragma once
// LogPlugin: sets the facade's level and layers for the application: the
// standard-error layer (unless turned off) and an optional custom layer,
// made by the given constructor when the plugin is added.

#include <functional>

#include "tw/engine/log/log.hpp"

namespace tw::engine {

class App;

struct LogPlugin {
  tw::log::Level level = tw::log::Level::Info;
  bool stderr_output = true;
  std::function<tw::log::Layer()> custom_layer;

  void build(App& app) const;
};

}  // namespace tw::engine
