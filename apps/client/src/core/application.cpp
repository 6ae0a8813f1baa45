#include "tw/client/core/startup.hpp"

namespace tw::client {

// The engine application is assembled here from the start-up values and the
// client's resources. Until the engine exists there is nothing to run, and
// the client ends cleanly after start-up.
AppEnd run_application(StartupValues values, ClientResources resources) {
  (void)values;
  (void)resources;
  return AppEnd{};
}

}  // namespace tw::client
