/*
 * Compares the built item table with a copy written out by hand, then checks the functions around
 * it. expected_items holds 120 rows in table order, and the first test walks both lists side by
 * side. The other tests cover lookup by id, links from recipe scrolls to the recipe table, counts
 * by kind, rounded powers and defences, id spelling and make_item. They all read the same
 * published table and change nothing in it, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "tw/catalog/item.hpp"
#include "tw/catalog/json_text.hpp"
#include "tw/catalog/recipe.hpp"

namespace tw::catalog {
namespace {

namespace ik = item_kind;

// The expected form of one ItemDef, field for field. The id and name are views of literals, so a
// row owns no text of its own for them.
struct ExpectedItem {
  std::string_view id;
  std::string_view name;
  // A variant that also carries the numbers of its kind, such as a weapon's power or a potion's
  // two amounts, so comparing kinds compares those as well.
  ItemKind kind;
  // Empty for materials, recipe scrolls and potions. Crystals, components and enchant scrolls do
  // have a tier.
  std::optional<Tier> tier;
  // Set by kind and not by tier: a sword weighs 120 in Worn, Iron and Steel alike. A body piece
  // weighs twice the other slots of its armour weight, and a pack weighs 70 where ten loose units
  // weigh 80.
  std::uint32_t weight;
  // False for weapons, shields, armour and jewels, true for the other kinds. It is written out
  // here even though make_item derives it, so that the rule has something to be checked against.
  bool stackable;
  // Iron gear costs 8 times its Worn counterpart, as in 120 and 960 for a sword, and Steel weapons
  // cost 20 times, 2400. A pack costs 110, a little more than ten loose units at 10 each.
  std::uint32_t price;
  // True for the Worn weapons, shield and armour and for the three potions. Worn jewels are the
  // only Worn gear without it.
  bool in_grocer;
};

// Row order matters as much as the values, because the fingerprint changes when two items trade
// places. The order is Worn, Iron and Steel gear, materials each followed by their pack, crystals,
// components, recipe scrolls, potions, then enchant scrolls. The 33 recipe scrolls match the
// recipes with learned_from_item set, in recipe table order: 21 Iron, 6 Steel and 6 bone ones. A
// new recipe of that sort therefore calls for a new row here.
const std::vector<ExpectedItem>& expected_items() {
  // A table, one row a line: kept out of the formatter.
  // clang-format off
  static const std::vector<ExpectedItem> rows{
    {"worn_sword", "Worn Sword", ik::Weapon{WeaponKind::Sword, 8}, Tier::Worn, 120, false, 120, true},
    {"worn_mace", "Worn Mace", ik::Weapon{WeaponKind::Blunt, 8}, Tier::Worn, 120, false, 120, true},
    {"worn_dagger", "Worn Dagger", ik::Weapon{WeaponKind::Dagger, 7}, Tier::Worn, 120, false, 120, true},
    {"worn_spear", "Worn Spear", ik::Weapon{WeaponKind::Polearm, 8}, Tier::Worn, 180, false, 120, true},
    {"worn_greatsword", "Worn Greatsword", ik::Weapon{WeaponKind::TwoHander, 10}, Tier::Worn, 180, false, 120, true},
    {"worn_staff", "Worn Staff", ik::Weapon{WeaponKind::Staff, 8}, Tier::Worn, 180, false, 120, true},
    {"worn_shield", "Worn Shield", ik::Shield{7}, Tier::Worn, 150, false, 100, true},
    {"worn_heavy_head", "Worn Helm", ik::Armour{Slot::Head, ArmourWeight::Heavy, 4}, Tier::Worn, 80, false, 50, true},
    {"worn_heavy_body", "Worn Breastplate", ik::Armour{Slot::Body, ArmourWeight::Heavy, 8}, Tier::Worn, 160, false, 100, true},
    {"worn_heavy_legs", "Worn Greaves", ik::Armour{Slot::Legs, ArmourWeight::Heavy, 6}, Tier::Worn, 80, false, 50, true},
    {"worn_heavy_feet", "Worn Sabatons", ik::Armour{Slot::Feet, ArmourWeight::Heavy, 3}, Tier::Worn, 80, false, 50, true},
    {"worn_light_head", "Worn Cap", ik::Armour{Slot::Head, ArmourWeight::Light, 3}, Tier::Worn, 45, false, 50, true},
    {"worn_light_body", "Worn Jerkin", ik::Armour{Slot::Body, ArmourWeight::Light, 6}, Tier::Worn, 90, false, 100, true},
    {"worn_light_legs", "Worn Leggings", ik::Armour{Slot::Legs, ArmourWeight::Light, 4}, Tier::Worn, 45, false, 50, true},
    {"worn_light_feet", "Worn Boots", ik::Armour{Slot::Feet, ArmourWeight::Light, 2}, Tier::Worn, 45, false, 50, true},
    {"worn_robe_head", "Worn Hood", ik::Armour{Slot::Head, ArmourWeight::Robe, 2}, Tier::Worn, 25, false, 50, true},
    {"worn_robe_body", "Worn Robe", ik::Armour{Slot::Body, ArmourWeight::Robe, 4}, Tier::Worn, 50, false, 100, true},
    {"worn_robe_legs", "Worn Trousers", ik::Armour{Slot::Legs, ArmourWeight::Robe, 3}, Tier::Worn, 25, false, 50, true},
    {"worn_robe_feet", "Worn Sandals", ik::Armour{Slot::Feet, ArmourWeight::Robe, 1}, Tier::Worn, 25, false, 50, true},
    {"worn_necklace", "Worn Necklace", ik::Jewel{Slot::Neck, 6}, Tier::Worn, 10, false, 150, false},
    {"worn_ring", "Worn Ring", ik::Jewel{Slot::Ring, 4}, Tier::Worn, 5, false, 120, false},
    {"iron_sword", "Iron Sword", ik::Weapon{WeaponKind::Sword, 18}, Tier::Iron, 120, false, 960, false},
    {"iron_mace", "Iron Mace", ik::Weapon{WeaponKind::Blunt, 18}, Tier::Iron, 120, false, 960, false},
    {"iron_dagger", "Iron Dagger", ik::Weapon{WeaponKind::Dagger, 15}, Tier::Iron, 120, false, 960, false},
    {"iron_spear", "Iron Spear", ik::Weapon{WeaponKind::Polearm, 18}, Tier::Iron, 180, false, 960, false},
    {"iron_greatsword", "Iron Greatsword", ik::Weapon{WeaponKind::TwoHander, 23}, Tier::Iron, 180, false, 960, false},
    {"iron_staff", "Iron Staff", ik::Weapon{WeaponKind::Staff, 18}, Tier::Iron, 180, false, 960, false},
    {"iron_shield", "Iron Shield", ik::Shield{15}, Tier::Iron, 150, false, 800, false},
    {"iron_heavy_head", "Iron Helm", ik::Armour{Slot::Head, ArmourWeight::Heavy, 8}, Tier::Iron, 80, false, 400, false},
    {"iron_heavy_body", "Iron Breastplate", ik::Armour{Slot::Body, ArmourWeight::Heavy, 18}, Tier::Iron, 160, false, 800, false},
    {"iron_heavy_legs", "Iron Greaves", ik::Armour{Slot::Legs, ArmourWeight::Heavy, 12}, Tier::Iron, 80, false, 400, false},
    {"iron_heavy_feet", "Iron Sabatons", ik::Armour{Slot::Feet, ArmourWeight::Heavy, 6}, Tier::Iron, 80, false, 400, false},
    {"iron_light_head", "Iron Cap", ik::Armour{Slot::Head, ArmourWeight::Light, 6}, Tier::Iron, 45, false, 400, false},
    {"iron_light_body", "Iron Jerkin", ik::Armour{Slot::Body, ArmourWeight::Light, 13}, Tier::Iron, 90, false, 800, false},
    {"iron_light_legs", "Iron Leggings", ik::Armour{Slot::Legs, ArmourWeight::Light, 9}, Tier::Iron, 45, false, 400, false},
    {"iron_light_feet", "Iron Boots", ik::Armour{Slot::Feet, ArmourWeight::Light, 5}, Tier::Iron, 45, false, 400, false},
    {"iron_robe_head", "Iron Hood", ik::Armour{Slot::Head, ArmourWeight::Robe, 4}, Tier::Iron, 25, false, 400, false},
    {"iron_robe_body", "Iron Robe", ik::Armour{Slot::Body, ArmourWeight::Robe, 9}, Tier::Iron, 50, false, 800, false},
    {"iron_robe_legs", "Iron Trousers", ik::Armour{Slot::Legs, ArmourWeight::Robe, 6}, Tier::Iron, 25, false, 400, false},
    {"iron_robe_feet", "Iron Sandals", ik::Armour{Slot::Feet, ArmourWeight::Robe, 3}, Tier::Iron, 25, false, 400, false},
    {"iron_necklace", "Iron Necklace", ik::Jewel{Slot::Neck, 13}, Tier::Iron, 10, false, 1200, false},
    {"iron_ring", "Iron Ring", ik::Jewel{Slot::Ring, 8}, Tier::Iron, 5, false, 960, false},
    {"steel_sword", "Steel Sword", ik::Weapon{WeaponKind::Sword, 29}, Tier::Steel, 120, false, 2400, false},
    {"steel_mace", "Steel Mace", ik::Weapon{WeaponKind::Blunt, 29}, Tier::Steel, 120, false, 2400, false},
    {"steel_dagger", "Steel Dagger", ik::Weapon{WeaponKind::Dagger, 24}, Tier::Steel, 120, false, 2400, false},
    {"steel_spear", "Steel Spear", ik::Weapon{WeaponKind::Polearm, 30}, Tier::Steel, 180, false, 2400, false},
    {"steel_greatsword", "Steel Greatsword", ik::Weapon{WeaponKind::TwoHander, 37}, Tier::Steel, 180, false, 2400, false},
    {"steel_staff", "Steel Staff", ik::Weapon{WeaponKind::Staff, 29}, Tier::Steel, 180, false, 2400, false},
    {"animal_bone", "Animal Bone", ik::Material{}, std::nullopt, 8, true, 10, false},
    {"animal_bone_pack", "Animal Bone Pack", ik::Material{}, std::nullopt, 70, true, 110, false},
    {"rough_hide", "Rough Hide", ik::Material{}, std::nullopt, 8, true, 10, false},
    {"rough_hide_pack", "Rough Hide Pack", ik::Material{}, std::nullopt, 70, true, 110, false},
    {"iron_ore", "Iron Ore", ik::Material{}, std::nullopt, 8, true, 10, false},
    {"iron_ore_pack", "Iron Ore Pack", ik::Material{}, std::nullopt, 70, true, 110, false},
    {"coal", "Coal", ik::Material{}, std::nullopt, 8, true, 10, false},
    {"coal_pack", "Coal Pack", ik::Material{}, std::nullopt, 70, true, 110, false},
    {"thread", "Thread", ik::Material{}, std::nullopt, 8, true, 10, false},
    {"thread_pack", "Thread Pack", ik::Material{}, std::nullopt, 70, true, 110, false},
    {"crystal_worn", "Worn Crystal", ik::Crystal{}, Tier::Worn, 2, true, 30, false},
    {"crystal_iron", "Iron Crystal", ik::Crystal{}, Tier::Iron, 2, true, 60, false},
    {"crystal_steel", "Steel Crystal", ik::Crystal{}, Tier::Steel, 2, true, 90, false},
    {"iron_sword_blade", "Iron Sword Blade", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"iron_mace_head", "Iron Mace Head", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"iron_dagger_blade", "Iron Dagger Blade", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"iron_spear_head", "Iron Spear Head", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"iron_greatsword_blade", "Iron Greatsword Blade", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"iron_staff_core", "Iron Staff Core", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"iron_shield_boss", "Iron Shield Boss", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"heavy_plate_rivets", "Heavy Plate Rivets", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"light_leather_straps", "Light Leather Straps", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"robe_silk_lining", "Silk Lining", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"jewel_setting", "Jewel Setting", ik::Component{}, Tier::Iron, 20, true, 250, false},
    {"steel_sword_blade", "Steel Sword Blade", ik::Component{}, Tier::Steel, 20, true, 600, false},
    {"steel_mace_head", "Steel Mace Head", ik::Component{}, Tier::Steel, 20, true, 600, false},
    {"steel_dagger_blade", "Steel Dagger Blade", ik::Component{}, Tier::Steel, 20, true, 600, false},
    {"steel_spear_head", "Steel Spear Head", ik::Component{}, Tier::Steel, 20, true, 600, false},
    {"steel_greatsword_blade", "Steel Greatsword Blade", ik::Component{}, Tier::Steel, 20, true, 600, false},
    {"steel_staff_core", "Steel Staff Core", ik::Component{}, Tier::Steel, 20, true, 600, false},
    {"recipe_iron_sword", "Recipe: Iron Sword", ik::Recipe{"iron_sword"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_mace", "Recipe: Iron Mace", ik::Recipe{"iron_mace"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_dagger", "Recipe: Iron Dagger", ik::Recipe{"iron_dagger"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_spear", "Recipe: Iron Spear", ik::Recipe{"iron_spear"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_greatsword", "Recipe: Iron Greatsword", ik::Recipe{"iron_greatsword"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_staff", "Recipe: Iron Staff", ik::Recipe{"iron_staff"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_shield", "Recipe: Iron Shield", ik::Recipe{"iron_shield"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_heavy_head", "Recipe: Iron Helm", ik::Recipe{"iron_heavy_head"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_heavy_body", "Recipe: Iron Breastplate", ik::Recipe{"iron_heavy_body"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_heavy_legs", "Recipe: Iron Greaves", ik::Recipe{"iron_heavy_legs"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_heavy_feet", "Recipe: Iron Sabatons", ik::Recipe{"iron_heavy_feet"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_light_head", "Recipe: Iron Cap", ik::Recipe{"iron_light_head"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_light_body", "Recipe: Iron Jerkin", ik::Recipe{"iron_light_body"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_light_legs", "Recipe: Iron Leggings", ik::Recipe{"iron_light_legs"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_light_feet", "Recipe: Iron Boots", ik::Recipe{"iron_light_feet"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_robe_head", "Recipe: Iron Hood", ik::Recipe{"iron_robe_head"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_robe_body", "Recipe: Iron Robe", ik::Recipe{"iron_robe_body"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_robe_legs", "Recipe: Iron Trousers", ik::Recipe{"iron_robe_legs"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_robe_feet", "Recipe: Iron Sandals", ik::Recipe{"iron_robe_feet"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_necklace", "Recipe: Iron Necklace", ik::Recipe{"iron_necklace"}, std::nullopt, 1, true, 400, false},
    {"recipe_iron_ring", "Recipe: Iron Ring", ik::Recipe{"iron_ring"}, std::nullopt, 1, true, 400, false},
    {"recipe_steel_sword", "Recipe: Steel Sword", ik::Recipe{"steel_sword"}, std::nullopt, 1, true, 400, false},
    {"recipe_steel_mace", "Recipe: Steel Mace", ik::Recipe{"steel_mace"}, std::nullopt, 1, true, 400, false},
    {"recipe_steel_dagger", "Recipe: Steel Dagger", ik::Recipe{"steel_dagger"}, std::nullopt, 1, true, 400, false},
    {"recipe_steel_spear", "Recipe: Steel Spear", ik::Recipe{"steel_spear"}, std::nullopt, 1, true, 400, false},
    {"recipe_steel_greatsword", "Recipe: Steel Greatsword", ik::Recipe{"steel_greatsword"}, std::nullopt, 1, true, 400, false},
    {"recipe_steel_staff", "Recipe: Steel Staff", ik::Recipe{"steel_staff"}, std::nullopt, 1, true, 400, false},
    {"recipe_worn_sword_bone", "Recipe: Worn Sword (Bone and Hide)", ik::Recipe{"worn_sword_bone"}, std::nullopt, 1, true, 400, false},
    {"recipe_worn_mace_bone", "Recipe: Worn Mace (Bone and Hide)", ik::Recipe{"worn_mace_bone"}, std::nullopt, 1, true, 400, false},
    {"recipe_worn_dagger_bone", "Recipe: Worn Dagger (Bone and Hide)", ik::Recipe{"worn_dagger_bone"}, std::nullopt, 1, true, 400, false},
    {"recipe_worn_spear_bone", "Recipe: Worn Spear (Bone and Hide)", ik::Recipe{"worn_spear_bone"}, std::nullopt, 1, true, 400, false},
    {"recipe_worn_greatsword_bone", "Recipe: Worn Greatsword (Bone and Hide)", ik::Recipe{"worn_greatsword_bone"}, std::nullopt, 1, true, 400, false},
    {"recipe_worn_staff_bone", "Recipe: Worn Staff (Bone and Hide)", ik::Recipe{"worn_staff_bone"}, std::nullopt, 1, true, 400, false},
    {"healing_potion", "Healing Potion", ik::Potion{80, 0}, std::nullopt, 5, true, 25, true},
    {"greater_healing_potion", "Greater Healing Potion", ik::Potion{220, 0}, std::nullopt, 5, true, 90, true},
    {"mana_potion", "Mana Potion", ik::Potion{0, 60}, std::nullopt, 5, true, 40, true},
    {"enchant_weapon_worn", "Scroll: Enchant Weapon (Worn)", ik::EnchantScroll{true, Tier::Worn}, Tier::Worn, 1, true, 600, false},
    {"enchant_armour_worn", "Scroll: Enchant Armour (Worn)", ik::EnchantScroll{false, Tier::Worn}, Tier::Worn, 1, true, 300, false},
    {"enchant_weapon_iron", "Scroll: Enchant Weapon (Iron)", ik::EnchantScroll{true, Tier::Iron}, Tier::Iron, 1, true, 1200, false},
    {"enchant_armour_iron", "Scroll: Enchant Armour (Iron)", ik::EnchantScroll{false, Tier::Iron}, Tier::Iron, 1, true, 600, false},
    {"enchant_weapon_steel", "Scroll: Enchant Weapon (Steel)", ik::EnchantScroll{true, Tier::Steel}, Tier::Steel, 1, true, 1800, false},
    {"enchant_armour_steel", "Scroll: Enchant Armour (Steel)", ik::EnchantScroll{false, Tier::Steel}, Tier::Steel, 1, true, 900, false},
  };
  // clang-format on
  return rows;
}

TEST(ItemTable, EveryRecordMatchesTheTableFieldByField) {
  const auto items = all_items();
  const auto& expected = expected_items();
  // Both sizes are asserted before the loop because it indexes items with positions taken from
  // expected. Adding an item means changing both numbers, the row list and the counts by kind
  // further down.
  ASSERT_EQ(items.size(), 120u);
  ASSERT_EQ(expected.size(), 120u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ItemDef& a = items[i];
    const ExpectedItem& e = expected[i];
    // Rows are counted from 1 in the message but from 0 in the code, so "row 55" is items[54].
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << e.id);
    EXPECT_EQ(a.id, e.id);
    EXPECT_EQ(a.name, e.name);
    // Written as EXPECT_TRUE with a message so that a mismatch shows both kinds as JSON text.
    EXPECT_TRUE(a.kind == e.kind) << to_json(a.kind) << " vs " << to_json(e.kind);
    EXPECT_EQ(a.tier, e.tier);
    EXPECT_EQ(a.weight, e.weight);
    EXPECT_EQ(a.stackable, e.stackable);
    EXPECT_EQ(a.price, e.price);
    EXPECT_EQ(a.in_grocer, e.in_grocer);
  }
}

// An id must match in full: another case, a trailing space or a missing last letter finds nothing.
TEST(ItemTable, LookupIsExactAndCaseSensitive) {
  struct Case {
    std::string_view id;
    bool found;
  };
  // The temporary vector lives until the loop ends, so c may refer into it. The last id is 11
  // characters long with a zero at the end. It must not match, which shows that lengths are
  // compared and that the text is not cut at the zero.
  for (const Case& c : std::vector<Case>{{"worn_sword", true},
                                         {"enchant_armour_steel", true},
                                         {"recipe_worn_staff_bone", true},
                                         {"Worn_Sword", false},
                                         {"worn_sword ", false},
                                         {"worn_swor", false},
                                         {"", false},
                                         {std::string_view("worn_sword\0", 11), false}}) {
    SCOPED_TRACE(c.id);
    const ItemDef* def = item_def(c.id);
    // The found and not-found cases share this check. The id is then read only when there is a
    // record, so the refused ids do not touch a null pointer.
    ASSERT_EQ(def != nullptr, c.found);
    if (def != nullptr) {
      EXPECT_EQ(def->id, c.id);
    }
  }
  // Lookups give the published record itself, not a copy.
  EXPECT_EQ(item_def("coal"), &all_items()[54]);
}

// Ties the item table to the recipe table and to is_stackable, going through the records that were
// built and not through the expected rows.
TEST(ItemTable, IdsAreUniqueAndRecipeScrollsNameRealRecipes) {
  const auto items = all_items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A lookup can give back only one record for an id. If two shared one, the record that was not
    // returned would fail this address check.
    EXPECT_EQ(item_def(items[i].id), &items[i]) << items[i].id << " is not the first with its id";
    // get_if gives null for every other kind, so only recipe scrolls go into the branch.
    if (const auto* r = std::get_if<ik::Recipe>(&items[i].kind)) {
      // The scroll names a recipe id, which need not be an item id: worn_sword_bone is a recipe
      // whose result is the item worn_sword.
      EXPECT_NE(recipe_def(r->recipe), nullptr) << r->recipe;
    }
    // The flag stored in the record must agree with the rule for its kind, so a row cannot quietly
    // make an exception.
    EXPECT_EQ(items[i].stackable, is_stackable(items[i].kind)) << items[i].id;
  }
}

TEST(ItemTable, CountsByKindAndGrocer) {
  // Indexed by the position of a kind in the ItemKind variant, so reordering the variant moves the
  // counts. The braces set them to zero, which the increments rely on. The 18 weapons are 6 kinds
  // in 3 tiers, the 24 armour pieces 4 slots in 3 weights and 2 tiers, and the 10 materials 5
  // loose ones and their packs. The 17 components are 11 Iron and 6 Steel. All ten counts add up
  // to 120.
  std::array<int, std::variant_size_v<ItemKind>> by_kind{};
  int grocer = 0;
  for (const ItemDef& d : all_items()) {
    ++by_kind[d.kind.index()];
    grocer += d.in_grocer ? 1 : 0;
  }
  // Weapon, Shield, Armour, Jewel, Material, Component, Crystal, Recipe, Potion, EnchantScroll.
  EXPECT_EQ(by_kind, (std::array<int, 10>{18, 2, 24, 4, 10, 17, 3, 33, 3, 6}));
  // 6 weapons, 1 shield, 12 armour pieces and 3 potions.
  EXPECT_EQ(grocer, 22);
  // Named one by one because the total alone would not notice a jewel sold in place of another
  // item.
  EXPECT_FALSE(item_def("worn_necklace")->in_grocer);
  EXPECT_FALSE(item_def("worn_ring")->in_grocer);
}

// Repeats a few values of the big table where rounding decides the result. If a factor or the
// rounding rule changes, these cases show it apart from the other fields.
TEST(ItemTable, ComputedPowersAndDefences) {
  struct Case {
    std::string_view id;
    std::uint32_t value;
  };
  // Rounded f32 products: 22.88 -> 23, 14.96 -> 15, 18.48 -> 18, 1.4 -> 1, 1.8 -> 2.
  for (const Case& c : std::vector<Case>{{"iron_greatsword", 23},
                                         {"iron_dagger", 15},
                                         {"iron_spear", 18},
                                         {"worn_dagger", 7},
                                         {"worn_greatsword", 10}}) {
    SCOPED_TRACE(c.id);
    // std::get throws when the item is not a weapon, so a wrong kind fails the test instead of
    // reading a wrong number.
    EXPECT_EQ(std::get<ik::Weapon>(item_def(c.id)->kind).power, c.value);
  }
  // The robe pieces come from 1.4 and 1.8 in the note above: one rounds down to 1, the other up to
  // 2. Cutting off the fraction would give 1 for both.
  for (const Case& c : std::vector<Case>{
           {"worn_robe_feet", 1}, {"worn_robe_head", 2}, {"iron_heavy_body", 18}, {"iron_light_body", 13}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(std::get<ik::Armour>(item_def(c.id)->kind).defence, c.value);
  }
}

TEST(ItemTable, IdFunctions) {
  // Ids are built from id words and not from enumerator names, so Polearm gives "spear", TwoHander
  // "greatsword" and Blunt "mace". The recipe table builds its weapon ids with the same function,
  // which keeps both tables in step.
  EXPECT_EQ(weapon_item_id(Tier::Iron, WeaponKind::Polearm), "iron_spear");
  EXPECT_EQ(weapon_item_id(Tier::Steel, WeaponKind::TwoHander), "steel_greatsword");
  EXPECT_EQ(weapon_item_id(Tier::Worn, WeaponKind::Blunt), "worn_mace");
  // Armour ids read tier, weight, slot. They carry the slot word, not the shown name:
  // worn_robe_feet is displayed as "Worn Sandals".
  EXPECT_EQ(armour_item_id(Tier::Worn, ArmourWeight::Robe, Slot::Feet), "worn_robe_feet");
  EXPECT_EQ(armour_item_id(Tier::Iron, ArmourWeight::Heavy, Slot::Head), "iron_heavy_head");
  EXPECT_EQ(pack_item_id("coal"), "coal_pack");
  // The suffix is simply appended, with no check that the base names an item.
  EXPECT_EQ(pack_item_id(""), "_pack");
}

// One case for each of the ten kinds, so a kind added to the variant needs a case here and an
// entry in the counts above.
TEST(ItemTable, MakeItemDerivesStackableAndClearsGrocer) {
  struct Case {
    ItemKind kind;
    bool stackable;
  };
  const std::vector<Case> cases{
      {ik::Weapon{WeaponKind::Sword, 1}, false},
      {ik::Shield{1}, false},
      {ik::Armour{Slot::Head, ArmourWeight::Heavy, 1}, false},
      {ik::Jewel{Slot::Neck, 1}, false},
      {ik::Material{}, true},
      {ik::Component{}, true},
      {ik::Crystal{}, true},
      {ik::Recipe{"x"}, true},
      {ik::Potion{1, 2}, true},
      {ik::EnchantScroll{true, Tier::Iron}, true},
  };
  for (const Case& c : cases) {
    // The same id, tier, weight and price are used for every kind, so only the kind can account
    // for a different stackable flag. Even a Material keeps the Worn tier it is given, though the
    // table's own materials have none.
    const ItemDef d = make_item("id", "Name", c.kind, Tier::Worn, 3, 4);
    SCOPED_TRACE(name(c.kind));
    EXPECT_EQ(d.stackable, c.stackable);
    // make_item has no argument for this flag, so a potion starts with false too. A record meant
    // for the grocer needs it set after the call.
    EXPECT_FALSE(d.in_grocer);
    EXPECT_EQ(d.id, "id");
    EXPECT_EQ(d.name, "Name");
    EXPECT_EQ(d.tier, Tier::Worn);
    EXPECT_EQ(d.weight, 3u);
    EXPECT_EQ(d.price, 4u);
    EXPECT_TRUE(d.kind == c.kind);
  }
}

}  // namespace
}  // namespace tw::catalog
