#include "tw/client/app/client_app.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actors_plugin.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/app/game_log_layer.hpp"
#include "tw/client/app/input_probe_setup.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/app/stage_system.hpp"
#include "tw/client/app/startup_scene.hpp"
#include "tw/client/control/control_plugin.hpp"
#include "tw/client/control/control_resources.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/core/client_sets.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hud_plugin.hpp"
#include "tw/client/hud/hud_setup.hpp"
#include "tw/client/hud/map_image_store.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/client/inventory/inventory_plugin.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/scenario/scenarios_plugin.hpp"
#include "tw/client/screens/login_connect.hpp"
#include "tw/client/screens/windows_plugin.hpp"
#include "tw/client/terrain/terrain_plugin.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/ui_kit_plugin.hpp"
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

// Every frame, in the order of the client's sets: the server's messages
// first, typed chat and clicked buttons before keys, the pointer's place
// before the control systems, the keep-alive last. Each module's plugin
// orders its own systems inside the sets.
void add_module_plugins(engine::App& app) {
  sets::configure_client_sets(app);
  app.add_plugins(app::NetPlugin{}, ui::WindowsPlugin{}, hud::HudPlugin{}, ControlPlugin{}, ActorsPlugin{},
                  TerrainPlugin{}, ui::UiKitPlugin{}, inventory::InventoryPlugin{}, ScenariosPlugin{});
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

  if (values.input_probe) application.add_plugins(InputProbePlugin{});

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
  add_module_plugins(application);
  application.add_systems(engine::Last, sys<app::log_stage>);
}

AppEnd app_end_of(engine::AppExit exit) {
  if (exit.is_success()) return AppEnd{};
  return AppEnd{false, static_cast<std::int32_t>(exit.code), std::nullopt};
}

}  // namespace tw::client
