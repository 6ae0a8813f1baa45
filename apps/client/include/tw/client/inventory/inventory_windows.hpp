#pragma once
// The window bodies and small footer builders of the inventory and dialog
// code that the window framework and the window contents call, and the
// inventory's pointer state that the scrollbars consult.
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

// The inventory's pointer state; the inventory code adds its cell fields.
struct InventoryUiState {
  // The pointer is over an inventory area that takes the mouse wheel itself.
  bool tooltip_scrolls = false;
};

void build_inventory_window(WindowBuilder& b, const GameState& gs);
void build_npc_dialog(WindowBuilder& b, const GameState& gs, EntityId npc, protocol::NpcRole role,
                      const protocol::NpcOffer& offer);
void build_trade_window(WindowBuilder& b, const GameState& gs);
void build_friends_window(WindowBuilder& b, const GameState& gs);
void build_help_window(WindowBuilder& b);
void build_unfriend_confirm(WindowBuilder& b, std::string_view friend_name);
void build_destroy_confirm(WindowBuilder& b, const GameState& gs, protocol::ItemId item, std::uint32_t count);
// lines: item id, count wanted, price each.
void build_buy_shop_window(WindowBuilder& b, const GameState& gs, EntityId owner, std::string_view owner_name,
                           const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>& lines);
// lines: recipe id, fee.
void build_workshop_window(WindowBuilder& b, const GameState& gs, EntityId owner, std::string_view owner_name,
                           const std::vector<std::pair<std::string, std::uint32_t>>& lines);
void build_open_shop_window(WindowBuilder& b, const GameState& gs, const std::vector<ShopPlanLine>& lines);

// The Skills window title with the hotbar key labels.
std::string build_skills_list();

// The footer pieces of the inventory window.
void spawn_load_meter(engine::ChildSpawner& parent, const InventoryFigures& figures);
void spawn_scroll_count(engine::ChildSpawner& parent, const SkinTextures& skin, const UiImages& images,
                        std::uint32_t escape_scrolls);
void spawn_trash_slot(engine::ChildSpawner& parent, const SkinTextures& skin, const UiImages& images);

}  // namespace tw::client::ui
