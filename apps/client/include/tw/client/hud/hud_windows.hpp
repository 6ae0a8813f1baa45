#pragma once
// The window bodies of the HUD code that the window contents call: the
// in-game menu, the log-out or quit confirmation and the world map's header;
// and the quit that the dispatcher asks for.
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client::ui {

void build_menu_window(WindowBuilder& b);
void build_leave_dialog(WindowBuilder& b, const GameState& gs, LeaveKind kind);
void build_world_map_header(WindowBuilder& b, const GameState& gs);

// Logs out and ends the program once the server answers (or at once when not connected).
void request_quit(GameState& gs, const ServerConnection& connection, engine::EventWriter<engine::AppExit>& exit);

}  // namespace tw::client::ui
