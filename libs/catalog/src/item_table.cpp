// Builds the item table from its rule. The order of the steps below is the
// order of the records, which the fingerprint binds.
#include <array>
#include <string>
#include <vector>

#include "round_u32.hpp"
#include "table_builds.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"

namespace tw::catalog {
namespace {

// Indexed by Tier. The same multipliers scale weapon power and armour defence.
constexpr std::array<float, 3> TIER_MUL{8.0f, 17.6f, 28.8f};
constexpr std::array<float, 6> WEAPON_KIND_MUL{1.0f, 1.0f, 0.85f, 1.05f, 1.3f, 1.0f};
constexpr std::array<float, 3> ARMOUR_WEIGHT_MUL{1.0f, 0.75f, 0.5f};
// Indexed by the four armour slots Head, Body, Legs, Feet.
constexpr std::array<Slot, 4> ARMOUR_SLOTS{Slot::Head, Slot::Body, Slot::Legs, Slot::Feet};
// Indexed by position in ARMOUR_SLOTS, not by the value of Slot, which also has Neck and Ring.
constexpr std::array<float, 4> ARMOUR_SLOT_MUL{0.45f, 1.0f, 0.7f, 0.35f};
// Worn and Iron only.
constexpr std::array<std::uint32_t, 2> PRICE_FACTOR{1, 8};
// This array and the two jewel arrays below hold Worn and Iron only, so indexing them with Steel
// would read past the end.
constexpr std::array<std::uint32_t, 2> SHIELD_DEFENCE{7, 15};
constexpr std::array<std::uint32_t, 2> NECKLACE_MDEF{6, 13};
constexpr std::array<std::uint32_t, 2> RING_MDEF{4, 8};
// Written out by WeaponKind instead of computed. The figures agree with 28.8 times the kind
// multiplier to the nearest whole number: 28.8 * 0.85 = 24.48 is held as 24, and 28.8 * 1.3 =
// 37.44 as 37.
constexpr std::array<std::uint32_t, 6> STEEL_WEAPON_POWER{29, 29, 24, 30, 37, 29};
// Piece names by weight (Heavy, Light, Robe) and slot (Head, Body, Legs, Feet).
constexpr std::array<std::array<std::string_view, 4>, 3> ARMOUR_PIECE_NAMES{{
    {"Helm", "Breastplate", "Greaves", "Sabatons"},
    {"Cap", "Jerkin", "Leggings", "Boots"},
    {"Hood", "Robe", "Trousers", "Sandals"},
}};
// Weight of the Body piece by ArmourWeight. The other three pieces weigh half of it: 80, 45 and
// 25.
constexpr std::array<std::uint32_t, 3> ARMOUR_BODY_WEIGHT{160, 90, 50};

std::uint32_t weapon_power(Tier tier, WeaponKind kind) {
  const float x = WEAPON_KIND_MUL[index(kind)] * TIER_MUL[index(tier)];
  return detail::round_to_u32(x);
}

// The factors are multiplied left to right in floats, and regrouping them could change the last
// bit before rounding. The smallest product of the present tables is 0.5 * 8 * 0.35 = 1.4, so the
// floor of 1 matters only if a multiplier is lowered.
std::uint32_t armour_defence(Tier tier, ArmourWeight weight, std::size_t slot_index) {
  const float x = ARMOUR_WEIGHT_MUL[index(weight)] * TIER_MUL[index(tier)] * ARMOUR_SLOT_MUL[slot_index];
  const std::uint32_t d = detail::round_to_u32(x);
  return d < 1 ? 1 : d;
}

std::uint32_t weapon_weight(WeaponKind kind) {
  switch (kind) {
    case WeaponKind::Sword:
    case WeaponKind::Blunt:
    case WeaponKind::Dagger: return 120;
    default: return 180;
  }
}

std::string joined(std::string_view a, std::string_view b) {
  std::string s(a);
  s += ' ';
  s += b;
  return s;
}

// Appends one tier's full set in a fixed order: weapons, shield, armour by weight and then slot,
// necklace, ring. Call it only with Worn or Iron, because the price, shield and jewel arrays have
// no third entry. Prices scale with f, so a weapon costs 120 in Worn and 960 in Iron.
void add_tier_gear(std::vector<ItemDef>& items, Tier tier) {
  const std::size_t ti = index(tier);
  const std::string_view t_name = display_name(tier);
  const std::string t_word(id_word(tier));
  const std::uint32_t f = PRICE_FACTOR[ti];
  const bool grocer = tier == Tier::Worn;

  for (WeaponKind kind : all_values<WeaponKind>()) {
    ItemDef def = make_item(weapon_item_id(tier, kind), joined(t_name, display_name(kind)),
                            item_kind::Weapon{kind, weapon_power(tier, kind)}, tier, weapon_weight(kind), 120 * f);
    def.in_grocer = grocer;
    items.push_back(std::move(def));
  }

  {
    ItemDef def = make_item(t_word + "_shield", joined(t_name, "Shield"), item_kind::Shield{SHIELD_DEFENCE[ti]}, tier,
                            150, 100 * f);
    def.in_grocer = grocer;
    items.push_back(std::move(def));
  }

  for (ArmourWeight weight : all_values<ArmourWeight>()) {
    const std::uint32_t body_weight = ARMOUR_BODY_WEIGHT[index(weight)];
    for (std::size_t si = 0; si < ARMOUR_SLOTS.size(); ++si) {
      const Slot slot = ARMOUR_SLOTS[si];
      const bool body = slot == Slot::Body;
      // A Body piece takes the full weight and 100 * f; the others take half of both. A heavy Worn
      // Body piece weighs 160 and costs 100, while its Head piece weighs 80 and costs 50.
      ItemDef def = make_item(armour_item_id(tier, weight, slot), joined(t_name, ARMOUR_PIECE_NAMES[index(weight)][si]),
                              item_kind::Armour{slot, weight, armour_defence(tier, weight, si)}, tier,
                              body ? body_weight : body_weight / 2, (body ? 100 : 50) * f);
      def.in_grocer = grocer;
      items.push_back(std::move(def));
    }
  }

  // Jewels are pushed without touching in_grocer, so they keep the false set by make_item even in
  // the Worn tier.
  items.push_back(make_item(t_word + "_necklace", joined(t_name, "Necklace"),
                            item_kind::Jewel{Slot::Neck, NECKLACE_MDEF[ti]}, tier, 10, 150 * f));
  items.push_back(make_item(t_word + "_ring", joined(t_name, "Ring"), item_kind::Jewel{Slot::Ring, RING_MDEF[ti]}, tier,
                            5, 120 * f));
}

// Linear scan that returns the first match, or null. The pointer refers into the vector, so while
// the table is still growing it is good only until the next push_back.
const ItemDef* find_in(const std::vector<ItemDef>& items, std::string_view id) {
  for (const ItemDef& def : items) {
    if (std::string_view(def.id) == id) return &def;
  }
  return nullptr;
}

bool ends_with_bone(std::string_view id) {
  constexpr std::string_view suffix = "_bone";
  // The length test has to come first: for an id shorter than the suffix the subtraction would
  // wrap around and substr would throw.
  return id.size() >= suffix.size() && id.substr(id.size() - suffix.size()) == suffix;
}

// Runs the whole rule once and returns the finished records. The steps depend on each other:
// recipe scrolls look up their result among the items already pushed, so gear, materials and
// components must be in place before them. Moving a step also moves records and thereby changes
// the fingerprint.
std::vector<ItemDef> build_item_table() {
  detail::table_builds().items.fetch_add(1);
  // The recipe scrolls below read the recipe table; it never reads this one.
  const std::span<const RecipeDef> recipes = all_recipes();

  std::vector<ItemDef> items;
  items.reserve(120);

  add_tier_gear(items, Tier::Worn);
  add_tier_gear(items, Tier::Iron);

  // Steel has weapons only, at a flat price of 2400, and takes its power from the written array.
  // These records stay out of the grocer.
  for (WeaponKind kind : all_values<WeaponKind>()) {
    items.push_back(make_item(weapon_item_id(Tier::Steel, kind), joined(display_name(Tier::Steel), display_name(kind)),
                              item_kind::Weapon{kind, STEEL_WEAPON_POWER[index(kind)]}, Tier::Steel,
                              weapon_weight(kind), 2400));
  }

  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> MATERIALS{{
      {"animal_bone", "Animal Bone"},
      {"rough_hide", "Rough Hide"},
      {"iron_ore", "Iron Ore"},
      {"coal", "Coal"},
      {"thread", "Thread"},
  }};
  // Each material is followed directly by its pack, so the records alternate: animal_bone,
  // animal_bone_pack, rough_hide, rough_hide_pack and so on.
  for (const auto& [id, name] : MATERIALS) {
    items.push_back(make_item(std::string(id), std::string(name), item_kind::Material{}, std::nullopt, 8, 10));
    items.push_back(
        make_item(pack_item_id(id), std::string(name) + " Pack", item_kind::Material{}, std::nullopt, 70, 110));
  }

  items.push_back(make_item("crystal_worn", "Worn Crystal", item_kind::Crystal{}, Tier::Worn, 2, 30));
  items.push_back(make_item("crystal_iron", "Iron Crystal", item_kind::Crystal{}, Tier::Iron, 2, 60));
  items.push_back(make_item("crystal_steel", "Steel Crystal", item_kind::Crystal{}, Tier::Steel, 2, 90));

  constexpr std::array<std::pair<std::string_view, std::string_view>, 11> IRON_COMPONENTS{{
      {"iron_sword_blade", "Iron Sword Blade"},
      {"iron_mace_head", "Iron Mace Head"},
      {"iron_dagger_blade", "Iron Dagger Blade"},
      {"iron_spear_head", "Iron Spear Head"},
      {"iron_greatsword_blade", "Iron Greatsword Blade"},
      {"iron_staff_core", "Iron Staff Core"},
      {"iron_shield_boss", "Iron Shield Boss"},
      {"heavy_plate_rivets", "Heavy Plate Rivets"},
      {"light_leather_straps", "Light Leather Straps"},
      {"robe_silk_lining", "Silk Lining"},
      {"jewel_setting", "Jewel Setting"},
  }};
  for (const auto& [id, name] : IRON_COMPONENTS) {
    items.push_back(make_item(std::string(id), std::string(name), item_kind::Component{}, Tier::Iron, 20, 250));
  }
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> STEEL_COMPONENTS{{
      {"steel_sword_blade", "Steel Sword Blade"},
      {"steel_mace_head", "Steel Mace Head"},
      {"steel_dagger_blade", "Steel Dagger Blade"},
      {"steel_spear_head", "Steel Spear Head"},
      {"steel_greatsword_blade", "Steel Greatsword Blade"},
      {"steel_staff_core", "Steel Staff Core"},
  }};
  for (const auto& [id, name] : STEEL_COMPONENTS) {
    items.push_back(make_item(std::string(id), std::string(name), item_kind::Component{}, Tier::Steel, 20, 600));
  }

  for (const RecipeDef& recipe : recipes) {
    // Only recipes learned from an item get a scroll; they keep the order of the recipe table.
    if (!recipe.learned_from_item) continue;
    const ItemDef* result = find_in(items, recipe.result);
    // The name is copied before push_back can reallocate items and invalidate result. A result
    // that is not among the items so far falls back to its raw id, so the scroll still gets a
    // name.
    std::string result_name = result != nullptr ? result->name : recipe.result;
    // The test is on the recipe's id, not its result. It keeps a bone recipe's scroll
    // distinguishable by name from that of another recipe with the same result.
    if (ends_with_bone(recipe.id)) result_name += " (Bone and Hide)";
    items.push_back(
        make_item("recipe_" + recipe.id, "Recipe: " + result_name, item_kind::Recipe{recipe.id}, std::nullopt, 1, 400));
  }

  struct PotionRow {
    std::string_view id;
    std::string_view name;
    std::uint32_t hp;
    std::uint32_t mp;
    std::uint32_t price;
  };
  constexpr std::array<PotionRow, 3> POTIONS{{
      {"healing_potion", "Healing Potion", 80, 0, 25},
      {"greater_healing_potion", "Greater Healing Potion", 220, 0, 90},
      {"mana_potion", "Mana Potion", 0, 60, 40},
  }};
  for (const PotionRow& p : POTIONS) {
    ItemDef def =
        make_item(std::string(p.id), std::string(p.name), item_kind::Potion{p.hp, p.mp}, std::nullopt, 5, p.price);
    // Every potion is sold by the grocer, unlike the other items outside the Worn gear.
    def.in_grocer = true;
    items.push_back(std::move(def));
  }

  for (Tier tier : all_values<Tier>()) {
    // Prices grow linearly with the tier: weapon scrolls cost 600, 1200 and 1800, armour scrolls
    // 300, 600 and 900.
    const std::uint32_t step = index(tier) + 1u;
    const std::string t_word(id_word(tier));
    const std::string t_name(display_name(tier));
    items.push_back(make_item("enchant_weapon_" + t_word, "Scroll: Enchant Weapon (" + t_name + ")",
                              item_kind::EnchantScroll{true, tier}, tier, 1, 600 * step));
    items.push_back(make_item("enchant_armour_" + t_word, "Scroll: Enchant Armour (" + t_name + ")",
                              item_kind::EnchantScroll{false, tier}, tier, 1, 300 * step));
  }
  return items;
}

// The table is never changed after it is built, so spans and record pointers taken from it stay
// valid until static destruction at program exit. If the build throws, the next call tries again.
const std::vector<ItemDef>& item_table() {
  // Built by the first caller; others wait until it is published.
  static const std::vector<ItemDef> table = build_item_table();
  return table;
}

}  // namespace

std::span<const ItemDef> all_items() { return item_table(); }

const ItemDef* item_def(std::string_view id) { return find_in(item_table(), id); }

}  // namespace tw::catalog
