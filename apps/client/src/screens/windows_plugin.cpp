#include "tw/client/screens/windows_plugin.hpp"

#include "tw/client/core/client_sets.hpp"
#include "tw/client/hud/chat_line.hpp"
#include "tw/client/hud/hotbar_drag.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/hud/minimap.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/client/screens/login_typing.hpp"
#include "tw/client/screens/windows_system.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client::ui {

void WindowsPlugin::build(engine::App& app) const {
  using engine::sys;
  const auto U = engine::Update;
  // Typing on the login and hero screens, then the chat line, then the
  // clicked buttons (a click on the minimap first becomes its action), then
  // the pointer's place; the hotbar drag sees the frame's actions.
  app.add_systems(U, sys<login_form_typing>.before(sys<hud::submit_chat_line>).in_set(sets::Interface));
  app.add_systems(U, sys<dispatch_ui_actions>
                         .after(sys<hud::submit_chat_line>)
                         .after(sys<hud::on_minimap_click>)
                         .before(sys<hud::track_pointer_over_ui>)
                         .before(sys<hud::drag_hotbar_slot>)
                         .in_set(sets::Interface));
  app.add_systems(U, sys<windows_system>.in_set(sets::Windows));
}

}  // namespace tw::client::ui
