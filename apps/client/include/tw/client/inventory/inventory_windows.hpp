#pragma once
// The window bodies and small footer builders of the inventory and dialog
// code that the window framework and the window contents call, and the
// inventory's pointer state that the scrollbars consult. Every body reads
// the game state afresh and only creates nodes; every effect of its buttons
// goes through their UiAction.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/inventory/inventory_cells.hpp"
#include "tw/client/inventory/item_tooltip.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/math/vec2.hpp"
#include "tw/protocol/records.hpp"

namespace tw::client::ui {

// The inventory's pointer state, kept for the whole run: the tooltip shown,
// the cell under the pointer, the press, the last click, the selection and
// the tooltip's last place.
struct InventoryUiState {
  std::vector<inventory::ItemTooltip> tooltips;
  std::optional<inventory::InvCell> tooltip_cell;
  std::optional<inventory::InvCell> hover_cell;
  std::optional<engine::Entity> hover_entity;
  std::optional<inventory::InvCell> press_cell;
  engine::Vec2 press_at{0.0f, 0.0f};
  std::optional<inventory::InvCell> click_cell;
  double click_time = 0.0;
  std::optional<inventory::InvCell> selected_cell;
  std::optional<engine::Entity> selected_entity;
  double hover_since = 0.0;
  engine::Vec2 placement_max{0.0f, 0.0f};
  std::uint8_t placement_side = 0;
  bool tooltip_shown = false;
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

namespace tw::client::inventory {

using ui::WindowBuilder;

// The load word of a load ratio and whether it is heavy.
struct LoadWord {
  std::string_view word;  // empty when none
  bool heavy = false;
};
LoadWord load_word(float ratio);
// load ÷ max(capacity, 1) as a percentage, rounded half away from zero.
std::uint32_t load_percent(std::uint32_t load, std::uint32_t capacity);

}  // namespace tw::client::inventory
