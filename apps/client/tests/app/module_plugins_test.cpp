// Each module's plugin on its own (with the plugins of the modules it
// orders itself against): its systems land in the update schedule and keep
// their inner order, and the client's sets run in their fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "schedule_order.hpp"
#include "tw/client/actors/actors_plugin.hpp"
#include "tw/client/app/input_probe_setup.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/control/control_plugin.hpp"
#include "tw/client/core/client_sets.hpp"
#include "tw/client/hud/hud_plugin.hpp"
#include "tw/client/inventory/inventory_plugin.hpp"
#include "tw/client/scenario/scenarios_plugin.hpp"
#include "tw/client/screens/windows_plugin.hpp"
#include "tw/client/terrain/terrain_plugin.hpp"
#include "tw/client/ui/ui_kit_plugin.hpp"
#include "tw/engine/app/app.hpp"

namespace tw::client {
namespace {

using schedtest::expect_before;

// Asking for the order also builds the schedule, so an ordering that cannot be resolved throws
// from here. The result uses the same plain system names as the tables below.
std::vector<std::string> bare_order(engine::App& app, engine::ScheduleLabel label) {
  return schedtest::bare(app.system_order(label));
}

// One row of the table: a plugin, what it must put into the update schedule, and which of those
// systems must run before which.
struct PluginCase {
  // Shown in the failure message through SCOPED_TRACE, to tell the rows apart.
  const char* name;
  std::function<void(engine::App&)> add;  // the plugin and those it names
  // Systems of helper plugins that the row also adds do not belong here; they have rows of their
  // own.
  std::vector<std::string> own;           // the plugin's update systems
  // Pairs of earlier and later system. Either name may come from a helper plugin, as with
  // handle_close_request before update_scrollbars in the hud row. Systems without a pair between
  // them, directly or through others, are not checked against each other: control leaves
  // act_on_arrival and print_trace_frame free.
  std::vector<std::pair<std::string, std::string>> before;
};

// A row must add every plugin whose systems its pairs name. That is why hud brings the ui kit,
// windows brings the ui kit and hud, and scenarios brings actors and terrain. A system without a
// pair, such as animate_water_uv, is checked for presence only. Add a new system to its plugin's
// row here and to the total in the test of all modules.
const std::vector<PluginCase>& plugin_cases() {
  static const std::vector<PluginCase> cases{
      {"net",
       [](engine::App& a) { a.add_plugins(app::NetPlugin{}); },
       {"net_pump", "net_keepalive"},
       {{"net_pump", "net_keepalive"}}},
      {"control",
       [](engine::App& a) { a.add_plugins(ControlPlugin{}); },
       {"keyboard_shortcuts", "move_and_camera", "act_on_arrival", "print_trace_frame"},
       {{"keyboard_shortcuts", "move_and_camera"}, {"move_and_camera", "act_on_arrival"},
        {"move_and_camera", "print_trace_frame"}}},
      {"actors",
       [](engine::App& a) { a.add_plugins(ActorsPlugin{}); },
       {"sync_actor_visuals", "build_animation_graphs", "attach_gear", "apply_model_tints", "play_actor_animations",
        "update_plates", "update_target_rings", "flash_hit_actors", "update_effects", "fade_effects", "play_music",
        "play_sfx"},
       {{"sync_actor_visuals", "build_animation_graphs"}, {"build_animation_graphs", "attach_gear"},
        {"attach_gear", "apply_model_tints"}, {"apply_model_tints", "play_actor_animations"},
        {"play_actor_animations", "update_plates"}, {"sync_actor_visuals", "update_target_rings"},
        {"apply_model_tints", "flash_hit_actors"}, {"update_effects", "fade_effects"}}},
      {"terrain",
       [](engine::App& a) { a.add_plugins(TerrainPlugin{}); },
       {"update_veil_walls", "generate_mipmaps", "animate_water_uv", "follow_camera_sky"},
       {{"update_veil_walls", "generate_mipmaps"}, {"generate_mipmaps", "follow_camera_sky"}}},
      {"ui kit",
       [](engine::App& a) { a.add_plugins(ui::UiKitPlugin{}); },
       {"update_scrollbars", "update_chat_jump", "drag_windows", "update_widget_variants", "animate_widget_press",
        "update_widget_glow", "update_cursor_icon", "show_disabled_tips", "update_row_hover", "blink_carets",
        "animate_pending_dots", "animate_window_fade", "animate_slide_in", "update_large_screen", "apply_typography"},
       {{"update_scrollbars", "update_chat_jump"}, {"update_chat_jump", "drag_windows"},
        {"drag_windows", "animate_window_fade"}, {"update_widget_variants", "animate_widget_press"},
        {"animate_widget_press", "update_widget_glow"}, {"update_widget_glow", "update_cursor_icon"},
        {"update_cursor_icon", "show_disabled_tips"}, {"show_disabled_tips", "update_row_hover"},
        {"update_row_hover", "blink_carets"}, {"blink_carets", "animate_pending_dots"},
        {"animate_pending_dots", "animate_window_fade"}, {"update_large_screen", "apply_typography"}}},
      {"hud",
       [](engine::App& a) { a.add_plugins(ui::UiKitPlugin{}, hud::HudPlugin{}); },
       {"submit_chat_line", "track_pointer_over_ui", "on_minimap_click", "drag_hotbar_slot", "region_banner",
        "update_hud", "flag_signature_change", "update_hotbar_slots", "update_stamina_bar", "update_swing_bar",
        "update_sit_chip", "update_target_frame", "handle_close_request", "await_logout_answer", "update_world_map",
        "update_minimap"},
       {{"submit_chat_line", "track_pointer_over_ui"}, {"track_pointer_over_ui", "region_banner"},
        {"region_banner", "update_hud"}, {"update_hud", "flag_signature_change"},
        {"update_hud", "update_hotbar_slots"}, {"update_hud", "update_stamina_bar"},
        {"update_hud", "update_swing_bar"}, {"update_hud", "update_sit_chip"}, {"update_hud", "update_target_frame"},
        {"track_pointer_over_ui", "handle_close_request"}, {"handle_close_request", "update_scrollbars"},
        {"update_world_map", "animate_window_fade"}, {"update_world_map", "update_minimap"},
        {"update_hud", "animate_slide_in"}}},
      {"inventory",
       [](engine::App& a) { a.add_plugins(inventory::InventoryPlugin{}); },
       {"inventory_system"},
       {}},
      {"windows",
       [](engine::App& a) { a.add_plugins(ui::UiKitPlugin{}, hud::HudPlugin{}, ui::WindowsPlugin{}); },
       {"login_form_typing", "dispatch_ui_actions", "windows_system"},
       {{"login_form_typing", "submit_chat_line"}, {"submit_chat_line", "dispatch_ui_actions"},
        {"on_minimap_click", "dispatch_ui_actions"}, {"dispatch_ui_actions", "track_pointer_over_ui"},
        {"dispatch_ui_actions", "drag_hotbar_slot"}, {"update_chat_jump", "windows_system"},
        {"update_hud", "windows_system"}, {"windows_system", "drag_windows"},
        {"windows_system", "update_widget_variants"}, {"windows_system", "update_large_screen"},
        {"windows_system", "await_logout_answer"}, {"windows_system", "update_world_map"}}},
      {"scenarios",
       [](engine::App& a) { a.add_plugins(ActorsPlugin{}, TerrainPlugin{}, ScenariosPlugin{}); },
       {"run_login_tour_scenario", "run_ui_tour", "run_inv_tour", "run_move_tour", "run_hero_tour",
        "inject_hero_flags", "run_map_tour", "run_beauty_scenario", "hotbar_tour"},
       {{"run_login_tour_scenario", "run_ui_tour"}, {"run_login_tour_scenario", "run_inv_tour"},
        {"run_login_tour_scenario", "run_move_tour"}, {"run_login_tour_scenario", "run_hero_tour"},
        {"run_login_tour_scenario", "run_map_tour"}, {"run_login_tour_scenario", "run_beauty_scenario"},
        {"run_login_tour_scenario", "hotbar_tour"}, {"run_beauty_scenario", "follow_camera_sky"},
        {"inject_hero_flags", "play_actor_animations"}, {"generate_mipmaps", "run_login_tour_scenario"}}},
  };
  // The table is static, so the reference stays valid for the whole run and the rows are built
  // once, on first use.
  return cases;
}

// Checks each row in isolation, so a plugin that quietly relies on a module its row does not add
// shows up here, even though the app with all modules would hide it.
TEST(ModulePlugins, EachPluginKeepsItsInnerOrder) {
  for (const PluginCase& c : plugin_cases()) {
    SCOPED_TRACE(c.name);
    // A fresh app for each row, so systems from an earlier row can neither satisfy the counts nor
    // double them.
    engine::App app;
    // The sets are configured before any plugin is added, as in the other tests here.
    sets::configure_client_sets(app);
    c.add(app);
    const auto order = bare_order(app, engine::Update);
    // Exactly one: 0 means the plugin did not register the system, 2 that it was registered twice.
    for (const auto& name : c.own) EXPECT_EQ(std::count(order.begin(), order.end(), name), 1) << name;
    expect_before(order, c.before);
  }
}

// The sets run in their fixed order whatever order the plugins come in: a
// system of a later set never runs before one of an earlier set.
TEST(ModulePlugins, TheSetsOrderTheModulesWhateverTheirOrderOfAdding) {
  // Both lists hold the same nine plugins in different orders; the net plugin, for instance, comes
  // first in one and last in the other. Only the sets and the explicit constraints can then
  // explain an order that holds in both runs.
  auto add_all = [](engine::App& app, bool reversed) {
    sets::configure_client_sets(app);
    if (reversed) {
      app.add_plugins(ScenariosPlugin{}, inventory::InventoryPlugin{}, ui::WindowsPlugin{}, hud::HudPlugin{},
                      ui::UiKitPlugin{}, TerrainPlugin{}, ActorsPlugin{}, ControlPlugin{}, app::NetPlugin{});
    } else {
      app.add_plugins(app::NetPlugin{}, ui::WindowsPlugin{}, hud::HudPlugin{}, ControlPlugin{}, ActorsPlugin{},
                      TerrainPlugin{}, ui::UiKitPlugin{}, inventory::InventoryPlugin{}, ScenariosPlugin{});
    }
  };
  // One member of each set, in the sets' order.
  const std::vector<std::string> stages{"net_pump",         "track_pointer_over_ui", "act_on_arrival",
                                        "update_plates",    "flag_signature_change", "inventory_system",
                                        "windows_system",   "animate_window_fade",   "generate_mipmaps",
                                        "run_hero_tour",    "follow_camera_sky",     "net_keepalive"};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "in order");
    engine::App app;
    add_all(app, reversed);
    const auto order = bare_order(app, engine::Update);
    // The sum of the systems in the table above: 2 net, 4 control, 12 actors, 4 terrain, 15 ui
    // kit, 16 hud, 1 inventory, 3 windows and 9 scenarios make 66. A system added or removed
    // changes this number, and a mismatch points to a system the table does not list.
    EXPECT_EQ(order.size(), 66u);
    // Comparing neighbours is enough, since the order carries over: 12 stages give 11 pairs, the
    // first being net_pump before track_pointer_over_ui. Starting at 1 keeps i - 1 in range.
    for (std::size_t i = 1; i < stages.size(); ++i) expect_before(order, {{stages[i - 1], stages[i]}});
    // Stronger than the pairs above, which compare only the chosen members: here no other system
    // of any module may run ahead of net_pump.
    EXPECT_EQ(order.front(), "net_pump");
    // Likewise, nothing may run after net_keepalive, although net_pump from the same plugin opens
    // the update.
    EXPECT_EQ(order.back(), "net_keepalive");
  }
}

// A plugin that names a system of a module that is not there is refused when
// the schedule is built, rather than losing the order in silence.
TEST(ModulePlugins, AnOrderAgainstAMissingModuleIsAnError) {
  engine::App app;
  sets::configure_client_sets(app);
  // Added without the ui kit and hud plugins that its row in the table brings along, so systems it
  // orders itself against, such as update_hud and drag_windows, do not exist.
  app.add_plugins(ui::WindowsPlugin{});
  // The error comes from building the schedule, not from adding the plugin. Plugins can therefore
  // be added in any order, as a module named by one may still follow later. The cast discards the
  // returned order, which does not matter here.
  EXPECT_THROW((void)app.system_order(engine::Update), engine::ScheduleBuildError);
}

}  // namespace
}  // namespace tw::client
