/*
 * Places a fixed list of props in the town and then has the notice board built. A row's key must
 * be found both in the size table and in the model cache, or the row is skipped. A prop that
 * passes is scaled to its kind's size, set on the terrain height at its spot and handed to
 * spawn_prop. The result is the number of props spawned plus what the notice board reports.
 */
#include <cmath>
#include <string_view>

#include "tw/client/models/spawn_prop.hpp"
#include "tw/client/terrain/scenery_props.hpp"
#include "tw/common/numbers.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

struct KindSize {
  std::string_view key;
  float size;
};
// A key used in ROWS needs an entry here; without one dress_town drops its rows and gives no
// message.
constexpr KindSize KIND_SIZES[] = {
    {"barrel", 0.9f},      {"crate_A_big", 1.0f}, {"sack", 0.9f},     {"fence_wood_straight", 2.2f},
    {"weaponrack", 1.4f},  {"wheelbarrow", 1.6f}, {"log_pile", 2.2f}, {"hay_cart", 3.2f},
    {"grass_clump", 1.6f}, {"mushrooms", 0.9f},   {"bush_1", 2.2f},   {"campfire_tents", 6.0f},
    {"tent", 3.5f},        {"stump", 1.2f},
};

// scale multiplies the kind's size: grass_clump at 0.9 comes out 1.6 * 0.9 = 1.44 across.
struct DressingRow {
  std::string_view key;
  float x, z, yaw_deg, scale;
};
constexpr DressingRow ROWS[] = {
    {"barrel", 473.5f, 557.0f, 30.0f, 1.0f},
    {"barrel", 475.0f, 554.5f, 200.0f, 1.0f},
    {"crate_A_big", 468.0f, 556.5f, 15.0f, 1.0f},
    {"sack", 471.5f, 558.2f, 0.0f, 1.0f},
    {"sack", 469.5f, 558.8f, 45.0f, 1.0f},
    {"fence_wood_straight", 476.5f, 561.0f, 90.0f, 1.0f},
    {"fence_wood_straight", 478.0f, 558.5f, 90.0f, 1.0f},
    {"weaponrack", 551.5f, 557.5f, 200.0f, 1.0f},
    {"wheelbarrow", 549.0f, 554.0f, 250.0f, 1.0f},
    {"barrel", 556.5f, 557.5f, 80.0f, 1.0f},
    {"log_pile", 473.5f, 462.5f, 90.0f, 1.0f},
    {"crate_A_big", 468.5f, 467.5f, 120.0f, 1.0f},
    {"sack", 471.8f, 462.0f, 300.0f, 1.0f},
    {"hay_cart", 538.0f, 476.0f, 200.0f, 1.0f},
    {"grass_clump", 507.5f, 507.0f, 40.0f, 0.9f},
    {"grass_clump", 517.0f, 518.5f, 160.0f, 1.1f},
    {"grass_clump", 506.0f, 519.0f, 280.0f, 1.0f},
    {"mushrooms", 516.0f, 442.0f, 0.0f, 1.0f},
    {"bush_1", 508.0f, 444.0f, 120.0f, 1.0f},
    {"campfire_tents", 610.0f, 470.0f, 130.0f, 1.0f},
    {"tent", 606.5f, 474.0f, 100.0f, 1.0f},
    {"tent", 613.5f, 473.0f, 160.0f, 1.0f},
    {"stump", 600.0f, 540.0f, 0.0f, 1.0f},
};

// The pointer leads into the constant table, so it stays valid; null means the key is not listed.
const KindSize* kind_size(std::string_view key) {
  for (const KindSize& k : KIND_SIZES)
    if (k.key == key) return &k;
  return nullptr;
}

}  // namespace

std::uint32_t dress_town(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache,
                         engine::Assets<engine::StandardMaterial>& materials, engine::Assets<engine::Mesh>& meshes) {
  std::uint32_t count = 0;
  // With an empty model cache the rows are left out, but the notice board is still built.
  if (!cache.props.empty()) {
    for (const DressingRow& row : ROWS) {
      const KindSize* kind = kind_size(row.key);
      auto prop = cache.props.find(std::string(row.key));
      if (kind == nullptr || prop == cache.props.end()) continue;
      const auto& n = prop->second.size;
      // Keep the prop's proportions; its larger horizontal extent becomes the kind's size.
      const float k = row.scale * kind->size / std::fmax(n[0], n[2]);
      // One factor on all three axes: a hay_cart model of 2 by 1 by 4 gives k = 3.2 / 4 = 0.8 and
      // a size of 1.6 by 0.8 by 3.2.
      const engine::Vec3 size{k * n[0], k * n[1], k * n[2]};
      const float y = tw::world::height_at(world, row.x, row.z) - 0.05f;
      if (spawn_prop(commands, cache, row.key, {row.x, y, row.z}, row.yaw_deg * PI_F / 180.0f, size, false, 220.0f))
        ++count;
    }
  }
  return count + build_notice_board(commands, world, materials, meshes);
}

}  // namespace tw::client
