// Builds the recipe table from its rule. It names items with the item
// table's id functions but never reads the item table itself, so building
// the item table (which reads this one) cannot wait on itself.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "table_builds.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"

namespace tw::catalog {
namespace {

// The order here is the order of the table's first five recipes, and recipe order feeds the
// catalog fingerprint.
constexpr std::array<std::string_view, 5> MATERIALS{"animal_bone", "rough_hide", "iron_ore", "coal", "thread"};

// What one family of gear is made from. The views point at string literals, so they stay valid for
// the whole run.
struct GearParams {
  std::string_view first;
  std::string_view second;
  // Scales the counts in make_gear_recipe. With 2, a Worn piece takes 8 of the first material and
  // 4 of the second.
  std::uint32_t batch;
  // Also handed over for Worn pieces, where make_gear_recipe leaves it out.
  std::string_view iron_component;
  std::string_view steel_component;  // empty: no Steel piece is made
};

// By weapon kind in declaration order.
constexpr std::array<GearParams, 6> WEAPON_PARAMS{{
    {"iron_ore", "coal", 2, "iron_sword_blade", "steel_sword_blade"},
    {"iron_ore", "coal", 2, "iron_mace_head", "steel_mace_head"},
    {"iron_ore", "rough_hide", 2, "iron_dagger_blade", "steel_dagger_blade"},
    {"iron_ore", "coal", 3, "iron_spear_head", "steel_spear_head"},
    {"iron_ore", "coal", 3, "iron_greatsword_blade", "steel_greatsword_blade"},
    {"thread", "animal_bone", 3, "iron_staff_core", "steel_staff_core"},
}};
constexpr GearParams SHIELD_PARAMS{"iron_ore", "rough_hide", 2, "iron_shield_boss", ""};
// By armour weight; the batch is 3 for Body and 1 for the other slots.
constexpr std::array<GearParams, 3> ARMOUR_PARAMS{{
    {"iron_ore", "coal", 1, "heavy_plate_rivets", ""},
    {"rough_hide", "thread", 1, "light_leather_straps", ""},
    {"thread", "rough_hide", 1, "robe_silk_lining", ""},
}};
constexpr GearParams NECKLACE_PARAMS{"animal_bone", "thread", 1, "jewel_setting", ""};
constexpr GearParams RING_PARAMS{"iron_ore", "animal_bone", 1, "jewel_setting", ""};
// Listed by hand because all_values<Slot>() would bring in the weapon, off-hand and jewel slots
// too.
constexpr std::array<Slot, 4> ARMOUR_SLOTS{Slot::Head, Slot::Body, Slot::Legs, Slot::Feet};

// The batch is a separate argument because armour sets it by slot instead of taking p.batch.
RecipeDef gear(std::string id, Tier tier, const GearParams& p, std::uint32_t batch) {
  const std::string_view component = tier == Tier::Steel ? p.steel_component : p.iron_component;
  return make_gear_recipe(id, tier, p.first, p.second, batch, component);
}

// Appends 21 recipes for Worn or Iron (6 weapons, 1 shield, 12 armour pieces, 2 jewels) and 6 for
// Steel.
void add_tier_gear(std::vector<RecipeDef>& out, Tier tier) {
  const std::string t_word(id_word(tier));
  for (WeaponKind kind : all_values<WeaponKind>()) {
    // Rows are found by position, so a reordered WeaponKind would give weapons each other's
    // ingredients and still compile.
    const GearParams& p = WEAPON_PARAMS[index(kind)];
    out.push_back(gear(weapon_item_id(tier, kind), tier, p, p.batch));
  }
  if (tier == Tier::Steel) return;  // no Steel shields, armour or jewels
  out.push_back(gear(t_word + "_shield", tier, SHIELD_PARAMS, SHIELD_PARAMS.batch));
  for (ArmourWeight weight : all_values<ArmourWeight>()) {
    for (Slot slot : ARMOUR_SLOTS) {
      // A Worn heavy body therefore takes 12 iron_ore and 6 coal, the other heavy pieces 4 and 2.
      out.push_back(
          gear(armour_item_id(tier, weight, slot), tier, ARMOUR_PARAMS[index(weight)], slot == Slot::Body ? 3u : 1u));
    }
  }
  out.push_back(gear(t_word + "_necklace", tier, NECKLACE_PARAMS, NECKLACE_PARAMS.batch));
  out.push_back(gear(t_word + "_ring", tier, RING_PARAMS, RING_PARAMS.batch));
}

std::vector<RecipeDef> build_recipe_table() {
  detail::table_builds().recipes.fetch_add(1);
  std::vector<RecipeDef> out;
  // 5 packs, 21 Worn, 21 Iron, 6 Steel, 6 bone recipes and 2 scrolls. A wrong number would only
  // cost a reallocation.
  out.reserve(61);

  for (std::string_view material : MATERIALS) {
    RecipeDef r;
    r.id = pack_item_id(material);
    r.result = r.id;
    r.result_count = 1;
    // Ten loose units go into one pack: 10 coal make 1 coal_pack.
    r.inputs = {{std::string(material), 10}};
    r.level = 1;
    r.learned_from_item = false;
    r.mp = 2;
    r.mastery = 0;
    r.seconds = 1.5f;
    out.push_back(std::move(r));
  }

  add_tier_gear(out, Tier::Worn);
  add_tier_gear(out, Tier::Iron);
  add_tier_gear(out, Tier::Steel);

  for (WeaponKind kind : all_values<WeaponKind>()) {
    const std::string worn = weapon_item_id(Tier::Worn, kind);
    RecipeDef r;
    // The plain Worn recipe already uses the bare weapon id. The suffix keeps this second way to
    // the same result reachable, since recipe_def returns the first match.
    r.id = worn + "_bone";
    r.result = worn;
    r.result_count = 1;
    r.inputs = {{"animal_bone", 3}, {"rough_hide", 2}};
    r.level = 1;
    r.learned_from_item = true;
    r.mp = 10;
    r.mastery = 1;
    r.seconds = 3.0f;
    out.push_back(std::move(r));
  }

  struct ScrollRow {
    std::string_view id;
    std::uint32_t crystals;
  };
  constexpr std::array<ScrollRow, 2> SCROLLS{{{"enchant_weapon_worn", 12}, {"enchant_armour_worn", 6}}};
  for (const ScrollRow& s : SCROLLS) {
    RecipeDef r;
    r.id = std::string(s.id);
    r.result = r.id;
    r.result_count = 1;
    r.inputs = {{"crystal_worn", s.crystals}, {"thread", 4}};
    r.level = 4;
    r.learned_from_item = false;
    r.mp = 20;
    r.mastery = 1;
    r.seconds = 4.0f;
    out.push_back(std::move(r));
  }
  return out;
}

// The table is const and built once, so pointers and spans into it hold until the process exits.
const std::vector<RecipeDef>& recipe_table() {
  // Built by the first caller; others wait until it is published.
  static const std::vector<RecipeDef> table = build_recipe_table();
  return table;
}

}  // namespace

// Worn gear uses loose materials. Iron and Steel gear use packs, a component and crystals of the
// tier below.
RecipeDef make_gear_recipe(std::string_view item_id, Tier tier, std::string_view first_material,
                           std::string_view second_material, std::uint32_t batch, std::string_view component) {
  RecipeDef r;
  r.id = std::string(item_id);
  r.result = r.id;
  r.result_count = 1;
  r.seconds = 3.0f;
  switch (tier) {
    case Tier::Worn:
      r.inputs = {{std::string(first_material), 4 * batch}, {std::string(second_material), 2 * batch}};
      r.level = 2;
      r.learned_from_item = false;
      r.mp = 10;
      r.mastery = 1;
      break;
    case Tier::Iron:
    case Tier::Steel:
      // An Iron piece with batch 2 takes 1 component, 2 packs of the first material, 1 pack of the
      // second whatever the batch, and 6 crystal_worn.
      r.inputs = {{std::string(component), 1},
                  {pack_item_id(first_material), batch},
                  {pack_item_id(second_material), 1},
                  {tier == Tier::Iron ? "crystal_worn" : "crystal_iron", 3 * batch}};
      r.level = tier == Tier::Iron ? 3 : 4;
      r.learned_from_item = true;
      r.mp = tier == Tier::Iron ? 20 : 30;
      r.mastery = tier == Tier::Iron ? 2 : 3;
      break;
  }
  return r;
}

std::span<const RecipeDef> all_recipes() { return recipe_table(); }

// Scans in table order for an exact match and gives null for an unknown id.
const RecipeDef* recipe_def(std::string_view id) {
  for (const RecipeDef& r : recipe_table()) {
    if (std::string_view(r.id) == id) return &r;
  }
  return nullptr;
}

// With the present rows this is 4, from the Steel weapons and the scrolls.
std::uint32_t max_recipe_level() {
  const std::vector<RecipeDef>& table = recipe_table();
  if (table.empty()) return 1;
  std::uint32_t best = 0;
  for (const RecipeDef& r : table) best = std::max(best, r.level);
  return best;
}

bool within_two_of_cap(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t cap = std::min(b, max_recipe_level());
  // The sum is made in 64 bits, as 4294967295 + 2 would wrap to 1 in 32. With b = 20 the cap is 4,
  // so a = 2 passes and a = 1 fails.
  return std::uint64_t{a} + 2 >= cap;
}

}  // namespace tw::catalog
