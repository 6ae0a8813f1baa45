#include "tw/client/control/control_plugin.hpp"

#include "tw/client/control/act_on_arrival.hpp"
#include "tw/client/control/keyboard_shortcuts.hpp"
#include "tw/client/control/move_and_camera.hpp"
#include "tw/client/control/trace_frame.hpp"
#include "tw/client/core/client_sets.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void ControlPlugin::build(engine::App& app) const {
  using engine::sys;
  // Keys before movement, movement before the action that waits for the
  // hero's arrival.
  app.add_systems(engine::Update,
                  engine::chain(sys<keyboard_shortcuts>, sys<move_and_camera>, sys<act_on_arrival>).in_set(sets::Control));
  app.add_systems(engine::Update, sys<print_trace_frame>.after(sys<move_and_camera>).in_set(sets::Control));
}

}  // namespace tw::client
