#include "tw/client/app/close_request.hpp"

namespace tw::client::app {

void handle_close_request(engine::EventReader<engine::WindowCloseRequested> requests,
                          engine::EventWriter<engine::AppExit> exit) {
  if (requests.is_empty()) return;
  requests.clear();
  // The in-game menu with its quit confirmation does not exist yet: until it
  // does, closing the window ends the game at once, so a player is never stuck.
  exit.send(engine::AppExit::success());
}

}  // namespace tw::client::app
