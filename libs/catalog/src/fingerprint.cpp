// The fingerprint: FNV-1a-64 over the generator version (u32 little-endian)
// and the four table texts joined without separator.
#include "tw/catalog/fingerprint.hpp"

#include <string>
#include <vector>

#include "tw/catalog/json_text.hpp"
#include "tw/common/fnv.hpp"

namespace tw::catalog {
namespace {

constexpr std::uint32_t GENERATOR_VERSION = 2;

}  // namespace

std::uint64_t tables_fingerprint(std::span<const ItemDef> items, std::span<const RecipeDef> recipes,
                                 std::span<const SkillDef> skills, std::span<const MonsterDef> monsters) {
  Fnv1a h;
  h.u32_le(GENERATOR_VERSION);
  h.text(table_json(items));
  h.text(table_json(recipes));
  h.text(table_json(skills));
  // Drop tables never take part: every monster is written with an empty one.
  std::vector<MonsterDef> without_drops(monsters.begin(), monsters.end());
  for (MonsterDef& m : without_drops) m.drops.clear();
  h.text(table_json(std::span<const MonsterDef>(without_drops)));
  return h.h;
}

std::uint64_t catalog_fingerprint() {
  return tables_fingerprint(all_items(), all_recipes(), all_skills(), all_monsters());
}

}  // namespace tw::catalog
