/*
 * Checks the built-in monster table against a second, hand-written copy, row by row and field by
 * field. Floats are held as decimal text and compared through EXPECT_FLOAT_TEXT, so a value one
 * float step away from the intended one is noticed. Further tests build monsters with make_monster
 * to check how reach depends on size, confirm the fixed values of casters, and probe monster_def
 * with near-miss ids. A change to a monster's data therefore has to be made in both the catalog
 * and the rows here.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "float_text.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/monster.hpp"

namespace tw::catalog {
namespace {

// Rows fill this struct by position, so the member order is part of the table format. Swapping two
// neighbours of the same type would still compile and silently shift the meaning of every row.
struct ExpectedMonster {
  std::string_view id;
  std::string_view name;
  bool aggressive, social, caster;
  // Text rather than float, so that 2.6 and 2.6000001, which are neighbouring floats, stay visibly
  // different in the rows. Note that size comes before attack_range here, unlike in the JSON
  // records.
  std::string_view hp_mul, dmg_mul, speed, size, attack_range, attack_interval;
  std::array<std::string_view, 3> colour;
  // Compared as a whole vector with the monster's own list, so the order of the ids counts as well
  // as their presence.
  std::vector<std::string> favoured;
};

// The rows are built once, on the first call, and live until the program ends, so the returned
// reference stays valid. Their order must match all_monsters(), because the comparison pairs the
// two by index.
const std::vector<ExpectedMonster>& expected_monsters() {
  // A table, one row a line: kept out of the formatter.
  // clang-format off
  static const std::vector<ExpectedMonster> rows{
    {"wolf", "Wolf", false, true, false, "0.9", "1.0", "5.0", "0.6", "2.5", "1.6",
     {"0.45", "0.43", "0.42"}, {"animal_bone", "rough_hide"}},
    {"boar", "Wild Boar", false, false, false, "1.15", "0.9", "4.5", "0.7", "2.55", "1.6",
     {"0.42", "0.28", "0.2"}, {"animal_bone", "rough_hide"}},
    {"kobold", "Kobold Digger", true, true, false, "0.95", "1.0", "4.6", "0.5", "2.45", "1.6",
     {"0.55", "0.42", "0.25"}, {"iron_ore", "coal"}},
    {"goblin_shaman", "Goblin Shaman", true, true, true, "0.8", "1.15", "4.4", "0.55", "14.0", "2.2",
     {"0.3", "0.55", "0.25"}, {"thread", "coal"}},
    {"skeleton", "Restless Skeleton", true, false, false, "1.0", "1.05", "4.4", "0.55", "2.4750001", "1.6",
     {"0.85", "0.84", "0.78"}, {"animal_bone", "iron_ore"}},
    {"bear", "Cave Bear", false, false, false, "1.5", "1.2", "4.8", "1.1", "2.75", "1.6",
     {"0.32", "0.22", "0.14"}, {"animal_bone", "rough_hide"}},
    {"orc_raider", "Orc Raider", true, true, false, "1.1", "1.1", "5.0", "0.7", "2.55", "1.6",
     {"0.35", "0.45", "0.25"}, {"iron_ore", "thread"}},
    {"dire_wolf", "Dire Wolf", true, true, false, "1.0", "1.15", "5.6", "0.8", "2.6000001", "1.6",
     {"0.25", "0.25", "0.28"}, {"animal_bone", "rough_hide"}},
    {"troll", "Bridge Troll", false, false, false, "1.8", "1.3", "4.2", "1.3", "2.85", "1.6",
     {"0.4", "0.5", "0.45"}, {"animal_bone", "coal"}},
    {"wraith", "Mire Wraith", true, true, true, "0.85", "1.25", "4.8", "0.6", "14.0", "2.2",
     {"0.55", "0.6", "0.75"}, {"thread", "coal"}},
    {"kobold_scout", "Kobold Scout", true, true, false, "0.7", "0.85", "5.8", "0.45", "2.425", "1.6",
     {"0.66", "0.5", "0.3"}, {"iron_ore", "rough_hide"}},
    {"bog_croaker", "Bog Croaker", false, true, false, "0.85", "0.9", "4.6", "0.55", "2.4750001", "1.6",
     {"0.35", "0.5", "0.3"}, {"rough_hide", "animal_bone"}},
    {"sporeling", "Sporeling", false, true, false, "0.75", "0.9", "5.4", "0.45", "2.425", "1.6",
     {"0.75", "0.62", "0.45"}, {"thread", "coal"}},
    {"goblin_archer", "Goblin Archer", true, true, false, "0.8", "1.1", "4.6", "0.5", "2.45", "1.6",
     {"0.4", "0.6", "0.3"}, {"thread", "animal_bone"}},
    {"poacher", "Poacher", true, false, false, "0.9", "1.1", "4.8", "0.55", "2.4750001", "1.6",
     {"0.45", "0.38", "0.28"}, {"rough_hide", "thread"}},
    {"brigand", "Brigand", true, true, false, "1.05", "1.1", "4.8", "0.6", "2.5", "1.6",
     {"0.5", "0.3", "0.25"}, {"iron_ore", "thread"}},
    {"goblin_warlord", "Goblin Warlord", true, true, false, "2.6", "1.3", "4.6", "0.8", "2.6000001", "1.6",
     {"0.3", "0.45", "0.2"}, {"iron_ore", "coal"}},
    {"cultist", "Cultist", false, true, true, "0.85", "1.2", "4.4", "0.55", "14.0", "2.2",
     {"0.35", "0.2", "0.4"}, {"thread", "coal"}},
    {"lantern_drowned", "Lantern Drowned", true, false, false, "1.0", "1.1", "4.2", "0.6", "2.5", "1.6",
     {"0.4", "0.55", "0.5"}, {"animal_bone", "thread"}},
    {"spore_hulk", "Spore Hulk", false, true, false, "1.9", "1.2", "3.8", "1.2", "2.8000002", "1.6",
     {"0.6", "0.48", "0.35"}, {"thread", "animal_bone"}},
    {"fen_matron", "Fen Matron", false, true, false, "2.4", "1.25", "4.0", "1.0", "2.7", "1.6",
     {"0.7", "0.35", "0.4"}, {"thread", "coal"}},
    {"tide_drowned", "Tide Drowned", true, false, false, "1.3", "1.2", "4.0", "0.75", "2.575", "1.6",
     {"0.3", "0.45", "0.5"}, {"animal_bone", "iron_ore"}},
    {"barrow_knight", "Barrow Knight", true, false, false, "2.2", "1.45", "3.8", "0.8", "2.6000001", "1.6",
     {"0.5", "0.52", "0.55"}, {"iron_ore", "coal"}},
    {"lich_acolyte", "Lich Acolyte", true, true, true, "2.0", "1.4", "4.2", "0.6", "14.0", "2.2",
     {"0.55", "0.45", "0.7"}, {"thread", "coal"}},
    {"stone_sentinel", "Stone Sentinel", true, false, false, "2.2", "1.3", "3.6", "1.3", "2.85", "1.6",
     {"0.55", "0.55", "0.5"}, {"iron_ore", "coal"}},
    {"lake_serpent", "Lake Serpent", true, false, false, "6.0", "1.6", "4.0", "2.0", "3.2", "1.6",
     {"0.25", "0.45", "0.45"}, {"animal_bone", "rough_hide"}},
  };
  // clang-format on
  return rows;
}

TEST(MonsterTable, EveryRecordMatchesTheTableFieldByField) {
  const auto monsters = all_monsters();
  const auto& expected = expected_monsters();
  // Both sizes are asserted before the loop, since it indexes monsters by the expected row count.
  // Adding a monster means adding a row and raising both numbers.
  ASSERT_EQ(monsters.size(), 26u);
  ASSERT_EQ(expected.size(), 26u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Has to be a reference: the lookup check at the end of the loop compares the address of this
    // very element, and a copy would have a different one.
    const MonsterDef& a = monsters[i];
    const ExpectedMonster& e = expected[i];
    // Rows are counted from 1 in failure messages, so index 0 is reported as row 1 wolf.
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << e.id);
    EXPECT_EQ(a.id, e.id);
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(a.aggressive, e.aggressive);
    EXPECT_EQ(a.social, e.social);
    EXPECT_EQ(a.caster, e.caster);
    EXPECT_FLOAT_TEXT(a.hp_mul, e.hp_mul);
    EXPECT_FLOAT_TEXT(a.dmg_mul, e.dmg_mul);
    EXPECT_FLOAT_TEXT(a.speed, e.speed);
    EXPECT_FLOAT_TEXT(a.size, e.size);
    EXPECT_FLOAT_TEXT(a.attack_range, e.attack_range);
    EXPECT_FLOAT_TEXT(a.attack_interval, e.attack_interval);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_FLOAT_TEXT(a.colour[c], e.colour[c]);
    EXPECT_EQ(a.favoured, e.favoured);
    // No built-in monster carries explicit drops; a row that gains some would need a new expected
    // column in place of this check.
    EXPECT_TRUE(a.drops.empty());
    for (const std::string& f : a.favoured) {
      const ItemDef* item = item_def(f);
      // Stops the test when a favoured id is missing from the item table, because the next check
      // reads through the pointer. Any item found must also be a plain material, not for example a
      // weapon or a potion.
      ASSERT_NE(item, nullptr) << f;
      EXPECT_TRUE(std::holds_alternative<item_kind::Material>(item->kind)) << f;
    }
    // Compares addresses, not contents: the lookup must lead back to this same table element, so
    // an id that resolved to another row would fail here.
    EXPECT_EQ(monster_def(a.id), &a);
  }
}

TEST(MonsterTable, ReachFollowsSizeInF32) {
  struct Case {
    std::string_view size;
    std::string_view reach;
  };
  // The expected reaches fit 2.2 plus half the size, worked out in single precision. Size 2.0
  // gives 3.2 and size 0.5 gives 2.45. Size 0.55 gives 2.4750001, one float step above 2.475,
  // because both 2.2 and the sum are rounded to float; doing the sum in double and rounding once
  // at the end would give 2.475 and fail.
  for (const Case& c : std::vector<Case>{{"0.55", "2.4750001"},
                                         {"0.8", "2.6000001"},
                                         {"1.2", "2.8000002"},
                                         {"2.0", "3.2"},
                                         {"0.5", "2.45"},
                                         {"0.45", "2.425"},
                                         {"1.3", "2.85"}}) {
    SCOPED_TRACE(c.size);
    // Only the size varies between cases; the multipliers, speed and colour are neutral filler.
    const MonsterDef m =
        make_monster("m", "M", false, false, 1.0f, 1.0f, 1.0f, test::f32(c.size), {0.0f, 0.0f, 0.0f}, {}, {});
    EXPECT_FLOAT_TEXT(m.attack_range, c.reach);
    // The interval must stay the same for each size, as it does not scale the way reach does.
    EXPECT_FLOAT_TEXT(m.attack_interval, "1.6");
    EXPECT_FALSE(m.caster);
  }
  // Casters keep their fixed reach whatever their size; goblin_archer is no caster.
  for (std::string_view id : {"goblin_shaman", "wraith", "cultist", "lich_acolyte"}) {
    EXPECT_TRUE(monster_def(id)->caster) << id;
    // The size rule would give these monsters about 2.5, so 14.0 shows that it is not applied to
    // them.
    EXPECT_FLOAT_TEXT(monster_def(id)->attack_range, "14.0");
    EXPECT_FLOAT_TEXT(monster_def(id)->attack_interval, "2.2");
  }
  EXPECT_FALSE(monster_def("goblin_archer")->caster);
  // Size 0.5 through the ordinary rule gives 2.45, the same as any melee monster of that size.
  EXPECT_FLOAT_TEXT(monster_def("goblin_archer")->attack_range, "2.45");
}

TEST(MonsterTable, LookupIsExactAndCaseSensitive) {
  struct Case {
    std::string_view id;
    bool found;
  };
  // The misses differ from real ids by a capital letter, by a trailing space, or by being the
  // display name instead of the id. The empty id must find nothing either.
  for (const Case& c : std::vector<Case>{{"wolf", true},
                                         {"dire_wolf", true},
                                         {"lake_serpent", true},
                                         {"Wolf", false},
                                         {"wolf ", false},
                                         {"Dire Wolf", false},
                                         {"", false}}) {
    SCOPED_TRACE(c.id);
    const MonsterDef* m = monster_def(c.id);
    // Asserting here ends the test on a wrong hit or miss; the null check that follows is still
    // needed because the cases marked false are expected to return null.
    ASSERT_EQ(m != nullptr, c.found);
    if (m != nullptr) {
      // Guards against a lookup that returns some other row, for example wolf when dire_wolf was
      // asked for.
      EXPECT_EQ(m->id, c.id);
    }
  }
}

}  // namespace
}  // namespace tw::catalog
