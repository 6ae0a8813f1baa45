#pragma once
// The window bodies of the HUD code that the window contents call: the
// in-game menu, the log-out or quit confirmation and the world map's header.
#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/window_records.hpp"

namespace tw::client::ui {

void build_menu_window(WindowBuilder& b);
void build_leave_dialog(WindowBuilder& b, const GameState& gs, LeaveKind kind);
void build_world_map_header(WindowBuilder& b, const GameState& gs);

}  // namespace tw::client::ui
