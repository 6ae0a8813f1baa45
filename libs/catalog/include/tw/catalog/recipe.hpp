#pragma once
// The recipe table: every crafting recipe, built once on first use and
// read-only afterwards, plus the crafting rules shared with the server.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/catalog/enums.hpp"

namespace tw::catalog {

struct RecipeDef {
  std::string id;
  std::string result;
  std::uint32_t result_count = 1;
  std::vector<std::pair<std::string, std::uint32_t>> inputs;
  std::uint32_t level = 0;
  bool learned_from_item = false;
  std::uint32_t mp = 0;
  std::uint32_t mastery = 0;
  float seconds = 0.0f;
  friend bool operator==(const RecipeDef&, const RecipeDef&) = default;
};

template <class V>
void fields(const RecipeDef& r, V&& v) {
  v("id", r.id);
  v("result", r.result);
  v("result_count", r.result_count);
  v("inputs", r.inputs);
  v("level", r.level);
  v("learned_from_item", r.learned_from_item);
  v("mp", r.mp);
  v("mastery", r.mastery);
  v("seconds", r.seconds);
}

// The whole table in table order. The first call builds it.
std::span<const RecipeDef> all_recipes();

// The record whose id equals `id` byte for byte, or null.
const RecipeDef* recipe_def(std::string_view id);

// The recipe for one piece of gear of a tier. Worn gear ignores the component.
RecipeDef make_gear_recipe(std::string_view item_id, Tier tier, std::string_view first_material,
                           std::string_view second_material, std::uint32_t batch, std::string_view component);

// Highest recipe level of the table (1 for an empty table).
std::uint32_t max_recipe_level();

// a + 2 >= min(b, max_recipe_level()), without wrapping.
bool within_two_of_cap(std::uint32_t a, std::uint32_t b);

// Chances in percent of Basic, Uncommon, Rare, Epic, Legendary.
std::array<float, 5> quality_shares(std::uint32_t mastery);

// Quality of a crafted item for a roll on the same percent scale.
Quality roll_quality(std::uint32_t mastery, float roll);

}  // namespace tw::catalog
