// The monster table. Non-caster reaches are computed, not written down: the
// f32 sum size * 0.5 + 2.2 is what the server holds (2.4750001 for size
// 0.55, not 2.475).
#include <array>
#include <string>
#include <vector>

#include "table_builds.hpp"
#include "tw/catalog/monster.hpp"
#include "tw/common/float_env.hpp"

namespace tw::catalog {
namespace {

// One literal row of the table. It holds views instead of strings so that the array can be
// constexpr; the builder copies them into owning strings. There is no column for reach, attack
// interval or caster, since those are derived while building, and each row names exactly two
// favoured materials.
struct MonsterRow {
  std::string_view id;
  std::string_view name;
  bool aggressive;
  bool social;
  float hp_mul;
  float dmg_mul;
  float speed;
  float size;
  std::array<float, 3> colour;
  std::string_view favoured[2];
};

// A table, one row a line: kept out of the formatter.
// clang-format off
constexpr std::array<MonsterRow, 26> MONSTER_ROWS{{
    {"wolf", "Wolf", false, true, 0.9f, 1.0f, 5.0f, 0.6f, {0.45f, 0.43f, 0.42f},
     {"animal_bone", "rough_hide"}},
    {"boar", "Wild Boar", false, false, 1.15f, 0.9f, 4.5f, 0.7f, {0.42f, 0.28f, 0.2f},
     {"animal_bone", "rough_hide"}},
    {"kobold", "Kobold Digger", true, true, 0.95f, 1.0f, 4.6f, 0.5f, {0.55f, 0.42f, 0.25f},
     {"iron_ore", "coal"}},
    {"goblin_shaman", "Goblin Shaman", true, true, 0.8f, 1.15f, 4.4f, 0.55f, {0.3f, 0.55f, 0.25f},
     {"thread", "coal"}},
    {"skeleton", "Restless Skeleton", true, false, 1.0f, 1.05f, 4.4f, 0.55f,
     {0.85f, 0.84f, 0.78f}, {"animal_bone", "iron_ore"}},
    {"bear", "Cave Bear", false, false, 1.5f, 1.2f, 4.8f, 1.1f, {0.32f, 0.22f, 0.14f},
     {"animal_bone", "rough_hide"}},
    {"orc_raider", "Orc Raider", true, true, 1.1f, 1.1f, 5.0f, 0.7f, {0.35f, 0.45f, 0.25f},
     {"iron_ore", "thread"}},
    {"dire_wolf", "Dire Wolf", true, true, 1.0f, 1.15f, 5.6f, 0.8f, {0.25f, 0.25f, 0.28f},
     {"animal_bone", "rough_hide"}},
    {"troll", "Bridge Troll", false, false, 1.8f, 1.3f, 4.2f, 1.3f, {0.4f, 0.5f, 0.45f},
     {"animal_bone", "coal"}},
    {"wraith", "Mire Wraith", true, true, 0.85f, 1.25f, 4.8f, 0.6f, {0.55f, 0.6f, 0.75f},
     {"thread", "coal"}},
    {"kobold_scout", "Kobold Scout", true, true, 0.7f, 0.85f, 5.8f, 0.45f, {0.66f, 0.5f, 0.3f},
     {"iron_ore", "rough_hide"}},
    {"bog_croaker", "Bog Croaker", false, true, 0.85f, 0.9f, 4.6f, 0.55f, {0.35f, 0.5f, 0.3f},
     {"rough_hide", "animal_bone"}},
    {"sporeling", "Sporeling", false, true, 0.75f, 0.9f, 5.4f, 0.45f, {0.75f, 0.62f, 0.45f},
     {"thread", "coal"}},
    {"goblin_archer", "Goblin Archer", true, true, 0.8f, 1.1f, 4.6f, 0.5f, {0.4f, 0.6f, 0.3f},
     {"thread", "animal_bone"}},
    {"poacher", "Poacher", true, false, 0.9f, 1.1f, 4.8f, 0.55f, {0.45f, 0.38f, 0.28f},
     {"rough_hide", "thread"}},
    {"brigand", "Brigand", true, true, 1.05f, 1.1f, 4.8f, 0.6f, {0.5f, 0.3f, 0.25f},
     {"iron_ore", "thread"}},
    {"goblin_warlord", "Goblin Warlord", true, true, 2.6f, 1.3f, 4.6f, 0.8f, {0.3f, 0.45f, 0.2f},
     {"iron_ore", "coal"}},
    {"cultist", "Cultist", false, true, 0.85f, 1.2f, 4.4f, 0.55f, {0.35f, 0.2f, 0.4f},
     {"thread", "coal"}},
    {"lantern_drowned", "Lantern Drowned", true, false, 1.0f, 1.1f, 4.2f, 0.6f,
     {0.4f, 0.55f, 0.5f}, {"animal_bone", "thread"}},
    {"spore_hulk", "Spore Hulk", false, true, 1.9f, 1.2f, 3.8f, 1.2f, {0.6f, 0.48f, 0.35f},
     {"thread", "animal_bone"}},
    {"fen_matron", "Fen Matron", false, true, 2.4f, 1.25f, 4.0f, 1.0f, {0.7f, 0.35f, 0.4f},
     {"thread", "coal"}},
    {"tide_drowned", "Tide Drowned", true, false, 1.3f, 1.2f, 4.0f, 0.75f, {0.3f, 0.45f, 0.5f},
     {"animal_bone", "iron_ore"}},
    {"barrow_knight", "Barrow Knight", true, false, 2.2f, 1.45f, 3.8f, 0.8f, {0.5f, 0.52f, 0.55f},
     {"iron_ore", "coal"}},
    {"lich_acolyte", "Lich Acolyte", true, true, 2.0f, 1.4f, 4.2f, 0.6f, {0.55f, 0.45f, 0.7f},
     {"thread", "coal"}},
    {"stone_sentinel", "Stone Sentinel", true, false, 2.2f, 1.3f, 3.6f, 1.3f,
     {0.55f, 0.55f, 0.5f}, {"iron_ore", "coal"}},
    {"lake_serpent", "Lake Serpent", true, false, 6.0f, 1.6f, 4.0f, 2.0f, {0.25f, 0.45f, 0.45f},
     {"animal_bone", "rough_hide"}},
}};
// clang-format on

constexpr std::array<std::string_view, 4> CASTERS{"goblin_shaman", "wraith", "cultist", "lich_acolyte"};

// Builds the records in two passes. The first turns each row into a non-caster through
// make_monster, keeping row order; the second overwrites three fields of the casters. Row order
// and field values both enter the fingerprint, so reordering rows changes it even when no monster
// differs.
std::vector<MonsterDef> build_monster_table() {
  detail::table_builds().monsters.fetch_add(1);
  std::vector<MonsterDef> out;
  out.reserve(MONSTER_ROWS.size());
  for (const MonsterRow& r : MONSTER_ROWS) {
    // The last argument leaves drops empty for every monster in this table.
    out.push_back(make_monster(std::string(r.id), std::string(r.name), r.aggressive, r.social, r.hp_mul, r.dmg_mul,
                               r.speed, r.size, r.colour, {std::string(r.favoured[0]), std::string(r.favoured[1])},
                               {}));
  }
  // Has to run after the first pass, because make_monster always sets the melee reach, the 1.6 s
  // interval and caster = false. A goblin_shaman of size 0.55 leaves the first pass with a reach
  // of about 2.475 and ends here with 14. Casters are matched by exact id, so renaming a row
  // without its entry in CASTERS would quietly turn that monster into a non-caster.
  for (MonsterDef& m : out) {
    for (std::string_view caster : CASTERS) {
      if (std::string_view(m.id) == caster) {
        m.caster = true;
        m.attack_range = 14.0f;
        m.attack_interval = 2.2f;
      }
    }
  }
  return out;
}

// The vector is const and lives until static destruction at program exit, so the span from
// all_monsters and the pointers from monster_def can be kept without copying. A build that throws
// is repeated by the next call.
const std::vector<MonsterDef>& monster_table() {
  // Built by the first caller; others wait until it is published.
  static const std::vector<MonsterDef> table = build_monster_table();
  return table;
}

}  // namespace

// Strings and vectors are taken by value and moved into the record, so a caller that passes
// temporaries pays for no extra copy. The numbers are stored as given, without range checks.
MonsterDef make_monster(std::string id, std::string name, bool aggressive, bool social, float hp_mul, float dmg_mul,
                        float speed, float size, std::array<float, 3> colour, std::vector<std::string> favoured,
                        std::vector<DropEntry> drops) {
  MonsterDef m;
  m.id = std::move(id);
  m.name = std::move(name);
  m.aggressive = aggressive;
  m.social = social;
  m.hp_mul = hp_mul;
  m.dmg_mul = dmg_mul;
  m.speed = speed;
  const float half = size * 0.5f;  // the product is rounded to f32 before the sum
  // Bigger monsters reach further: size 0.6 gives 0.3 + 2.2 = 2.5, and size 2.0 gives 1.0 + 2.2 =
  // 3.2. Writing the sum as a decimal constant could differ in the last bit and change the
  // fingerprint.
  m.attack_range = half + 2.2f;
  m.attack_interval = 1.6f;
  m.size = size;
  m.colour = colour;
  m.favoured = std::move(favoured);
  m.drops = std::move(drops);
  m.caster = false;
  return m;
}

// The vector converts to a span over its own storage, so no record is copied.
std::span<const MonsterDef> all_monsters() { return monster_table(); }

// Linear scan over the 26 records, building the table first if needed. An unknown or differently
// cased id gives null, which callers have to check before use.
const MonsterDef* monster_def(std::string_view id) {
  for (const MonsterDef& m : monster_table()) {
    if (std::string_view(m.id) == id) return &m;
  }
  return nullptr;
}

}  // namespace tw::catalog
