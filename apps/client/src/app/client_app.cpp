#include "tw/client/app/client_app.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/effects.hpp"
#include "tw/client/actors/plates.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/app/game_log_layer.hpp"
#include "tw/client/app/input_probe_setup.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/app/stage_system.hpp"
#include "tw/client/app/startup_scene.hpp"
#include "tw/client/control/act_on_arrival.hpp"
#include "tw/client/control/control_resources.hpp"
#include "tw/client/control/keyboard_shortcuts.hpp"
#include "tw/client/control/move_and_camera.hpp"
#include "tw/client/control/trace_frame.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/chat_line.hpp"
#include "tw/client/hud/hotbar_drag.hpp"
#include "tw/client/hud/hotbar_slots.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/hud/hud_setup.hpp"
#include "tw/client/hud/hud_update.hpp"
#include "tw/client/hud/map_image_store.hpp"
#include "tw/client/hud/minimap.hpp"
#include "tw/client/hud/quit_flow.hpp"
#include "tw/client/hud/region_banner.hpp"
#include "tw/client/hud/unit_frames.hpp"
#include "tw/client/hud/world_map.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/beauty_capture.hpp"
#include "tw/client/scenario/hero_move_tours.hpp"
#include "tw/client/scenario/hotbar_tour.hpp"
#include "tw/client/scenario/inv_tour.hpp"
#include "tw/client/scenario/layout_probe.hpp"
#include "tw/client/scenario/login_tour.hpp"
#include "tw/client/scenario/map_tour.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/scenario/ui_tour.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/client/screens/login_connect.hpp"
#include "tw/client/screens/login_typing.hpp"
#include "tw/client/screens/tour_services.hpp"
#include "tw/client/screens/windows_system.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/ui/ui_gl.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {

engine::DefaultPlugins client_plugins(const StartupValues& values, const AppSetup& setup) {
  engine::DefaultPlugins plugins;
  // The engine's own console layer would print unscrubbed.
  plugins.log.stderr_output = false;
  plugins.log.custom_layer = make_client_log_layer;
  plugins.window.headless = setup.headless;
  plugins.window.title = std::string(WINDOW_TITLE);
  plugins.window.width = values.window_width;
  plugins.window.height = values.window_height;
  plugins.window.scale_factor_override.reset();
  // Scripted runs present at once, so their fixed steps are not paced by the display.
  plugins.window.present_mode = values.scenario ? engine::PresentMode::AutoNoVsync : engine::PresentMode::AutoVsync;
  // Scripted runs only take pictures: a window-less video driver is fine there.
  plugins.window.allow_offscreen = values.scenario.has_value();
  return plugins;
}

namespace {

using engine::chain;
using engine::sys;

// The item tooltip panel stands above the HUD beside the window root; the
// inventory fills it.
void spawn_item_tooltip(engine::Commands commands) { inventory::spawn_inv_tooltip(commands); }

void add_startup_chain(engine::App& app) {
  app.add_systems(engine::Startup, chain(sys<load_model_catalog>, sys<spawn_startup_scene>, sys<build_world_scenery>,
                                         sys<setup_actor_assets>, sys<hud::setup_hud>, sys<hud::draw_map_icons>,
                                         sys<load_music>, sys<load_sfx>));
  app.add_systems(engine::Startup,
                  sys<spawn_item_tooltip>.after(sys<hud::setup_hud>).before(sys<hud::draw_map_icons>));
}

// Every frame, strictly in this order: the server's messages first, typing
// on the login and hero screens just before the chat line, typed chat and
// clicked buttons before keys, the pointer's place before the
// control systems, the keep-alive last.
void add_update_chain(engine::App& app) {
  app.add_systems(
      engine::Update,
      chain(sys<app::net_pump>, sys<ui::login_form_typing>, sys<hud::submit_chat_line>, sys<ui::dispatch_ui_actions>,
            sys<hud::track_pointer_over_ui>, sys<keyboard_shortcuts>, sys<move_and_camera>, sys<act_on_arrival>,
            sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>, sys<apply_model_tints>,
            sys<play_actor_animations>, sys<update_plates>, sys<hud::update_hud>, sys<hud::flag_signature_change>,
            sys<ui::windows_system>, sys<update_veil_walls>, sys<generate_mipmaps>, sys<run_login_tour_scenario>,
            sys<app::net_keepalive>));
}

void add_further_systems(engine::App& app) {
  const auto U = engine::Update;
  app.add_systems(U, sys<print_trace_frame>.after(sys<move_and_camera>));
  app.add_systems(U, sys<hud::update_hotbar_slots>.after(sys<hud::update_hud>));
  app.add_systems(U, sys<hud::drag_hotbar_slot>.after(sys<ui::dispatch_ui_actions>));
  app.add_systems(U, sys<follow_camera_sky>.after(sys<move_and_camera>));
  app.add_systems(U, sys<animate_water_uv>);
  app.add_systems(U, sys<hud::update_stamina_bar>.after(sys<hud::update_hud>));
  app.add_systems(U, sys<hud::update_swing_bar>.after(sys<hud::update_hud>));
  app.add_systems(U, sys<update_target_rings>.after(sys<sync_actor_visuals>));
  app.add_systems(U, sys<flash_hit_actors>.after(sys<apply_model_tints>));
  app.insert_resource(FxCache{});
  app.add_systems(U, chain(sys<update_effects>, sys<fade_effects>).after(sys<app::net_pump>));
  app.add_systems(U, sys<hud::region_banner>.before(sys<hud::update_hud>));
  app.add_systems(U, sys<ui::animate_slide_in>.after(sys<hud::update_hud>));
  app.add_systems(U, sys<hud::update_sit_chip>.after(sys<hud::update_hud>));
  app.add_systems(U, sys<hud::update_target_frame>.after(sys<hud::update_hud>));
  app.init_resource<ui::TypeStep>();
  app.add_systems(U, chain(sys<ui::update_large_screen>, sys<ui::apply_typography>)
                         .after(sys<hud::update_hud>)
                         .after(sys<ui::windows_system>));
  app.add_systems(U, chain(sys<hud::handle_close_request>, sys<ui::update_scrollbars>, sys<ui::update_chat_jump>)
                         .after(sys<hud::track_pointer_over_ui>)
                         .before(sys<ui::windows_system>));
  app.add_systems(U, sys<hud::await_logout_answer>.after(sys<ui::windows_system>));
  app.add_systems(U, ui::window_drag_system_config().before(sys<ui::animate_window_fade>));
  app.add_systems(U, chain(sys<ui::update_widget_variants>, sys<ui::animate_widget_press>, sys<ui::update_widget_glow>,
                           sys<ui::update_cursor_icon>, sys<ui::show_disabled_tips>, sys<ui::update_row_hover>,
                           sys<ui::blink_carets>, sys<ui::animate_pending_dots>, sys<ui::animate_window_fade>)
                         .after(sys<ui::windows_system>));
  app.add_systems(U, sys<hud::update_world_map>.after(sys<ui::windows_system>).before(sys<ui::animate_window_fade>));
  app.add_systems(U, sys<hud::on_minimap_click>.before(sys<ui::dispatch_ui_actions>));
  app.add_systems(U, sys<hud::update_minimap>.after(sys<hud::update_world_map>));
  app.add_systems(U, sys<play_music>.after(sys<app::net_pump>));
  app.add_systems(U, sys<play_sfx>.after(sys<app::net_pump>).after(sys<ui::dispatch_ui_actions>));
  app.add_systems(U, sys<inventory::inventory_system>.after(sys<hud::track_pointer_over_ui>).before(sys<ui::windows_system>));
  app.add_systems(U, sys<run_ui_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(U, sys<run_inv_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(U, sys<run_move_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(U, sys<run_hero_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(U, sys<inject_hero_flags>.after(sys<app::net_pump>).before(sys<play_actor_animations>));
  app.add_systems(U, sys<run_map_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(U, sys<run_beauty_scenario>.after(sys<run_login_tour_scenario>).before(sys<follow_camera_sky>));
  app.add_systems(U, sys<hotbar_tour>.after(sys<run_login_tour_scenario>));

  // The interface layout works out which nodes show, so the interface is hidden before it (and so before the
  // visibility of the 3D scene too).
  app.add_systems(engine::PostUpdate, sys<hide_ui_for_beauty>.before(engine::sets::UiLayout));
  app.add_systems(engine::PostUpdate, sys<hotbar_tour_probe>.after(engine::sets::UiLayout));
}

}  // namespace

ui::LoginForm login_form_of(const StartupValues& values) {
  ui::LoginForm form = ui::default_login_form();
  form.texts[ui::FIELD_SERVER] = values.server;
  form.texts[ui::FIELD_ACCOUNT] = values.account;
  form.texts[ui::FIELD_PASSWORD] = values.password.value_or("");
  form.texts[ui::FIELD_HERO_NAME] = values.character.value_or("");
  return form;
}

ScenarioState scenario_state_of(const StartupValues& values) {
  ScenarioState s;
  s.shots = tw::utf8_of(values.shots);
  s.character = values.character;
  s.create = values.create;
  s.scenario = values.scenario;
  s.auto_login = values.auto_login;
  s.hold_login = values.scenario_ui;
  s.hold_enter = values.scenario_ui;
  return s;
}

void assemble_client_app(engine::App& application, StartupValues values, ClientResources resources,
                         const AppSetup& setup) {
  // Scripted runs render into an image of the asked size.
  if (values.scenario) {
    application.insert_resource(CaptureTarget{std::nullopt, values.window_width, values.window_height});
  }
  application.insert_resource(AssetDir{resources.assets_folder});
  application.insert_resource(std::move(resources.palette));

  engine::DefaultPlugins plugins = client_plugins(values, setup);
  plugins.assets.root = resources.assets_folder;
  plugins.audio.force_silent = setup.headless;
  application.add_plugins(std::move(plugins));
  // The interface is drawn by the engine's UI layer, which the default group leaves out.
  application.add_plugins(engine::ui::UiPlugin{}, engine::ui::UiRenderPlugin{});
  // The interface's faces under their fixed ids.
  if (auto* fonts = application.world().get_resource_unmarked<engine::ui::FontSet>()) ui::load_ui_fonts(*fonts);

  setup_input_probe(application);

  // Far models skip pose evaluation: between the transition step and the evaluation.
  application.add_systems(
      engine::PostUpdate,
      sys<actor_update_rate>.after(engine::sets::AnimationTransitions).before(engine::sets::Animation));

  application.insert_resource(ModelCache{});
  application.insert_resource(engine::ClearColor{CLEAR_COLOR});
  application.insert_resource(WorldHandle{values.world});
  application.insert_resource(
      make_game_state(std::move(resources.ignore), std::move(resources.hotbar), std::move(resources.audio)));
  application.insert_resource(ServerConnection{});
  const bool scripted = values.scenario.has_value();
  const float music_volume = values.music_volume;
  application.insert_resource(login_form_of(values));
  application.insert_resource(scenario_state_of(values));
  application.insert_resource(HeroInject{});
  // The lines of an own shop being prepared.
  application.init_resource<ui::ShopPlan>();
  // The login's connect under way, if any.
  application.init_resource<ui::LoginConnect>();
  application.insert_resource(CameraRig{});
  application.insert_resource(ChatFocus{});
  application.insert_resource(OverUi{});
  application.insert_resource(OverUiOrChat{});
  // Where windows stand and which one is dragged.
  application.init_resource<ui::WindowPlaces>();
  application.insert_resource(OverMap{});
  // The inventory's pointer state.
  application.init_resource<inventory::InvPointer>();
  // The window fade of the window framework.
  application.init_resource<ui::WindowFade>();
  MusicPlayer music;
  music.volume = music_volume;
  application.insert_resource(std::move(music));
  application.insert_resource(SfxBank{{}, scripted});

  add_startup_chain(application);
  add_update_chain(application);
  add_further_systems(application);
  application.add_systems(engine::Last, sys<app::log_stage>);
}

AppEnd app_end_of(engine::AppExit exit) {
  if (exit.is_success()) return AppEnd{};
  return AppEnd{false, static_cast<std::int32_t>(exit.code), std::nullopt};
}

}  // namespace tw::client
