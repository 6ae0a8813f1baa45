#include "tw/client/app/client_app.hpp"
#include "tw/client/app/startup.hpp"

namespace tw::client {

AppEnd run_application(StartupValues values, ClientResources resources) {
  engine::App app;
  assemble_client_app(app, std::move(values), std::move(resources));
  return app_end_of(app.run());
}

}  // namespace tw::client
