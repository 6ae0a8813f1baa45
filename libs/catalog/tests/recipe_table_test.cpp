/*
 * Checks the recipe catalog against a second, spelled-out copy of its data and pins the rules that
 * go with it. The table test walks catalog and copy in step, so order counts as well as content;
 * the tests after it check that ids resolve and that a lookup needs the exact id. The rest call
 * the rule functions directly: how a gear recipe follows from its tier, the level cap, and how
 * mastery gives quality shares and, together with a roll, one quality. The tests share no mutable
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "float_text.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"

namespace tw::catalog {
namespace {

// One expected row, filled by position, so the field order here must match the order of values in
// the table below. There is no result count, because the table test expects 1 for each recipe.
struct ExpectedRecipe {
  std::string_view id;
  // Differs from the id where a second recipe makes the same item: worn_sword_bone results in
  // worn_sword.
  std::string_view result;
  // Has the same type as the catalog's inputs, so that the two vectors can be compared directly;
  // the order of the inputs therefore matters too.
  std::vector<std::pair<std::string, std::uint32_t>> inputs;
  std::uint32_t level;
  bool learned_from_item;
  std::uint32_t mp;
  std::uint32_t mastery;
  // Kept as decimal text because EXPECT_FLOAT_TEXT takes the expected value in that form.
  std::string_view seconds;
};

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid. Their order is the catalog's order: a recipe inserted in the middle of the catalog
// needs its row at the same place here, or each later row fails as well.
const std::vector<ExpectedRecipe>& expected_recipes() {
  // A table, one row a line: kept out of the formatter.
  // clang-format off
  static const std::vector<ExpectedRecipe> rows{
    {"animal_bone_pack", "animal_bone_pack", {{"animal_bone", 10}}, 1, false, 2, 0, "1.5"},
    {"rough_hide_pack", "rough_hide_pack", {{"rough_hide", 10}}, 1, false, 2, 0, "1.5"},
    {"iron_ore_pack", "iron_ore_pack", {{"iron_ore", 10}}, 1, false, 2, 0, "1.5"},
    {"coal_pack", "coal_pack", {{"coal", 10}}, 1, false, 2, 0, "1.5"},
    {"thread_pack", "thread_pack", {{"thread", 10}}, 1, false, 2, 0, "1.5"},
    {"worn_sword", "worn_sword", {{"iron_ore", 8}, {"coal", 4}}, 2, false, 10, 1, "3.0"},
    {"worn_mace", "worn_mace", {{"iron_ore", 8}, {"coal", 4}}, 2, false, 10, 1, "3.0"},
    {"worn_dagger", "worn_dagger", {{"iron_ore", 8}, {"rough_hide", 4}}, 2, false, 10, 1, "3.0"},
    {"worn_spear", "worn_spear", {{"iron_ore", 12}, {"coal", 6}}, 2, false, 10, 1, "3.0"},
    {"worn_greatsword", "worn_greatsword", {{"iron_ore", 12}, {"coal", 6}}, 2, false, 10, 1, "3.0"},
    {"worn_staff", "worn_staff", {{"thread", 12}, {"animal_bone", 6}}, 2, false, 10, 1, "3.0"},
    {"worn_shield", "worn_shield", {{"iron_ore", 8}, {"rough_hide", 4}}, 2, false, 10, 1, "3.0"},
    {"worn_heavy_head", "worn_heavy_head", {{"iron_ore", 4}, {"coal", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_heavy_body", "worn_heavy_body", {{"iron_ore", 12}, {"coal", 6}}, 2, false, 10, 1, "3.0"},
    {"worn_heavy_legs", "worn_heavy_legs", {{"iron_ore", 4}, {"coal", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_heavy_feet", "worn_heavy_feet", {{"iron_ore", 4}, {"coal", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_light_head", "worn_light_head", {{"rough_hide", 4}, {"thread", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_light_body", "worn_light_body", {{"rough_hide", 12}, {"thread", 6}}, 2, false, 10, 1, "3.0"},
    {"worn_light_legs", "worn_light_legs", {{"rough_hide", 4}, {"thread", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_light_feet", "worn_light_feet", {{"rough_hide", 4}, {"thread", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_robe_head", "worn_robe_head", {{"thread", 4}, {"rough_hide", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_robe_body", "worn_robe_body", {{"thread", 12}, {"rough_hide", 6}}, 2, false, 10, 1, "3.0"},
    {"worn_robe_legs", "worn_robe_legs", {{"thread", 4}, {"rough_hide", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_robe_feet", "worn_robe_feet", {{"thread", 4}, {"rough_hide", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_necklace", "worn_necklace", {{"animal_bone", 4}, {"thread", 2}}, 2, false, 10, 1, "3.0"},
    {"worn_ring", "worn_ring", {{"iron_ore", 4}, {"animal_bone", 2}}, 2, false, 10, 1, "3.0"},
    {"iron_sword", "iron_sword", {{"iron_sword_blade", 1}, {"iron_ore_pack", 2}, {"coal_pack", 1}, {"crystal_worn", 6}}, 3, true, 20, 2, "3.0"},
    {"iron_mace", "iron_mace", {{"iron_mace_head", 1}, {"iron_ore_pack", 2}, {"coal_pack", 1}, {"crystal_worn", 6}}, 3, true, 20, 2, "3.0"},
    {"iron_dagger", "iron_dagger", {{"iron_dagger_blade", 1}, {"iron_ore_pack", 2}, {"rough_hide_pack", 1}, {"crystal_worn", 6}}, 3, true, 20, 2, "3.0"},
    {"iron_spear", "iron_spear", {{"iron_spear_head", 1}, {"iron_ore_pack", 3}, {"coal_pack", 1}, {"crystal_worn", 9}}, 3, true, 20, 2, "3.0"},
    {"iron_greatsword", "iron_greatsword", {{"iron_greatsword_blade", 1}, {"iron_ore_pack", 3}, {"coal_pack", 1}, {"crystal_worn", 9}}, 3, true, 20, 2, "3.0"},
    {"iron_staff", "iron_staff", {{"iron_staff_core", 1}, {"thread_pack", 3}, {"animal_bone_pack", 1}, {"crystal_worn", 9}}, 3, true, 20, 2, "3.0"},
    {"iron_shield", "iron_shield", {{"iron_shield_boss", 1}, {"iron_ore_pack", 2}, {"rough_hide_pack", 1}, {"crystal_worn", 6}}, 3, true, 20, 2, "3.0"},
    {"iron_heavy_head", "iron_heavy_head", {{"heavy_plate_rivets", 1}, {"iron_ore_pack", 1}, {"coal_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_heavy_body", "iron_heavy_body", {{"heavy_plate_rivets", 1}, {"iron_ore_pack", 3}, {"coal_pack", 1}, {"crystal_worn", 9}}, 3, true, 20, 2, "3.0"},
    {"iron_heavy_legs", "iron_heavy_legs", {{"heavy_plate_rivets", 1}, {"iron_ore_pack", 1}, {"coal_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_heavy_feet", "iron_heavy_feet", {{"heavy_plate_rivets", 1}, {"iron_ore_pack", 1}, {"coal_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_light_head", "iron_light_head", {{"light_leather_straps", 1}, {"rough_hide_pack", 1}, {"thread_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_light_body", "iron_light_body", {{"light_leather_straps", 1}, {"rough_hide_pack", 3}, {"thread_pack", 1}, {"crystal_worn", 9}}, 3, true, 20, 2, "3.0"},
    {"iron_light_legs", "iron_light_legs", {{"light_leather_straps", 1}, {"rough_hide_pack", 1}, {"thread_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_light_feet", "iron_light_feet", {{"light_leather_straps", 1}, {"rough_hide_pack", 1}, {"thread_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_robe_head", "iron_robe_head", {{"robe_silk_lining", 1}, {"thread_pack", 1}, {"rough_hide_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_robe_body", "iron_robe_body", {{"robe_silk_lining", 1}, {"thread_pack", 3}, {"rough_hide_pack", 1}, {"crystal_worn", 9}}, 3, true, 20, 2, "3.0"},
    {"iron_robe_legs", "iron_robe_legs", {{"robe_silk_lining", 1}, {"thread_pack", 1}, {"rough_hide_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_robe_feet", "iron_robe_feet", {{"robe_silk_lining", 1}, {"thread_pack", 1}, {"rough_hide_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_necklace", "iron_necklace", {{"jewel_setting", 1}, {"animal_bone_pack", 1}, {"thread_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"iron_ring", "iron_ring", {{"jewel_setting", 1}, {"iron_ore_pack", 1}, {"animal_bone_pack", 1}, {"crystal_worn", 3}}, 3, true, 20, 2, "3.0"},
    {"steel_sword", "steel_sword", {{"steel_sword_blade", 1}, {"iron_ore_pack", 2}, {"coal_pack", 1}, {"crystal_iron", 6}}, 4, true, 30, 3, "3.0"},
    {"steel_mace", "steel_mace", {{"steel_mace_head", 1}, {"iron_ore_pack", 2}, {"coal_pack", 1}, {"crystal_iron", 6}}, 4, true, 30, 3, "3.0"},
    {"steel_dagger", "steel_dagger", {{"steel_dagger_blade", 1}, {"iron_ore_pack", 2}, {"rough_hide_pack", 1}, {"crystal_iron", 6}}, 4, true, 30, 3, "3.0"},
    {"steel_spear", "steel_spear", {{"steel_spear_head", 1}, {"iron_ore_pack", 3}, {"coal_pack", 1}, {"crystal_iron", 9}}, 4, true, 30, 3, "3.0"},
    {"steel_greatsword", "steel_greatsword", {{"steel_greatsword_blade", 1}, {"iron_ore_pack", 3}, {"coal_pack", 1}, {"crystal_iron", 9}}, 4, true, 30, 3, "3.0"},
    {"steel_staff", "steel_staff", {{"steel_staff_core", 1}, {"thread_pack", 3}, {"animal_bone_pack", 1}, {"crystal_iron", 9}}, 4, true, 30, 3, "3.0"},
    {"worn_sword_bone", "worn_sword", {{"animal_bone", 3}, {"rough_hide", 2}}, 1, true, 10, 1, "3.0"},
    {"worn_mace_bone", "worn_mace", {{"animal_bone", 3}, {"rough_hide", 2}}, 1, true, 10, 1, "3.0"},
    {"worn_dagger_bone", "worn_dagger", {{"animal_bone", 3}, {"rough_hide", 2}}, 1, true, 10, 1, "3.0"},
    {"worn_spear_bone", "worn_spear", {{"animal_bone", 3}, {"rough_hide", 2}}, 1, true, 10, 1, "3.0"},
    {"worn_greatsword_bone", "worn_greatsword", {{"animal_bone", 3}, {"rough_hide", 2}}, 1, true, 10, 1, "3.0"},
    {"worn_staff_bone", "worn_staff", {{"animal_bone", 3}, {"rough_hide", 2}}, 1, true, 10, 1, "3.0"},
    {"enchant_weapon_worn", "enchant_weapon_worn", {{"crystal_worn", 12}, {"thread", 4}}, 4, false, 20, 1, "4.0"},
    {"enchant_armour_worn", "enchant_armour_worn", {{"crystal_worn", 6}, {"thread", 4}}, 4, false, 20, 1, "4.0"},
  };
  // clang-format on
  return rows;
}

// Compares by index rather than by id, which also pins the order of the catalog.
TEST(RecipeTable, EveryRecordMatchesTheTableFieldByField) {
  const auto recipes = all_recipes();
  const auto& expected = expected_recipes();
  // Both sizes must be fatal checks: the loop indexes both sequences up to the expected size, and
  // a shorter catalog would be read past its end. Adding a recipe means changing both numbers
  // along with the table.
  ASSERT_EQ(recipes.size(), 61u);
  ASSERT_EQ(expected.size(), 61u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RecipeDef& a = recipes[i];
    const ExpectedRecipe& e = expected[i];
    // Names the row in each failure message, counted from 1, so index 5 is reported as row 6
    // worn_sword.
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << e.id);
    EXPECT_EQ(a.id, e.id);
    EXPECT_EQ(a.result, e.result);
    EXPECT_EQ(a.result_count, 1u);
    EXPECT_EQ(a.inputs, e.inputs);
    EXPECT_EQ(a.level, e.level);
    EXPECT_EQ(a.learned_from_item, e.learned_from_item);
    EXPECT_EQ(a.mp, e.mp);
    EXPECT_EQ(a.mastery, e.mastery);
    EXPECT_FLOAT_TEXT(a.seconds, e.seconds);
  }
}

// Guards the links between recipes and items, which are plain strings and would otherwise break
// unnoticed when an item is renamed.
TEST(RecipeTable, EveryIdNamedIsAnItem) {
  for (const RecipeDef& r : all_recipes()) {
    SCOPED_TRACE(r.id);
    // Comparing addresses proves two things: the lookup returns the catalog's own record and not a
    // copy, and no two recipes share an id, since with a duplicate one of the two records could
    // not be the one found.
    EXPECT_EQ(recipe_def(r.id), &r);
    EXPECT_NE(item_def(r.result), nullptr) << r.result;
    for (const auto& [id, count] : r.inputs) EXPECT_NE(item_def(id), nullptr) << id;
  }
}

// Runs hits and misses through one table. The misses cover wrong case, a trailing blank that must
// not be trimmed, a well-formed id that has no recipe, and the empty id.
TEST(RecipeTable, LookupIsExactAndCaseSensitive) {
  struct Case {
    std::string_view id;
    std::string_view result;  // empty: not found
  };
  for (const Case& c : std::vector<Case>{{"worn_sword_bone", "worn_sword"},
                                         {"worn_sword", "worn_sword"},
                                         {"iron_sword", "iron_sword"},
                                         {"Iron_Sword", ""},
                                         {"iron_sword ", ""},
                                         {"enchant_weapon_iron", ""},
                                         {"", ""}}) {
    SCOPED_TRACE(c.id);
    const RecipeDef* r = recipe_def(c.id);
    // An empty expected result marks a miss, which must come back as a null pointer rather than as
    // some default record.
    if (c.result.empty()) {
      EXPECT_EQ(r, nullptr);
    } else {
      // Fatal, because the next checks dereference the pointer.
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->id, c.id);
      EXPECT_EQ(r->result, c.result);
    }
  }
  // Two recipes make worn_sword; the lookup by its id gives the tier-rule one.
  EXPECT_EQ(recipe_def("worn_sword")->level, 2u);
}

// Pins the gear rule with one recipe per tier. The number passed after the two materials scales
// the amounts: a worn recipe takes four times that number of the first material and twice that
// number of the second, while the higher tiers take packs, crystals and one component.
TEST(RecipeTable, GearRuleByTier) {
  // With size 2 this gives 2 * 4 = 8 iron_ore and 2 * 2 = 4 coal. A component is passed on
  // purpose, to show that the worn tier leaves it out of the inputs.
  const RecipeDef worn = make_gear_recipe("worn_sword", Tier::Worn, "iron_ore", "coal", 2, "iron_sword_blade");
  EXPECT_EQ(worn.inputs,
            (std::vector<std::pair<std::string, std::uint32_t>>{{"iron_ore", 8}, {"coal", 4}}));  // component unused
  EXPECT_EQ(worn.level, 2u);
  EXPECT_FALSE(worn.learned_from_item);
  EXPECT_EQ(worn.mp, 10u);
  EXPECT_EQ(worn.mastery, 1u);

  // With size 3 the first material becomes 3 packs and the crystals 3 * 3 = 9, but the second
  // material stays at a single pack whatever the size. The material names are passed without the
  // _pack suffix, which the rule adds. The component comes first in the inputs.
  const RecipeDef iron =
      make_gear_recipe("iron_light_body", Tier::Iron, "rough_hide", "thread", 3, "light_leather_straps");
  EXPECT_EQ(iron.inputs,
            (std::vector<std::pair<std::string, std::uint32_t>>{
                {"light_leather_straps", 1}, {"rough_hide_pack", 3}, {"thread_pack", 1}, {"crystal_worn", 9}}));
  EXPECT_EQ(iron.level, 3u);
  EXPECT_TRUE(iron.learned_from_item);
  EXPECT_EQ(iron.mp, 20u);
  EXPECT_EQ(iron.mastery, 2u);

  // Same amounts as the iron case of size 3, but paid in crystal_iron instead of crystal_worn:
  // each of these two tiers consumes the crystal of the tier below. Level, mp and mastery go up by
  // 1, 10 and 1 from iron.
  const RecipeDef steel = make_gear_recipe("steel_staff", Tier::Steel, "thread", "animal_bone", 3, "steel_staff_core");
  EXPECT_EQ(steel.inputs,
            (std::vector<std::pair<std::string, std::uint32_t>>{
                {"steel_staff_core", 1}, {"thread_pack", 3}, {"animal_bone_pack", 1}, {"crystal_iron", 9}}));
  EXPECT_EQ(steel.level, 4u);
  EXPECT_EQ(steel.mp, 30u);
  EXPECT_EQ(steel.mastery, 3u);
  // What does not depend on the tier: the recipe is named after its result, makes one piece and
  // takes three seconds.
  for (const RecipeDef* r : {&worn, &iron, &steel}) {
    EXPECT_EQ(r->id, r->result);
    EXPECT_EQ(r->result_count, 1u);
    // Exact comparison is fine here, as 3.0 has an exact float representation.
    EXPECT_EQ(r->seconds, 3.0f);
  }
}

TEST(RecipeRules, LevelCap) {
  // Equals the highest level in the table above, reached by the steel and enchant recipes; a
  // recipe of a higher level would have to move this number too.
  EXPECT_EQ(max_recipe_level(), 4u);
  struct Case {
    std::uint32_t a, b;
    bool within;
  };
  // The largest values catch wraparound: if the function simply added 2 to the first argument, MAX
  // would become 1 and MAX - 1 would become 0, and both rows would wrongly give false.
  constexpr std::uint32_t MAX = std::numeric_limits<std::uint32_t>::max();
  // The rows fit the rule that the first argument plus 2 must reach the second, with the second
  // capped at 4. So 2 against 10 passes as 4 >= 4, 1 against 10 fails as 3 < 4, and 0 against 3
  // fails as 2 < 3 although it lies below the cap.
  for (const Case& c : std::vector<Case>{{2, 10, true},
                                         {1, 10, false},
                                         {0, 2, true},
                                         {MAX, 10, true},
                                         {MAX - 1, 10, true},
                                         {0, 3, false},
                                         {1, 3, true},
                                         {0, 0, true}}) {
    EXPECT_EQ(within_two_of_cap(c.a, c.b), c.within) << c.a << ", " << c.b;
  }
}

// Pins how mastery moves the percentages from the lower qualities to the higher ones.
TEST(RecipeRules, QualityShares) {
  struct Case {
    std::uint32_t mastery;
    // Percentages from Basic up to Legendary; each row adds up to 100.
    std::array<std::string_view, 5> shares;
  };
  // The shares run in a straight line from mastery 0 to 1000 and stay put beyond it. At 500 each
  // is the midpoint: Basic is (90 + 35) / 2 = 62.5 and Uncommon (9 + 35) / 2 = 22. The largest
  // mastery checks that the cap holds for extreme input as well.
  const std::vector<Case> cases{
      {0, {"90.0", "9.0", "1.0", "0.0", "0.0"}},
      {500, {"62.5", "22.0", "10.5", "4.5", "0.5"}},
      {1000, {"35.0", "35.0", "20.0", "9.0", "1.0"}},
      {5000, {"35.0", "35.0", "20.0", "9.0", "1.0"}},
      {std::numeric_limits<std::uint32_t>::max(), {"35.0", "35.0", "20.0", "9.0", "1.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mastery);
    const auto s = quality_shares(c.mastery);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_TEXT(s[i], c.shares[i]);
  }
}

// Checks that a roll picks the quality whose band it falls in, the bands being the shares laid end
// to end from Basic upwards.
TEST(RecipeRules, RollQuality) {
  struct Case {
    std::uint32_t mastery;
    // Meant to lie from 0 up to, but not including, 100; other values are passed to pin the
    // fallback.
    float roll;
    Quality q;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A band includes its lower edge and excludes its upper one. At mastery 500 the edges are 62.5,
  // 84.5, 95 and 99.5, so 99.4 is still Epic and 99.5 is Legendary. Negative rolls, rolls of 100
  // or more and NaN all give Basic, so a bad roll never earns a better quality.
  const std::vector<Case> cases{
      {0, 0.0f, Quality::Basic},          {0, 89.9f, Quality::Basic},     {0, 90.0f, Quality::Uncommon},
      {0, 98.9f, Quality::Uncommon},      {0, 99.0f, Quality::Rare},      {0, 99.99f, Quality::Rare},
      {0, 100.0f, Quality::Basic},        {0, 1e9f, Quality::Basic},      {0, -1.0f, Quality::Basic},
      {0, nan, Quality::Basic},           {1000, 34.9f, Quality::Basic},  {1000, 35.0f, Quality::Uncommon},
      {1000, 70.0f, Quality::Rare},       {1000, 90.0f, Quality::Epic},   {1000, 99.0f, Quality::Legendary},
      {1000, 99.99f, Quality::Legendary}, {1000, 100.0f, Quality::Basic}, {500, 62.5f, Quality::Uncommon},
      {500, 99.5f, Quality::Legendary},   {500, 99.4f, Quality::Epic},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roll_quality(c.mastery, c.roll), c.q) << c.mastery << " " << c.roll;
  }
}

}  // namespace
}  // namespace tw::catalog
