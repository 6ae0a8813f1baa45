#include "tw/client/app/input_probe_setup.hpp"

#include <fmt/format.h>

#include "tw/client/control/act_on_arrival.hpp"
#include "tw/client/control/input_probe.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void add_input_probe_systems(engine::App& app) {
  using engine::sys;
  app.add_systems(engine::Update, sys<probe_window_events>.before(sys<ui::dispatch_ui_actions>));
  app.add_systems(engine::Update, sys<probe_primary_window>.before(sys<ui::dispatch_ui_actions>));
  app.add_systems(engine::Update, sys<probe_ui_interactions>.before(sys<ui::dispatch_ui_actions>));
  app.add_systems(engine::Update,
                  sys<probe_slot_presses>.after(sys<ui::dispatch_ui_actions>).before(sys<hud::track_pointer_over_ui>));
  app.add_systems(engine::Update, sys<probe_game_state>.after(sys<act_on_arrival>));
}

void setup_input_probe(engine::App& app) {
  if (!input_probe_requested()) return;
  print_err_line(fmt::format("probe: t={} input probe on (TW_INPUT_PROBE=1)", unix_millis()));
  add_input_probe_systems(app);
}

}  // namespace tw::client
