#pragma once
// What the craft window computes from the game state: the recipe level
// from the number of crafts, how many of an item the backpack holds, and
// what a recipe still lacks.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/client/game/game_state.hpp"

namespace tw::client::ui {

// floor(√(crafts ÷ 5)) + 1, in single precision.
std::uint32_t recipe_level(std::uint32_t crafts);
// The counts of every backpack stack of that item id added up.
std::uint64_t held_count(const GameState& gs, std::string_view item_id);
// The catalog's name, or the id itself when the catalog lacks it.
std::string item_display_name(std::string_view item_id);
// "{} more {}" for every input the backpack lacks, in input order.
std::vector<std::string> missing_materials(const std::vector<std::pair<std::string, std::uint32_t>>& inputs,
                                           const GameState& gs);

}  // namespace tw::client::ui
