/*
 * Assembles the client app, runs it to its exit and turns that exit into an AppEnd.
 */
#include "tw/client/app/client_app.hpp"
#include "tw/client/app/startup.hpp"
#include "tw/client/core/stop_signals.hpp"
#include "tw/engine/window/window_plugin.hpp"

namespace tw::client {

AppEnd run_application(StartupValues values, ClientResources resources) {
  engine::App app;
  assemble_client_app(app, std::move(values), std::move(resources));
  report_display_loss();
  AppEnd end = app_end_of(app.run());
  // The message sits in the app's world, so it is copied out before app is destroyed.
  if (const auto* failed = app.world().get_resource<engine::WindowOpenFailed>()) end.window_failure = failed->message;
  return end;
}

}  // namespace tw::client
