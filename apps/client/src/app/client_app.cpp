#include "tw/client/app/client_app.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "tw/client/app/actor_schedule.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/app/close_request.hpp"
#include "tw/client/app/game_log_layer.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/app/queue_systems.hpp"
#include "tw/client/app/stage_system.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/client/app/ui_kit.hpp"
#include "tw/engine/color/color.hpp"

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
  return plugins;
}

void assemble_client_app(engine::App& application, StartupValues values, ClientResources resources,
                         const AppSetup& setup) {
  using engine::chain;
  using engine::sys;

  application.insert_resource(AssetDir{resources.assets_folder});
  application.insert_resource(std::move(resources.palette));
  engine::DefaultPlugins plugins = client_plugins(values, setup);
  plugins.assets.root = resources.assets_folder;
  plugins.audio.force_silent = setup.headless;
  application.add_plugins(std::move(plugins));

  application.insert_resource(engine::ClearColor{CLEAR_COLOR});
  application.insert_resource(WorldHandle{values.world});
  application.insert_resource(
      make_game_state(std::move(resources.ignore), std::move(resources.hotbar), std::move(resources.audio)));
  application.insert_resource(ServerConnection{});
  const bool values_scenario = values.scenario.has_value();
  const float music_volume = values.music_volume;
  // The login values, kept for the login form.
  application.insert_resource(std::move(values));

  // The server's messages of a frame are applied before any other update
  // system runs; the keep-alive closes the chain.
  application.add_systems(engine::Update, chain(sys<app::net_pump>, sys<app::net_keepalive>));
  application.add_systems(engine::Update, sys<app::exit_on_close_request>.after(sys<app::net_pump>));
  // What the handlers of this frame's messages recorded is carried out after
  // the pump, in the same frame.
  application.add_systems(engine::Update, sys<app::retire_ignore_file>.after(sys<app::net_pump>));
  application.add_systems(engine::Last, sys<app::log_stage>);

  // --- Models and static scenery -------------------------------------------
  // Start-up: the model catalog first; the start-up scene (camera, sky dome)
  // belongs between the two; the scenery build comes before the actor assets.
  // Update: the veil walls and mip levels belong after the window systems in
  // the main chain; the sky follows the camera after the camera control; the
  // water scrolls unordered.
  application.insert_resource(ModelCache{});
  application.add_systems(engine::Startup, chain(sys<load_model_catalog>, sys<build_world_scenery>));
  application.add_systems(engine::Update, chain(sys<update_veil_walls>, sys<generate_mipmaps>)
                                              .after(sys<app::net_pump>)
                                              .before(sys<app::net_keepalive>));
  application.add_systems(engine::Update, sys<follow_camera_sky>);
  application.add_systems(engine::Update, sys<animate_water_uv>);
  // ---- Actors, effects and sound (models, animation, gear, rings, plates,
  // effects, sound cues, music): resources and systems in one block.
  add_actor_systems(application, ActorSetup{values_scenario, music_volume});
  // ---- The interface kit: resources, faces and systems (their places in
  // the full update chain are listed in tw/client/app/ui_kit.hpp's callers). ----
  ui::add_ui_kit(application);
}

AppEnd app_end_of(engine::AppExit exit) {
  if (exit.is_success()) return AppEnd{};
  return AppEnd{false, static_cast<std::int32_t>(exit.code)};
}

}  // namespace tw::client
