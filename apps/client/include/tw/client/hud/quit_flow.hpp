#pragma once
// Leaving the world is never immediate: a close request or the menu's quit
// first opens a confirmation that tells what happens to the body left
// behind, and a quit from the world tells the server first and ends the
// program at its answer or one second later. Off the world a quit ends the
// program at once.
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::client::hud {

inline constexpr std::string_view LOG_TARGET_MENU = "tw_client::ui::menu";
inline constexpr double LOGOUT_WAIT_S = 1.0;
// A hit this recent puts the "in combat" line under the confirmation.
inline constexpr double COMBAT_WARNING_S = 10.0;

// The quit itself (`request_quit`) is declared with the window bodies in
// hud_windows.hpp, for the button dispatcher.

// Whether the pending quit may end the program now, and the reason for the log.
struct QuitAnswer {
  bool end = false;
  std::string_view reason;
};
QuitAnswer logout_answer(const GameState& gs, bool connected);

// A close request of the window, or a stop signal from outside it: in the
// world the first request asks and a second quits; a stop signal quits at
// once (telling the server first); off the world the program ends now.
void handle_close_request(engine::EventReader<engine::WindowCloseRequested> requests, engine::ResMut<GameState> gs,
                          engine::Res<ServerConnection> connection, engine::EventWriter<engine::AppExit> exit,
                          engine::Local<bool> signalled);
void await_logout_answer(engine::Res<GameState> gs, engine::Res<ServerConnection> connection,
                         engine::EventWriter<engine::AppExit> exit, engine::Local<bool> ended);

}  // namespace tw::client::hud
