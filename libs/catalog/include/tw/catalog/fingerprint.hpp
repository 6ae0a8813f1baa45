#pragma once
// The catalog fingerprint: FNV-1a-64 over the generator version and the
// compact JSON text of the four tables. The server computes the same number;
// the login carries it.
#include <cstdint>
#include <span>

#include "tw/catalog/item.hpp"
#include "tw/catalog/monster.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::catalog {

// The fingerprint of the catalog's own tables (builds any not built yet).
std::uint64_t catalog_fingerprint();

// The same hash over the given tables; monsters' drop tables take no part.
std::uint64_t tables_fingerprint(std::span<const ItemDef> items, std::span<const RecipeDef> recipes,
                                 std::span<const SkillDef> skills, std::span<const MonsterDef> monsters);

}  // namespace tw::catalog
