#include "tw/client/app/close_request.hpp"

#include <fmt/format.h>

#include "tw/client/core/game_log.hpp"
#include "tw/client/core/stop_signals.hpp"

namespace tw::client::app {

void handle_close_request(engine::EventReader<engine::WindowCloseRequested> requests,
                          engine::EventWriter<engine::AppExit> exit) {
  if (const int signal = stop_signal_received(); signal != 0) {
    // A stop signal is a close request from outside the window; the run ends after this frame.
    write_log_line("LOG",
                   fmt::format("{} received: closing as the window's close button does", stop_signal_name(signal)));
    exit.send(engine::AppExit::success());
    return;
  }
  if (requests.is_empty()) return;
  requests.clear();
  // The in-game menu with its quit confirmation does not exist yet: until it
  // does, closing the window ends the game at once, so a player is never stuck.
  exit.send(engine::AppExit::success());
}

}  // namespace tw::client::app
