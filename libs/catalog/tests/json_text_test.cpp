/*
 * Compares the catalog's JSON writers with exact expected text, so key order, number format and
 * spacing are all pinned and a change to any of them shows up as a failing string. Records are
 * looked up in the built-in tables by id, or built in place where a test needs particular values,
 * then passed to to_json. The two low-level appenders, for floats and for quoted text, get their
 * own case lists because the record strings rely on their rules. The last test joins records
 * through table_json and scans the whole item table for stray whitespace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "float_text.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/json_text.hpp"
#include "tw/catalog/monster.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::catalog {
namespace {

namespace ik = item_kind;

TEST(CatalogJson, SampleItemLines) {
  // The id must exist in the item table, since the pointer from item_def is dereferenced straight
  // away. The three samples cover a kind with fields, a kind without fields, which becomes a bare
  // string, and a tier that is absent, which becomes null.
  EXPECT_EQ(
      to_json(*item_def("worn_sword")),
      R"j({"id":"worn_sword","name":"Worn Sword","kind":{"Weapon":{"kind":"Sword","power":8}},"tier":"Worn","weight":120,"stackable":false,"price":120,"in_grocer":true})j");
  EXPECT_EQ(
      to_json(*item_def("coal")),
      R"j({"id":"coal","name":"Coal","kind":"Material","tier":null,"weight":8,"stackable":true,"price":10,"in_grocer":false})j");
  EXPECT_EQ(
      to_json(*item_def("enchant_armour_steel")),
      R"j({"id":"enchant_armour_steel","name":"Scroll: Enchant Armour (Steel)","kind":{"EnchantScroll":{"weapon":false,"tier":"Steel"}},"tier":"Steel","weight":1,"stackable":true,"price":900,"in_grocer":false})j");
}

TEST(CatalogJson, FloatRule) {
  struct Case {
    float x;
    std::string_view text;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Pins the shortest digits that still identify the float, plus the points where the notation
  // changes: 0.000001 stays plain but 0.0000001 becomes 1e-7, and 1e12 stays plain but 1e13
  // becomes 1e+13. Whole numbers keep a trailing .0. For 123456789 the nearest float needs eight
  // digits, 12345679, and the last place is filled with a zero, giving 123456790.0. NaN and the
  // infinities have no JSON number, so null is expected, while negative zero keeps its sign.
  const std::vector<Case> cases{
      {1.0f, "1.0"},
      {120.0f, "120.0"},
      {0.05f, "0.05"},
      {1.5f, "1.5"},
      {2.6f, "2.6"},
      {std::nextafter(2.6f, 3.0f), "2.6000001"},
      {0.000001f, "0.000001"},
      {0.0000001f, "1e-7"},
      {0.00000015f, "1.5e-7"},
      {10000000000000.0f, "1e+13"},
      {1e12f, "1000000000000.0"},
      {1.5e13f, "1.5e+13"},
      {123456789.0f, "123456790.0"},
      {-2.5f, "-2.5"},
      {-0.0000001f, "-1e-7"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {-std::numeric_limits<float>::quiet_NaN(), "null"},
      {inf, "null"},
      {-inf, "null"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, because append_json adds to the end of what is already there.
    std::string out;
    append_json(out, c.x);
    EXPECT_EQ(out, c.text) << "for " << c.text;
  }
}

TEST(CatalogJson, TextEscapes) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // Quotes, backslashes and control characters are escaped, with short forms where JSON has them
  // and four lower-case hex digits otherwise. Byte 0x7f, the slash and UTF-8 sequences must pass
  // through unchanged. The control-character input gives its length of 4 explicitly, because its
  // leading zero byte would otherwise end the text at length 0.
  const std::vector<Case> cases{
      {"plain", R"j("plain")j"},
      {"", R"j("")j"},
      {"say \"hi\"", R"j("say \"hi\"")j"},
      {"back\\slash", R"j("back\\slash")j"},
      {"\b\t\n\f\r", R"j("\b\t\n\f\r")j"},
      {std::string_view("\x00\x01\x0b\x1f", 4), R"j("\u0000\u0001\u000b\u001f")j"},
      {"\x7f", "\"\x7f\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
      {"/", R"j("/")j"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_text(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

TEST(CatalogJson, EveryItemKindVariant) {
  struct Case {
    ItemKind kind;
    std::string_view text;
  };
  // An alternative with fields is written as an object with one key, the variant's name, around
  // those fields; one without fields is just the name in quotes. Zero values such as mdef 0 or mp
  // 0 are still written out, not dropped.
  const std::vector<Case> cases{
      {ik::Weapon{WeaponKind::TwoHander, 37}, R"j({"Weapon":{"kind":"TwoHander","power":37}})j"},
      {ik::Shield{15}, R"j({"Shield":{"defence":15}})j"},
      {ik::Armour{Slot::Head, ArmourWeight::Robe, 2}, R"j({"Armour":{"slot":"Head","weight":"Robe","defence":2}})j"},
      {ik::Jewel{Slot::Ring2, 8}, R"j({"Jewel":{"slot":"Ring2","mdef":8}})j"},
      {ik::Jewel{Slot::Offhand, 0}, R"j({"Jewel":{"slot":"Offhand","mdef":0}})j"},
      {ik::Material{}, R"j("Material")j"},
      {ik::Component{}, R"j("Component")j"},
      {ik::Crystal{}, R"j("Crystal")j"},
      {ik::Recipe{"iron_sword"}, R"j({"Recipe":{"recipe":"iron_sword"}})j"},
      {ik::Potion{80, 0}, R"j({"Potion":{"hp":80,"mp":0}})j"},
      {ik::EnchantScroll{true, Tier::Worn}, R"j({"EnchantScroll":{"weapon":true,"tier":"Worn"}})j"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_json(c.kind), c.text);
}

TEST(CatalogJson, RecipeSkillAndMonsterRecords) {
  // Each recipe input is a two-element array of item id and count, and integer fields carry no
  // decimal point while seconds does, as in 3.0.
  EXPECT_EQ(
      to_json(*recipe_def("worn_sword")),
      R"j({"id":"worn_sword","result":"worn_sword","result_count":1,"inputs":[["iron_ore",8],["coal",4]],"level":2,"learned_from_item":false,"mp":10,"mastery":1,"seconds":3.0})j");
  EXPECT_EQ(
      to_json(*recipe_def("coal_pack")),
      R"j({"id":"coal_pack","result":"coal_pack","result_count":1,"inputs":[["coal",10]],"level":1,"learned_from_item":false,"mp":2,"mastery":0,"seconds":1.5})j");
  EXPECT_EQ(
      to_json(*skill_def("power_strike")),
      R"j({"id":"power_strike","name":"Power Strike","class":"Knight","level":1,"target":"Enemy","range":3.0,"cast":0.4,"cooldown":6.0,"mp":6,"damage":1.6,"magic":false,"heal":0.0,"heal_pct":0.0,"restore_mp_pct":0.0,"area":0.0,"effect":null,"resurrect":false,"description":"A heavy blow."})j");
  // Together with power_strike this covers both forms of effect: null when the skill has none, a
  // nested object when it has one.
  EXPECT_EQ(
      to_json(*skill_def("iron_guard")),
      R"j({"id":"iron_guard","name":"Iron Guard","class":"Knight","level":11,"target":"Myself","range":3.0,"cast":0.0,"cooldown":45.0,"mp":15,"damage":0.0,"magic":false,"heal":0.0,"heal_pct":0.0,"restore_mp_pct":0.0,"area":0.0,"effect":{"kind":"Guard","seconds":15.0,"magnitude":0.4},"resurrect":false,"description":"+40 % defence for 15 s."})j");
  EXPECT_EQ(
      to_json(*monster_def("skeleton")),
      R"j({"id":"skeleton","name":"Restless Skeleton","aggressive":true,"social":false,"hp_mul":1.0,"dmg_mul":1.05,"speed":4.4,"attack_range":2.4750001,"attack_interval":1.6,"size":0.55,"colour":[0.85,0.84,0.78],"favoured":["animal_bone","iron_ore"],"drops":[],"caster":false})j");
}

TEST(CatalogJson, MonsterWithDropsOddColourAndNoFavoured) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Built by hand to reach values the table rows don't have: a drop entry, an empty favoured list
  // and non-finite colour parts, which must become null inside the array. Range 2.45, interval 1.6
  // and caster false are not passed in; make_monster fills them, the range following from size
  // 0.5.
  MonsterDef m =
      make_monster("m", "M", true, true, 1.0f, 1.0f, 1.0f, 0.5f, {nan, std::numeric_limits<float>::infinity(), -0.0f},
                   {}, {DropEntry{"coal", 0.25f, 1, 3}});
  EXPECT_EQ(
      to_json(m),
      R"j({"id":"m","name":"M","aggressive":true,"social":true,"hp_mul":1.0,"dmg_mul":1.0,"speed":1.0,"attack_range":2.45,"attack_interval":1.6,"size":0.5,"colour":[null,null,-0.0],"favoured":[],"drops":[{"item":"coal","chance":0.25,"min":1,"max":3}],"caster":false})j");
}

TEST(CatalogJson, TablesAreListsOfRecords) {
  const std::vector<RecipeDef> none;
  EXPECT_EQ(table_json(std::span<const RecipeDef>(none)), "[]");
  const auto recipes = all_recipes();
  const std::string two = table_json(recipes.subspan(0, 2));
  // Records are joined with a bare comma in table order, and each must read exactly as to_json
  // writes it alone.
  EXPECT_EQ(two, "[" + to_json(recipes[0]) + "," + to_json(recipes[1]) + "]");
  // Compact: no whitespace outside texts anywhere in the item table.
  const std::string items = table_json(all_items());
  bool in_text = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char c = items[i];
    // An unescaped quote flips the state, so a closing quote is itself checked as outside text.
    // The look-back is not evaluated at index 0, because the list opens with a bracket and the
    // first half of the condition is already false.
    if (c == '"' && items[i - 1] != '\\') in_text = !in_text;
    if (!in_text) {
      ASSERT_TRUE(c != ' ' && c != '\n' && c != '\t' && c != '\r') << i;
    }
  }
}

}  // namespace
}  // namespace tw::catalog
