#include "tw/client/hud/hud_plugin.hpp"

#include "tw/client/core/client_sets.hpp"
#include "tw/client/hud/chat_line.hpp"
#include "tw/client/hud/hotbar_drag.hpp"
#include "tw/client/hud/hotbar_slots.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/hud/hud_update.hpp"
#include "tw/client/hud/minimap.hpp"
#include "tw/client/hud/quit_flow.hpp"
#include "tw/client/hud/region_banner.hpp"
#include "tw/client/hud/unit_frames.hpp"
#include "tw/client/hud/world_map.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client::hud {

void HudPlugin::build(engine::App& app) const {
  using engine::sys;
  const auto U = engine::Update;
  // Typed chat is sent before the pointer's place over the interface is known.
  app.add_systems(U, engine::chain(sys<submit_chat_line>, sys<track_pointer_over_ui>).in_set(sets::Interface));
  app.add_systems(U, sys<on_minimap_click>.in_set(sets::Interface));
  app.add_systems(U, sys<drag_hotbar_slot>.in_set(sets::Interface));

  // The banner's region is known before the HUD shows it; the gauges and
  // frames follow the HUD's own update.
  app.add_systems(U, sys<region_banner>.before(sys<update_hud>).in_set(sets::Hud));
  app.add_systems(U, engine::chain(sys<update_hud>, sys<flag_signature_change>).in_set(sets::Hud));
  app.add_systems(U, sys<update_hotbar_slots>.after(sys<update_hud>).in_set(sets::Hud));
  app.add_systems(U, sys<update_stamina_bar>.after(sys<update_hud>).in_set(sets::Hud));
  app.add_systems(U, sys<update_swing_bar>.after(sys<update_hud>).in_set(sets::Hud));
  app.add_systems(U, sys<update_sit_chip>.after(sys<update_hud>).in_set(sets::Hud));
  app.add_systems(U, sys<update_target_frame>.after(sys<update_hud>).in_set(sets::Hud));

  // A close request is answered before the scroll bars see the pointer.
  app.add_systems(U, sys<handle_close_request>.before(sys<ui::update_scrollbars>).in_set(sets::WindowInput));

  app.add_systems(U, sys<await_logout_answer>.in_set(sets::WindowMotion));
  // The map windows are filled before the window fade is drawn over them.
  app.add_systems(U, sys<update_world_map>.before(sys<ui::animate_window_fade>).in_set(sets::WindowMotion));
  app.add_systems(U, sys<update_minimap>.after(sys<update_world_map>).in_set(sets::WindowMotion));
}

}  // namespace tw::client::hud
