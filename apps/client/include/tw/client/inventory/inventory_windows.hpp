#pragma once
// The window bodies of the inventory and the dialogs, which the window
// framework calls each time it builds the open window, and the small
// inventory widgets it adds to the window footer. Every body reads the game
// state afresh and only creates nodes; every effect of its buttons goes
// through their UiAction.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/commands.hpp"

namespace tw::client::inventory {

using ui::WindowBuilder;

// The lines the player prepares for the own sell shop: item id, count, price each.
using ShopPlanLines = std::vector<std::tuple<protocol::ItemId, std::uint32_t, std::uint32_t>>;

void build_inventory_window(WindowBuilder& b, const GameState& gs);
void build_destroy_confirm(WindowBuilder& b, const GameState& gs, protocol::ItemId item, std::uint32_t count);
void build_npc_dialog(WindowBuilder& b, const GameState& gs, EntityId npc, protocol::NpcRole role,
                      const protocol::NpcOffer& offer);
void build_trade_window(WindowBuilder& b, const GameState& gs);
void build_buy_shop_window(WindowBuilder& b, const GameState& gs, EntityId buyer, std::string_view title,
                           const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>& lines);
void build_workshop_window(WindowBuilder& b, const GameState& gs, EntityId crafter, std::string_view title,
                           const std::vector<std::pair<std::string, std::uint32_t>>& lines);
void build_open_shop_window(WindowBuilder& b, const GameState& gs, const ShopPlanLines& plan);
void build_friends_window(WindowBuilder& b, const GameState& gs);
void build_unfriend_confirm(WindowBuilder& b, std::string_view name);
void build_help_window(WindowBuilder& b);

// The title of the hotbar editor's skills list.
std::string build_skills_list();

// Footer widgets of the inventory window.
void spawn_load_meter(engine::ChildSpawner& parent, const ui::InventoryFigures& figures);
void spawn_scroll_count(engine::ChildSpawner& parent, const ui::SkinTextures& skin, const ui::UiImages& images,
                        std::uint32_t count);
void spawn_trash_slot(engine::ChildSpawner& parent, const ui::SkinTextures& skin, const ui::UiImages& images);

// The load word of a load ratio and whether it is heavy.
struct LoadWord {
  std::string_view word;  // empty when none
  bool heavy = false;
};
LoadWord load_word(float ratio);
// load ÷ max(capacity, 1) as a percentage, rounded half away from zero.
std::uint32_t load_percent(std::uint32_t load, std::uint32_t capacity);

}  // namespace tw::client::inventory
