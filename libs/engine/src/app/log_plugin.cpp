/*
 * Replaces the current log layers with those the plugin's fields ask for, at its level.
 */
#include "tw/engine/app/log_plugin.hpp"

#include "tw/engine/app/app.hpp"

namespace tw::engine {

void LogPlugin::build(App&) const {
  tw::log::clear_layers();
  tw::log::set_level(level);
  if (stderr_output) tw::log::add_layer(tw::log::stderr_layer());
  if (custom_layer) tw::log::add_layer(custom_layer());
}

}  // namespace tw::engine
