/*
 * Announces the input probe on standard error and places its systems around the steps they
 * observe, so that input is seen both before and after the interface and control systems act on
 * it.
 */
#include "tw/client/app/input_probe_setup.hpp"

#include <fmt/format.h>

#include "tw/client/control/act_on_arrival.hpp"
#include "tw/client/control/input_probe.hpp"
#include "tw/client/core/client_sets.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void InputProbePlugin::build(engine::App& app) const {
  using engine::sys;
  const auto U = engine::Update;
  print_err_line(fmt::format("probe: t={} input probe on (TW_INPUT_PROBE=1)", unix_millis()));
  // These three run ahead of dispatch_ui_actions, so they read the frame's input before that
  // system has acted.
  app.add_systems(U, sys<probe_window_events>.before(sys<ui::dispatch_ui_actions>).in_set(sets::Interface));
  app.add_systems(U, sys<probe_primary_window>.before(sys<ui::dispatch_ui_actions>).in_set(sets::Interface));
  app.add_systems(U, sys<probe_ui_interactions>.before(sys<ui::dispatch_ui_actions>).in_set(sets::Interface));
  app.add_systems(U, sys<probe_slot_presses>
                         .after(sys<ui::dispatch_ui_actions>)
                         .before(sys<hud::track_pointer_over_ui>)
                         .in_set(sets::Interface));
  // Placed after act_on_arrival, so the state it reads includes what that step did in this frame.
  app.add_systems(U, sys<probe_game_state>.after(sys<act_on_arrival>).in_set(sets::Control));
}

}  // namespace tw::client
