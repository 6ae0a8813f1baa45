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
#include "tw/engine/ecs/commands.hpp"
#include "tw/protocol/records.hpp"

namespace tw::client::ui {

// ---- HUD, chat and maps -------------------------------------------------
void build_menu_window(WindowBuilder& b);
void build_leave_dialog(WindowBuilder& b, const GameState& gs, LeaveKind kind);
void build_world_map_header(WindowBuilder& b, const GameState& gs);

void build_menu_window(WindowBuilder&) {}
void build_leave_dialog(WindowBuilder&, const GameState&, LeaveKind) {}
void build_world_map_header(WindowBuilder&, const GameState&) {}

// ---- Inventory and NPC dialogs ------------------------------------------
void build_inventory_window(WindowBuilder& b, const GameState& gs);
void build_npc_dialog(WindowBuilder& b, const GameState& gs, EntityId npc, protocol::NpcRole role,
                      const protocol::NpcOffer& offer);
void build_trade_window(WindowBuilder& b, const GameState& gs);
void build_friends_window(WindowBuilder& b, const GameState& gs);
void build_help_window(WindowBuilder& b);
void build_unfriend_confirm(WindowBuilder& b, std::string_view friend_name);
void build_destroy_confirm(WindowBuilder& b, const GameState& gs, protocol::ItemId item, std::uint32_t count);
void build_buy_shop_window(WindowBuilder& b, const GameState& gs, EntityId owner, std::string_view owner_name,
                           const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>& lines);
void build_workshop_window(WindowBuilder& b, const GameState& gs, EntityId owner, std::string_view owner_name,
                           const std::vector<std::pair<std::string, std::uint32_t>>& lines);
void build_open_shop_window(WindowBuilder& b, const GameState& gs, const std::vector<ShopPlanLine>& lines);
std::string build_skills_list();
void spawn_load_meter(engine::ChildSpawner& parent, const InventoryFigures& figures);
void spawn_scroll_count(engine::ChildSpawner& parent, const SkinTextures& skin, const UiImages& images,
                        std::uint32_t escape_scrolls);
void spawn_trash_slot(engine::ChildSpawner& parent, const SkinTextures& skin, const UiImages& images);

void build_inventory_window(WindowBuilder&, const GameState&) {}
void build_npc_dialog(WindowBuilder&, const GameState&, EntityId, protocol::NpcRole, const protocol::NpcOffer&) {}
void build_trade_window(WindowBuilder&, const GameState&) {}
void build_friends_window(WindowBuilder&, const GameState&) {}
void build_help_window(WindowBuilder&) {}
void build_unfriend_confirm(WindowBuilder&, std::string_view) {}
void build_destroy_confirm(WindowBuilder&, const GameState&, protocol::ItemId, std::uint32_t) {}
void build_buy_shop_window(WindowBuilder&, const GameState&, EntityId, std::string_view,
                           const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>&) {}
void build_workshop_window(WindowBuilder&, const GameState&, EntityId, std::string_view,
                           const std::vector<std::pair<std::string, std::uint32_t>>&) {}
void build_open_shop_window(WindowBuilder&, const GameState&, const std::vector<ShopPlanLine>&) {}
std::string build_skills_list() { return "Skills (keys 2-0, -, =; 1 attacks)"; }
void spawn_load_meter(engine::ChildSpawner&, const InventoryFigures&) {}
void spawn_scroll_count(engine::ChildSpawner&, const SkinTextures&, const UiImages&, std::uint32_t) {}
void spawn_trash_slot(engine::ChildSpawner&, const SkinTextures&, const UiImages&) {}

}  // namespace tw::client::ui
