// Stand-ins for the window bodies of the HUD and the inventory code until
// those land: each builds nothing. The real builders are declared in
// tw/client/hud/hud_windows.hpp and tw/client/inventory/inventory_windows.hpp;
// they are declared again here because this folder lies below those two in
// the client's layers. A stand-in whose signature drifts from its header
// leaves the callers' symbol undefined, so the link catches it.
// Whoever builds one of these removes its stand-in from this file (and the
// file with the last one).
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/protocol/records.hpp"

namespace tw::client {
struct ServerConnection;
}

namespace tw::client::ui {

// ---- HUD, chat and maps -------------------------------------------------
void build_menu_window(WindowBuilder& b);
void build_leave_dialog(WindowBuilder& b, const GameState& gs, LeaveKind kind);
void build_world_map_header(WindowBuilder& b, const GameState& gs);

void build_menu_window(WindowBuilder&) {}
void build_leave_dialog(WindowBuilder&, const GameState&, LeaveKind) {}
void build_world_map_header(WindowBuilder&, const GameState&) {}

// Until the quit flow exists the program ends at once, as a quit without a
// connection does.
void request_quit(GameState& gs, const ServerConnection& connection, engine::EventWriter<engine::AppExit>& exit);
void request_quit(GameState&, const ServerConnection&, engine::EventWriter<engine::AppExit>& exit) {
  exit.send(engine::AppExit::success());
}

}  // namespace tw::client::ui
