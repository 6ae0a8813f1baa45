// The sample world in world/ loads, validates and describes the places the
// scripted tours visit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tw/testing/sample_world.hpp"
#include "tw/world/loader.hpp"
#include "tw/world/nav.hpp"
#include "tw/world/queries.hpp"
#include "tw/world/sight.hpp"

namespace tw::world {
namespace {

// The lambda runs once per process, on the first call, and the tests here share the World it gives
// as read-only data. If loading fails, the failure is recorded against whichever test called
// first, and later callers get the same empty World without another message.
const World& sample_world() {
  static const World w = [] {
    auto r = load_world_with_spawns(tw::testing::sample_world_dir());
    if (!r) {
      ADD_FAILURE() << world_error_text(r.error());
      return World{};
    }
    // Returning *r alone would copy the World, since it names a part of r and not a local
    // variable.
    return std::move(*r);
  }();
  return w;
}

// Loads the same folder a second time without spawns, to show that the spawn data has a
// fingerprint of its own and leaves the main one unchanged.
TEST(LoadSampleWorld, LoadsAndValidates) {
  auto plain = load_world_without_spawns(tw::testing::sample_world_dir());
  ASSERT_TRUE(plain.has_value()) << world_error_text(plain.error());
  const World& w = sample_world();
  ASSERT_EQ(w.regions.size(), 8u);
  EXPECT_EQ(w.fingerprint, plain->fingerprint);
  EXPECT_FALSE(plain->spawns_fingerprint.has_value());
  EXPECT_TRUE(w.spawns_fingerprint.has_value());
  // The cast makes the argument match %llx on platforms where the 64-bit type is unsigned long.
  std::printf("sample world fingerprint: 0x%016llx\n", static_cast<unsigned long long>(w.fingerprint));
  EXPECT_TRUE(validate_placement(w).empty());
  EXPECT_FALSE(w.roads.empty());
}

// The x and z of a place are region grid ids, while the positions further down are metres in world
// coordinates.
TEST(LoadSampleWorld, TourPlacesExist) {
  const World& w = sample_world();
  struct Place {
    const char* region;
    std::int16_t x, z;
  };
  const Place places[] = {{"Hearthwick", 0, 0},
                          {"The Long Road: Gate Rise", 1, 0},
                          {"The Long Road: Switchbacks", 2, 0},
                          {"The Long Road: High Pass", 3, 0},
                          {"Greenmarch", 4, 0},
                          {"Ashen Fells", 5, 0},
                          {"Thornwood", 4, 1},
                          {"Duskmire", 5, 1}};
  for (const Place& p : places) {
    const Region* r = region_at(w, p.x, p.z);
    // Must stop the test here, because the next line dereferences r.
    ASSERT_NE(r, nullptr) << p.region;
    EXPECT_EQ(r->name, p.region);
  }
  // From here regions are picked by their position in the loaded list, not looked up by grid id as
  // in the loop above.
  const Region& town = w.regions[0];
  ASSERT_TRUE(town.town.has_value());
  EXPECT_EQ(town.town->gates, std::vector<P2>{(P2{662.0f, 512.0f})});
  EXPECT_EQ(town.town->shrine, (P2{512.0f, 440.0f}));
  EXPECT_EQ(w.regions[4].intersections[0].id, "h1_west");
  // World coordinates: region column 4 starts at x = 4 * 1024 = 4096, so this crossing lies 160 m
  // inside it.
  EXPECT_EQ(w.regions[4].intersections[0].pos, (P2{4256.0f, 512.0f}));
  EXPECT_TRUE(std::holds_alternative<ByOnline>(w.regions[6].open));
  EXPECT_TRUE(std::holds_alternative<ByOnline>(w.regions[7].open));
  // Real terrain: hills, a river along the borders, fords where roads cross.
  EXPECT_EQ(ground_at(w, 1024.0f, 300.0f), Ground::Water);
  // Both points lie exactly on a border: x = 1024 parts columns 0 and 1, z = 1024 parts rows 0 and
  // 1.
  EXPECT_TRUE(is_walkable(w, 1024.0f, 512.0f));
  EXPECT_TRUE(is_walkable(w, 4608.0f, 1024.0f));
  std::size_t trees = 0;
  for (const Region& r : w.regions) {
    for (const Landmark& l : r.landmarks) trees += l.kind == "tree" ? 1u : 0u;
  }
  EXPECT_GT(trees, 100u);
  for (const Region& r : w.regions) {
    for (const Spot& s : r.spots) {
      EXPECT_FALSE(s.monsters.empty()) << s.id;
      // Expects one spawn point for each monster, not for each group: groups of 6 and 2 need 8
      // points.
      EXPECT_EQ(spot_spawn_points(w, s).size(), [&] {
        std::size_t n = 0;
        for (const SpotMonster& m : s.monsters) n += m.count;
        return n;
      }()) << s.id;
    }
  }
}

// Checks only that routes exist, not their length or shape. The first one crosses the borders at x
// = 1024, 2048, 3072 and 4096, so a single closed border on the way makes it fail.
TEST(LoadSampleWorld, TheLongRoadCanBeWalked) {
  const World& w = sample_world();
  const auto path = find_path(w, P2{560.0f, 512.0f}, P2{4256.0f, 512.0f});
  ASSERT_TRUE(path.has_value());
  // Sets off where the first route ended and crosses z = 1024 into the region at (4, 1).
  const auto south = find_path(w, P2{4256.0f, 512.0f}, P2{4608.0f, 1324.0f});
  EXPECT_TRUE(south.has_value());
  const auto fen = find_path(w, P2{5440.0f, 512.0f}, P2{5632.0f, 1324.0f});
  EXPECT_TRUE(fen.has_value());
  // The causeway from Thornwood into the fen of Duskmire.
  const auto causeway = find_path(w, P2{4608.0f, 1674.0f}, P2{5632.0f, 1674.0f});
  EXPECT_TRUE(causeway.has_value());
  // A ford without a road between Greenmarch and Ashen Fells.
  EXPECT_TRUE(is_walkable(w, 5120.0f, 300.0f));
  // The same border 100 m away from the ford is closed, so the crossing above is a local gap.
  EXPECT_FALSE(is_walkable(w, 5120.0f, 200.0f));
}

// Compares storage, not values: 0.0 and -0.0 differ, and a NaN equals a NaN with the same bits,
// where == would say the opposite. The sizes are compared first so that memcmp stays inside both
// buffers, and empty vectors skip it because their data() may be null. T should have no padding,
// whose bytes could differ between equal values.
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same_bits(P2 a, P2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Loads the folder again with LoadOptions{1}, where sample_world() takes the default options, and
// expects the same result down to the float bits.
TEST(LoadSampleWorld, ParallelBuildEqualsSerialBuild) {
  const World& parallel = sample_world();
  auto serial_result = load_world(tw::testing::sample_world_dir(), true, LoadOptions{1});
  ASSERT_TRUE(serial_result.has_value()) << world_error_text(serial_result.error());
  const World& serial = *serial_result;
  // Equal counts are required before the loop, which uses one index for both worlds.
  ASSERT_EQ(parallel.regions.size(), serial.regions.size());
  EXPECT_EQ(parallel.fingerprint, serial.fingerprint);
  EXPECT_EQ(parallel.spawns_fingerprint, serial.spawns_fingerprint);
  EXPECT_TRUE(same_bits(parallel.water_level, serial.water_level));
  for (std::size_t k = 0; k < serial.regions.size(); ++k) {
    const Region& a = parallel.regions[k];
    const Region& b = serial.regions[k];
    SCOPED_TRACE(b.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_TRUE(same_bits(a.heights, b.heights));
    EXPECT_TRUE(same_bits(a.ground, b.ground));
    ASSERT_EQ(a.landmarks.size(), b.landmarks.size());
    for (std::size_t i = 0; i < a.landmarks.size(); ++i) {
      const Landmark& x = a.landmarks[i];
      const Landmark& y = b.landmarks[i];
      // Compares field by field, because a memcmp over whole landmarks could also compare padding
      // bytes.
      EXPECT_TRUE(x.kind == y.kind && same_bits(x.pos, y.pos) && same_bits(x.yaw, y.yaw) &&
                  std::memcmp(x.size.data(), y.size.data(), sizeof x.size) == 0 && x.blocks == y.blocks)
          << "landmark " << i;
    }
    ASSERT_EQ(a.spots.size(), b.spots.size());
    for (std::size_t i = 0; i < a.spots.size(); ++i) {
      EXPECT_EQ(a.spots[i].id, b.spots[i].id);
      EXPECT_TRUE(same_bits(a.spots[i].center, b.spots[i].center));
      EXPECT_EQ(a.spots[i].monsters.size(), b.spots[i].monsters.size());
    }
    // Entry k of sight belongs to entry k of regions, so one index serves both.
    const SightIndex& sa = *parallel.sight[k];
    const SightIndex& sb = *serial.sight[k];
    EXPECT_EQ(sa.cells, sb.cells);
    // For blockers only the number is compared; cells and max_extent are compared by content.
    EXPECT_EQ(sa.blockers.size(), sb.blockers.size());
    EXPECT_TRUE(same_bits(sa.max_extent, sb.max_extent));
  }
  ASSERT_EQ(parallel.roads.size(), serial.roads.size());
  for (std::size_t i = 0; i < serial.roads.size(); ++i) {
    EXPECT_TRUE(same_bits(parallel.roads[i].points, serial.roads[i].points));
    // With the points, this also pins the order of the road list, which runs across all regions.
    EXPECT_EQ(parallel.roads[i].region, serial.roads[i].region);
  }
}

}  // namespace
}  // namespace tw::world
