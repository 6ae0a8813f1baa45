/*
 * Ends the program on a close request or a stop signal, logging out first while the hero is in the
 * world and connected. handle_close_request chooses between asking and quitting, request_quit
 * sends the Logout and sets gs.logout_deadline, and await_logout_answer then polls logout_answer
 * until the program may end. That deadline ties them together: once it is set, a logout is under
 * way and further requests change nothing.
 */
#include "tw/client/hud/quit_flow.hpp"

#include <fmt/format.h>

#include "tw/client/core/game_log.hpp"
#include "tw/client/core/stop_signals.hpp"
#include "tw/client/hud/hud_windows.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::client::ui {

void request_quit(GameState& gs, const ServerConnection& connection, engine::EventWriter<engine::AppExit>& exit) {
  using hud::LOG_TARGET_MENU;
  using hud::LOGOUT_WAIT_S;
  // A set deadline means the Logout has gone out, so a repeated request neither sends it twice nor
  // pushes the deadline back.
  if (gs.logout_deadline) return;
  if (connection.connected) {
    tw::log::info(LOG_TARGET_MENU,
                  fmt::format("quit: Logout sent; ending at the server's answer or in {} s", LOGOUT_WAIT_S));
    send_c2s(connection, protocol::c2s::Logout{});
    gs.logout_deadline = gs.clock + LOGOUT_WAIT_S;
    gs.open_window.reset();
    gs.dirty = true;
    return;
  }
  tw::log::info(LOG_TARGET_MENU, "quit: not connected; ending now");
  exit.send(engine::AppExit::success());
}

}  // namespace tw::client::ui

namespace tw::client::hud {

QuitAnswer logout_answer(const GameState& gs, bool connected) {
  // Leaving the world and losing the connection both count as the answer, and they win over an
  // expired deadline.
  if (gs.phase != GamePhase::World || !connected) return {true, "the server answered"};
  // Without a deadline the fallback 0.0 would end the wait at once, so the caller checks that one
  // is set.
  if (gs.clock >= gs.logout_deadline.value_or(0.0)) return {true, "no answer in time"};
  return {};
}

void handle_close_request(engine::EventReader<engine::WindowCloseRequested> requests, engine::ResMut<GameState> gs,
                          engine::Res<ServerConnection> connection, engine::EventWriter<engine::AppExit> exit,
                          engine::Local<bool> signalled) {
  // The confirmation was dismissed: the next close request asks again.
  if (gs->close_requested && !(gs->open_window && std::holds_alternative<open_window::Leave>(*gs->open_window))) {
    gs.write().close_requested = false;
  }
  if (const int signal = stop_signal_received(); signal != 0 && !*signalled) {
    *signalled = true;
    // A stop signal is a close request from outside the window that cannot
    // wait for an answer: the quit goes ahead without asking.
    write_log_line("LOG", fmt::format("{} received: quitting", stop_signal_name(signal)));
    if (gs->phase == GamePhase::World) {
      ui::request_quit(gs.write(), *connection, exit);
    } else {
      exit.send(engine::AppExit::success());
    }
    // Close requests of the same frame are dropped, as the quit is already decided.
    requests.clear();
    return;
  }
  // Count before clear() empties the reader. Two requests in one frame act in turn: the first
  // opens the confirmation, the second quits.
  const std::size_t count = requests.len();
  requests.clear();
  for (std::size_t i = 0; i < count; ++i) {
    if (gs->phase != GamePhase::World) {
      tw::log::info(LOG_TARGET_MENU, "quit: close request off the world; ending now");
      exit.send(engine::AppExit::success());
      continue;
    }
    GameState& state = gs.write();
    if (state.close_requested || state.logout_deadline) {
      // A second close request while the confirmation is open quits.
      ui::request_quit(state, *connection, exit);
    } else {
      state.close_requested = true;
      state.open_window = open_window::Leave{LeaveKind::Quit};
      state.dirty = true;
    }
  }
}

void await_logout_answer(engine::Res<GameState> gs, engine::Res<ServerConnection> connection,
                         engine::EventWriter<engine::AppExit> exit, engine::Local<bool> ended) {
  // ended lasts between frames, so the exit event is sent once although the deadline stays set.
  if (!gs->logout_deadline || *ended) return;
  const QuitAnswer answer = logout_answer(*gs, connection->connected);
  if (!answer.end) return;
  tw::log::info(LOG_TARGET_MENU, fmt::format("quit: ending ({})", answer.reason));
  // The deadline stays set while the program ends.
  *ended = true;
  exit.send(engine::AppExit::success());
}

}  // namespace tw::client::hud
