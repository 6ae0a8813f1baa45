#pragma once
// The assembly of the engine application: the engine's plugins with the
// window and the game log layer, the resources of the client, and its
// systems in their schedules.
#include <string_view>

#include "tw/client/app/startup.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/default_plugins.hpp"

namespace tw::client {

inline constexpr std::string_view WINDOW_TITLE = "Tarnwick";

// How the application is made beyond the start-up values.
struct AppSetup {
  // No window and no platform calls (tests).
  bool headless = false;
};

// The engine's default plugins as the client configures them: the window
// titled "Tarnwick" at the start-up size in physical pixels (no scale-factor
// override), presented with vertical synchronisation except under a
// scenario, and the game log layer handed to the log plugin.
engine::DefaultPlugins client_plugins(const StartupValues& values, const AppSetup& setup);

// The login form and the scenario state a run starts with.
ui::LoginForm login_form_of(const StartupValues& values);
ScenarioState scenario_state_of(const StartupValues& values);

// Fills a new application: resources, plugins and schedules.
void assemble_client_app(engine::App& application, StartupValues values, ClientResources resources,
                         const AppSetup& setup = {});

// How the run ended, in the terms of the start-up code.
AppEnd app_end_of(engine::AppExit exit);

}  // namespace tw::client
