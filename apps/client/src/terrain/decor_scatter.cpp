/*
 * Scatters small props over the hunting regions on a jittered grid of 73 by 73 cells, 14 m each,
 * or 1022 m a side. Every choice, from whether a cell is filled to the turn of its prop, comes
 * from hashing the region and cell numbers, so the same world gives the same scenery on each run.
 */
#include <algorithm>
#include <cmath>

#include "tw/client/models/spawn_prop.hpp"
#include "tw/client/terrain/scenery_hash.hpp"
#include "tw/client/terrain/scenery_props.hpp"
#include "tw/common/numbers.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

struct DecorKind {
  const char* key;
  float size;
};
constexpr DecorKind DECOR[] = {
    {"grass_clump", 1.6f}, {"bush_1", 2.2f},    {"bush_2", 2.0f},       {"stump", 1.2f},
    {"fallen_log", 3.0f},  {"mushrooms", 0.9f}, {"rock_cluster", 1.8f},
};
constexpr std::uint32_t GRID = 73;
constexpr float CELL_M = 14.0f;

}  // namespace

std::uint32_t scatter_decor(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache) {
  std::uint32_t count = 0;
  for (const tw::world::Region& region : world.regions) {
    if (region.role != tw::world::RegionRole::Hunting) continue;
    const tw::P2 origin = tw::world::region_origin(region.id);
    // The division is done on signed numbers and the result then cast, so a negative origin wraps
    // in a defined way before the unsigned hashing.
    const auto cx = static_cast<std::uint32_t>(tw::saturating_cast<std::int32_t>(origin.x) / 7);
    const auto cz = static_cast<std::uint32_t>(tw::saturating_cast<std::int32_t>(origin.z) / 7);
    for (std::uint32_t i = 0; i < GRID; ++i) {
      const std::uint32_t s = (13u * i + cx) * 0x8DA6B343u;
      for (std::uint32_t j = 0; j < GRID; ++j) {
        const std::uint32_t t = cz * 0xD8163841u + j * 0x5979BC51u;
        // Cells above 0.45 stay empty; the negated test would also skip a NaN.
        if (!(hash_unit(t ^ s) <= 0.45f)) continue;
        const float px = origin.x + CELL_M * (static_cast<float>(i) + hash_unit(t ^ (s + 0x8DA6B343u)));
        const float pz = origin.z + CELL_M * (static_cast<float>(j) + hash_unit((t + 0xD8163841u) ^ s));
        if (!tw::world::is_walkable(world, px, pz) || tw::world::ground_at(world, px, pz) == tw::world::Ground::Road)
          continue;
        const float pick = 7.0f * hash_unit((t + 0x386F1945u) ^ (s + 0xA8F419C9u));
        // The min keeps the index inside the seven entries: a hash of exactly 1 would give 7.
        const std::uint32_t kind = std::min(tw::saturating_cast<std::uint32_t>(std::floor(pick)), 6u);
        const float y = tw::world::height_at(world, px, pz) - 0.05f;
        // Scales by 0.75 to 1.25 for hashes from 0 to 1, so bush_1 at 2.2 comes out between 1.65
        // and 2.75.
        const float size = DECOR[kind].size * (0.75f + 0.5f * hash_unit((t + 0xB02C7082u) ^ (s + 0xFADC4D5Bu)));
        const float yaw = TWO_PI_F * hash_unit((t + 0xC0B1C208u) ^ (s + 0x369ACD0Cu));
        if (spawn_prop(commands, cache, DECOR[kind].key, {px, y, pz}, yaw, {size, size, size}, true, 140.0f)) ++count;
      }
    }
  }
  return count;
}

}  // namespace tw::client
