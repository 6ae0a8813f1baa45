/*
 * Pins the catalog fingerprint and shows what goes into it. One test rebuilds the hashed bytes
 * from the table texts, and another edits copies of the tables one value at a time. The published
 * tables are const, so those edits are made on a Tables object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tw/catalog/fingerprint.hpp"
#include "tw/catalog/json_text.hpp"
#include "tw/common/fnv.hpp"

namespace tw::catalog {
namespace {

// Pinned once every table had been checked against its expected data. Any
// change here means the server will refuse this client's login.
constexpr std::uint64_t PINNED_FINGERPRINT = 0x54f6c66bcaafd979ULL;

// On failure the new value is printed in hex, ready to compare with the constant. The second check
// shows that repeated calls agree.
TEST(CatalogFingerprint, IsPinned) {
  EXPECT_EQ(catalog_fingerprint(), PINNED_FINGERPRINT) << std::hex << "0x" << catalog_fingerprint();
  EXPECT_EQ(catalog_fingerprint(), catalog_fingerprint());
}

TEST(CatalogFingerprint, IsFnvOverVersionThenTheFourTableTexts) {
  // The version, 2, as four bytes with the lowest first. The length is given because the text
  // holds zero bytes and would otherwise end after the first byte.
  std::string bytes("\x02\x00\x00\x00", 4);
  bytes += table_json(all_items());
  bytes += table_json(all_recipes());
  bytes += table_json(all_skills());
  bytes += table_json(all_monsters());  // every drop table is already empty
  EXPECT_EQ(catalog_fingerprint(), tw::fnv1a64(bytes));
  EXPECT_EQ(bytes.substr(4, 2), "[{");
  EXPECT_EQ(bytes.back(), ']');
}

// Fresh copies of all four tables, free to edit.
struct Tables {
  std::vector<ItemDef> items{all_items().begin(), all_items().end()};
  std::vector<RecipeDef> recipes{all_recipes().begin(), all_recipes().end()};
  std::vector<SkillDef> skills{all_skills().begin(), all_skills().end()};
  std::vector<MonsterDef> monsters{all_monsters().begin(), all_monsters().end()};
  std::uint64_t fingerprint() const { return tables_fingerprint(items, recipes, skills, monsters); }
};

TEST(CatalogFingerprint, ChangesWithAnyValueOrOrderButNotWithDrops) {
  const std::uint64_t base = catalog_fingerprint();
  // An unedited copy must match first, or the differences below would prove nothing.
  EXPECT_EQ(Tables{}.fingerprint(), base);

  struct Case {
    const char* what;
    void (*edit)(Tables&);
    bool changes;
  };
  const std::vector<Case> cases{
      {"item price", [](Tables& t) { t.items[0].price += 1; }, true},
      {"item order", [](Tables& t) { std::swap(t.items[0], t.items[1]); }, true},
      {"recipe input count", [](Tables& t) { t.recipes[5].inputs[0].second += 1; }, true},
      {"recipe order", [](Tables& t) { std::swap(t.recipes[3], t.recipes[4]); }, true},
      {"skill description", [](Tables& t) { t.skills[0].description += "."; }, true},
      {"skill effect removed", [](Tables& t) { t.skills[1].effect.reset(); }, true},
      {"reach 2.6000001 written as 2.6",
       [](Tables& t) {
         MonsterDef& m = t.monsters[7];  // dire_wolf
         // Moves the value by a single f32 step, the smallest change there is, and the written
         // text must still differ.
         m.attack_range = std::nextafter(m.attack_range, 0.0f);
       },
       true},
      {"monster colour", [](Tables& t) { t.monsters[0].colour[2] = 0.5f; }, true},
      {"monster removed", [](Tables& t) { t.monsters.pop_back(); }, true},
      {"drop table",
       [](Tables& t) {
         t.monsters[0].drops.push_back({"coal", 0.5f, 1, 2});
       },
       false},
  };
  for (const Case& c : cases) {
    // Made anew for each case so that edits do not add up.
    Tables t;
    c.edit(t);
    EXPECT_EQ(t.fingerprint() != base, c.changes) << c.what;
  }
}

}  // namespace
}  // namespace tw::catalog
