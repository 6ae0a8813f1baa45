#include "tw/client/app/client_app.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "tw/client/app/app_resources.hpp"
#include "tw/client/app/close_request.hpp"
#include "tw/client/app/game_log_layer.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/app/stage_system.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/ui/ui_kit.hpp"
#include "tw/engine/color/color.hpp"

namespace tw::client {

engine::DefaultPlugins client_plugins(const StartupValues& values, const AppSetup& setup) {
  engine::DefaultPlugins plugins;
  plugins.log.custom_layer = make_game_log_layer;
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
  application.add_plugins(client_plugins(values, setup));

  application.insert_resource(engine::ClearColor{CLEAR_COLOR});
  application.insert_resource(WorldHandle{values.world});
  application.insert_resource(
      make_game_state(std::move(resources.ignore), std::move(resources.hotbar), std::move(resources.audio)));
  application.insert_resource(ServerConnection{});
  // The login values, kept for the login form.
  application.insert_resource(std::move(values));

  // The server's messages of a frame are applied before any other update
  // system runs; the keep-alive closes the chain.
  application.add_systems(engine::Update, chain(sys<app::net_pump>, sys<app::net_keepalive>));
  application.add_systems(engine::Update, sys<app::exit_on_close_request>.after(sys<app::net_pump>));
  application.add_systems(engine::Last, sys<app::log_stage>);

  // ---- The interface kit: resources, faces and systems (their places in
  // the full update chain are listed in tw/client/ui/ui_kit.hpp's callers). ----
  ui::add_ui_kit(application);
}

AppEnd app_end_of(engine::AppExit exit) {
  if (exit.is_success()) return AppEnd{};
  return AppEnd{false, static_cast<std::int32_t>(exit.code)};
}

}  // namespace tw::client
