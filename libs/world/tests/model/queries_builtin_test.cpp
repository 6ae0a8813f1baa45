// Queries and walkability over the built-in world and small hand-made
// worlds whose heights show each rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tw/world/builtin_world.hpp"
#include "tw/world/queries.hpp"
#include "tw/world/sight.hpp"

namespace tw::world {
namespace {

// Checks the world queries (region lookup, ground, height, walkability, lines, waking, spawn
// points) against fixed answers. Most of the first suite reads one built-in world, made on first
// use and shared by const reference, so tests can run in any order and compare pointers into its
// regions. The other tests make small worlds with flat_region and world_of, then change a few
// heights, ground cells or towns so that a single rule decides the result.
const World& builtin() {
  static const World w = builtin_world();
  return w;
}

// Both grids are filled to GRID_POINTS entries, because callers write straight into them by
// grid_index, up to index 66048, without resizing. The name is derived from the id, so region (1,
// 0) is "R1_0".
Region flat_region(std::int16_t x, std::int16_t z, float h) {
  Region r;
  r.name = "R" + std::to_string(x) + "_" + std::to_string(z);
  r.id = RegionId{x, z};
  r.heights.assign(GRID_POINTS, h);
  r.ground.assign(GRID_POINTS, Ground::Grass);
  return r;
}

// Builds one sight index per region in the same order, so sight[i] belongs to regions[i]. The
// regions are moved in first, so tests must compare pointers with w.regions and not with the
// vector they passed.
World world_of(std::vector<Region> regions, float water = 0.0f) {
  World w;
  w.regions = std::move(regions);
  for (const Region& r : w.regions) w.sight.push_back(std::make_shared<const SightIndex>(build_sight_index(r)));
  w.water_level = water;
  return w;
}

// A region owns its west and north edges but not the far ones: x = 1024 already belongs to column
// 1, while 1023.999 is still column 0.
TEST(QueriesBuiltin, RegionLookupUsesHalfOpenSquares) {
  struct Case {
    float x, z;
    const char* name;  // nullptr: no region
  };
  // Dividing by 1024 gives the cell: (5500, 2047.9) is column 5, row 1, the same region that
  // region_at(5, 1) returns below. (3000, 1500) is column 2, row 1, a gap in the layout, and 6144
  // = 6 * 1024 is just past the last column.
  const Case cases[] = {
      {0.0f, 0.0f, "Hearthwick"},      {1024.0f, 0.0f, "The Long Road: Gate Rise"},
      {1023.999f, 0.0f, "Hearthwick"}, {4500.0f, 1536.0f, "Thornwood"},
      {5500.0f, 2047.9f, "Duskmire"},  {-0.001f, 10.0f, nullptr},
      {3000.0f, 1500.0f, nullptr},     {6144.0f, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    const Region* r = region_containing(builtin(), c.x, c.z);
    if (c.name == nullptr) {
      EXPECT_EQ(r, nullptr) << c.x << "," << c.z;
    } else {
      // Has to be an ASSERT, since the next line reads through the pointer.
      ASSERT_NE(r, nullptr) << c.x << "," << c.z;
      EXPECT_EQ(r->name, c.name);
    }
  }
  ASSERT_NE(region_at(builtin(), 5, 1), nullptr);
  EXPECT_EQ(region_at(builtin(), 5, 1)->name, "Duskmire");
  EXPECT_EQ(region_at(builtin(), 1, 1), nullptr);
}

TEST(QueriesBuiltin, GroundAndHeight) {
  struct Case {
    float x, z;
    Ground ground;
    float height;
  };
  // Ground comes from the nearest point of a 4 m grid, so the road's edge lies halfway between
  // points. z = 506 is 126.5 steps and rounds up to the road point at 508, while 505.9 rounds down
  // to the grass point at 504. Places without a region answer Rock and height 0.
  const Case cases[] = {
      {100.0f, 512.0f, Ground::Road, 2.0f},    {100.0f, 520.0f, Ground::Grass, 2.0f},
      {100.0f, 506.0f, Ground::Road, 2.0f},    {100.0f, 505.9f, Ground::Grass, 2.0f},
      {4500.0f, 1536.0f, Ground::Grass, 2.0f}, {5000.0f, 512.0f, Ground::Road, 2.0f},
      {-10.0f, 0.0f, Ground::Rock, 0.0f},      {3000.0f, 1500.0f, Ground::Rock, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ground_at(builtin(), c.x, c.z), c.ground) << c.x << "," << c.z;
    EXPECT_EQ(height_at(builtin(), c.x, c.z), c.height) << c.x << "," << c.z;
  }
}

TEST(QueriesBuiltin, OutOfRangeAndNanInputsGiveNeutralAnswers) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These values do not fit any integer cell index, and converting them directly would be
  // undefined behaviour in C++. They have to give the same answers as a place outside the map.
  const float far[][2] = {{1e30f, 0.0f}, {-1e30f, 5.0f}, {inf, 0.0f}, {0.0f, -inf}, {3.4e38f, -3.4e38f}};
  for (const auto& p : far) {
    EXPECT_EQ(region_containing(builtin(), p[0], p[1]), nullptr);
    EXPECT_EQ(ground_at(builtin(), p[0], p[1]), Ground::Rock);
    EXPECT_EQ(height_at(builtin(), p[0], p[1]), 0.0f);
    EXPECT_FALSE(is_walkable(builtin(), p[0], p[1]));
    EXPECT_FALSE(walkable_terrain_at(builtin(), p[0], p[1]));
    EXPECT_EQ(distance_to_border(builtin(), p[0], p[1]), 0.0f);
    // The start is ordinary ground, so the false result must come from the far end, and the call
    // has to return even when the length is infinite.
    EXPECT_FALSE(line_walkable(builtin(), P2{100.0f, 100.0f}, P2{p[0], p[1]}));
  }
  // A NaN coordinate counts as column or row 0 in the lattice; whatever it
  // finds there, nobody may stand or walk on it.
  const float nans[][2] = {{nan, 100.0f}, {100.0f, nan}, {nan, nan}};
  for (const auto& p : nans) {
    EXPECT_FALSE(is_walkable(builtin(), p[0], p[1]));
    EXPECT_FALSE(walkable_terrain_at(builtin(), p[0], p[1]));
    EXPECT_FALSE(line_walkable(builtin(), P2{100.0f, 100.0f}, P2{p[0], p[1]}));
    // NaN is tried at both ends because line_walkable does not test its start point, so a bad
    // start has to be refused through the rest of the line.
    EXPECT_FALSE(line_walkable(builtin(), P2{p[0], p[1]}, P2{100.0f, 100.0f}));
    (void)ground_at(builtin(), p[0], p[1]);
    (void)height_at(builtin(), p[0], p[1]);
    (void)distance_to_border(builtin(), p[0], p[1]);
    (void)wake_region(builtin(), p[0], p[1]);
  }
  EXPECT_EQ(region_containing(builtin(), nan, nan), &builtin().regions[0]);
  // A region is found here, so the NaN passes through the interpolation instead of becoming the 0
  // given outside all regions.
  EXPECT_TRUE(std::isnan(height_at(builtin(), nan, 10.0f)));
}

TEST(QueriesBuiltin, WalkabilityAroundTheShrine) {
  struct Case {
    float x, z;
    bool walkable;
  };
  // The shrine stands at (512, 430) with a 6 x 6 footprint.
  const Case cases[] = {
      {512.0f, 430.0f, false},  {512.0f, 470.0f, true},  {515.0f, 430.0f, false}, {509.0f, 427.0f, false},
      {515.01f, 430.0f, true},  {512.0f, 426.99f, true}, {512.0f, 512.0f, false},  // the well
      {4500.0f, 1536.0f, true},
  };
  // A half width of 3 m makes the footprint 509 to 515 by 427 to 433, edges included: 515 is
  // blocked and 515.01 is free.
  for (const Case& c : cases) EXPECT_EQ(is_walkable(builtin(), c.x, c.z), c.walkable) << c.x << "," << c.z;
  // The terrain query looks at the ground alone, so the shrine's own centre passes although
  // is_walkable refuses it.
  EXPECT_TRUE(walkable_terrain_at(builtin(), 512.0f, 430.0f));
}

TEST(QueriesBuiltin, LineWalkableSkipsTheStart) {
  // From inside the shrine to 0.2 m beyond its edge: only the end is tested.
  EXPECT_TRUE(line_walkable(builtin(), P2{512.0f, 432.95f}, P2{512.0f, 433.15f}));
  // Runs from z = 450 to z = 400, through the footprint between 433 and 427.
  EXPECT_FALSE(line_walkable(builtin(), P2{512.0f, 450.0f}, P2{512.0f, 400.0f}));
  // Crosses the border at x = 1024, which on its own does not stop a line.
  EXPECT_TRUE(line_walkable(builtin(), P2{400.0f, 300.0f}, P2{1500.0f, 300.0f}));
  // Leaves the map at x = 6144, where there is no ground to walk on.
  EXPECT_FALSE(line_walkable(builtin(), P2{5000.0f, 300.0f}, P2{7000.0f, 300.0f}));
}

TEST(QueriesBuiltin, TownsAndWaking) {
  // Starts at 1 because region 0 holds the town in which all the others wake.
  for (std::size_t k = 1; k < builtin().regions.size(); ++k) {
    const Region& r = builtin().regions[k];
    const P2 o = region_origin(r.id);
    EXPECT_EQ(wake_region(builtin(), o.x + 500.0f, o.z + 500.0f), &builtin().regions[0]) << r.name;
  }
  EXPECT_EQ(wake_region(builtin(), -500.0f, -500.0f), &builtin().regions[0]);
  EXPECT_EQ(nearest_town_region(builtin(), P2{5000.0f, 5000.0f}), &builtin().regions[0]);

  // A hunting region with a home wakes in that home's town, not the first one.
  std::vector<Region> regions{flat_region(0, 0, 2.0f), flat_region(1, 0, 2.0f), flat_region(2, 0, 2.0f)};
  regions[0].town = TownLayout{};
  regions[0].town->shrine = P2{500.0f, 500.0f};
  regions[1].town = TownLayout{};
  regions[1].town->shrine = P2{1524.0f, 500.0f};
  // Region 0 has a town too, so only this home id can make a player in column 2 wake in region 1.
  regions[2].home = RegionId{1, 0};
  const World w = world_of(std::move(regions));
  EXPECT_EQ(wake_region(w, 2500.0f, 500.0f), &w.regions[1]);
  EXPECT_EQ(wake_region(w, 1500.0f, 500.0f), &w.regions[1]);
  // The shrines are 976 m and 2000 m away, so region 1 is nearer.
  EXPECT_EQ(nearest_town_region(w, P2{2500.0f, 500.0f}), &w.regions[1]);
  EXPECT_EQ(nearest_town_region(w, P2{1012.0f, 500.0f}), &w.regions[0]);  // equal distance: the first
}

TEST(QueriesBuiltin, BorderDistance) {
  struct Case {
    float x, z, d;
  };
  // The answer is the smallest distance to the four sides of the point's own square, even where a
  // neighbour adjoins. (1124, 1000) lies 100 m from the west side but 1024 - 1000 = 24 m from the
  // far z side.
  const Case cases[] = {{100.0f, 200.0f, 100.0f},
                        {1000.0f, 500.0f, 24.0f},
                        {1124.0f, 1000.0f, 24.0f},
                        {512.0f, 512.0f, 512.0f},
                        {-5.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(distance_to_border(builtin(), c.x, c.z), c.d) << c.x << "," << c.z;
}

TEST(QueriesBuiltin, MonsterKindsAndFingerprints) {
  const std::vector<std::string> expected{"bear",       "boar",     "dire_wolf", "goblin_shaman", "kobold",
                                          "orc_raider", "skeleton", "troll",     "wolf",          "wraith"};
  // The list must come back sorted and without duplicates, since vectors compare element by
  // element.
  EXPECT_EQ(monster_kinds(builtin()), expected);
  EXPECT_EQ(builtin().fingerprint, 0x51570001u);
  // Comparing with an optional makes a missing fingerprint fail the test without reading an empty
  // value.
  EXPECT_EQ(builtin().spawns_fingerprint, std::optional<std::uint64_t>(0x51570002u));
  EXPECT_TRUE(builtin().roads.empty());
  EXPECT_FALSE(builtin().nav.is_built());
  EXPECT_EQ(builtin().regions.size(), 8u);
  EXPECT_EQ(builtin().sight.size(), 8u);
  EXPECT_EQ(builtin().sight[0]->blockers.size(), 2u);
  for (std::size_t k = 1; k < 8; ++k) EXPECT_TRUE(builtin().sight[k]->blockers.empty());
}

TEST(QueriesBuiltin, SpawnPoints) {
  const Spot& wolves = builtin().regions[4].spots[0];
  const std::vector<P2> a = spot_spawn_points(builtin(), wolves);
  // An ASSERT, because a[0] and a[1] are read below.
  ASSERT_EQ(a.size(), 10u);
  // The same spot must give the same points on each call, in the same order.
  EXPECT_EQ(a, spot_spawn_points(builtin(), wolves));
  for (const P2& p : a) {
    const float dx = p.x - wolves.center.x;
    const float dz = p.z - wolves.center.z;
    // Compares squares to avoid a root; the 0.01 leaves room for float rounding at the 30 m
    // radius.
    EXPECT_LE(dx * dx + dz * dz, 30.0f * 30.0f + 0.01f);
    EXPECT_TRUE(is_walkable(builtin(), p.x, p.z));
  }
  EXPECT_NE(a[0], a[1]);

  Spot still = wolves;
  still.radius = 0.0f;
  for (const P2& p : spot_spawn_points(builtin(), still)) EXPECT_EQ(p, wolves.center);

  // Near a border every try is refused and the centre is used.
  Spot edge = wolves;
  // x = 4100 is only 4 m from the border at 4096.
  edge.center = P2{4100.0f, 500.0f};
  for (const P2& p : spot_spawn_points(builtin(), edge)) EXPECT_EQ(p, edge.center);

  Spot two = builtin().regions[4].spots[4];  // 8 kobolds then 4 boars
  // One point per monster over all groups of the spot: 8 + 4 = 12.
  EXPECT_EQ(spot_spawn_points(builtin(), two).size(), 12u);
  Spot none = wolves;
  none.monsters.clear();
  EXPECT_TRUE(spot_spawn_points(builtin(), none).empty());
}

TEST(QueriesGrid, GroundRoundsToTheNearestGridPoint) {
  Region r = flat_region(0, 0, 0.0f);
  // Column 1 is the line x = 4, so sand should cover x from 2 up to, but not including, 6.
  for (int iz = 0; iz <= 256; ++iz) r.ground[grid_index(1, iz)] = Ground::Sand;
  r.ground[grid_index(256, 256)] = Ground::Water;
  EXPECT_EQ(region_ground_at(r, 1.999f, 0.0f), Ground::Grass);
  EXPECT_EQ(region_ground_at(r, 2.0f, 0.0f), Ground::Sand);
  EXPECT_EQ(region_ground_at(r, 5.99f, 0.0f), Ground::Sand);
  EXPECT_EQ(region_ground_at(r, 6.0f, 0.0f), Ground::Grass);
  EXPECT_EQ(region_ground_at(r, 2000.0f, 5000.0f), Ground::Water);  // clamped to the last point
  EXPECT_EQ(region_ground_at(r, -50.0f, 0.0f), Ground::Grass);
  // Rows hold 257 points: 256 * 257 + 256 = 66048.
  EXPECT_EQ(grid_index(256, 256), 66048u);
}

TEST(QueriesGrid, HeightIsBilinearAndFlatBeyondTheEdge) {
  Region r = flat_region(1, 1, 0.0f);
  for (int iz = 0; iz <= 256; ++iz) {
    // Different slopes in x and z expose swapped axes, and multiples of 0.5 are exact in a float,
    // so the checks can use plain equality.
    for (int ix = 0; ix <= 256; ++ix) r.heights[grid_index(ix, iz)] = static_cast<float>(ix * 3 + iz * 7) * 0.5f;
  }
  const float ox = 1024.0f;
  const float oz = 1024.0f;
  EXPECT_EQ(region_height_at(r, ox + 8.0f, oz + 12.0f), r.heights[grid_index(2, 3)]);
  // x = 10 is 2.5 steps, midway between columns 2 and 3: (13.5 + 15) / 2 = 14.25.
  EXPECT_EQ(region_height_at(r, ox + 10.0f, oz + 12.0f),
            (r.heights[grid_index(2, 3)] + r.heights[grid_index(3, 3)]) / 2.0f);
  EXPECT_EQ(region_height_at(r, ox + 1024.0f, oz + 1024.0f), r.heights[grid_index(256, 256)]);
  // Each axis is clamped separately, here to column 256 and row 0.
  EXPECT_EQ(region_height_at(r, ox + 2000.0f, oz - 30.0f), r.heights[grid_index(256, 0)]);
  EXPECT_EQ(height_sample(r, 999, 3), r.heights[grid_index(256, 3)]);

  const World w = world_of({r});
  const TerrainProbe probe = terrain_probe(w, ox + 5.0f, oz + 5.0f);
  ASSERT_EQ(probe.region, &w.regions[0]);
  // The cached path must match the full lookup exactly, not just closely.
  EXPECT_EQ(height_at_cached(w, probe, ox + 10.0f, oz + 12.0f), height_at(w, ox + 10.0f, oz + 12.0f));
  EXPECT_EQ(height_at_cached(w, probe, 10.0f, 10.0f), 0.0f);  // outside the probe and every region
  // An empty probe falls back to the full lookup.
  EXPECT_EQ(height_at_cached(w, TerrainProbe{}, ox + 8.0f, oz + 12.0f), r.heights[grid_index(2, 3)]);
}

TEST(QueriesGrid, WadingDepthLimit) {
  struct Case {
    float water, height;
    bool walkable;
  };
  // The limit of 0.7 m is inclusive. Writing it as water + (-0.7f) gives the rounded float right
  // at the limit, while 2.299 under water level 3 is 0.701 m deep and refused.
  const Case cases[] = {
      {0.0f, 0.0f + (-0.7f), true}, {0.0f, -0.701f, false}, {3.0f, 3.0f + (-0.7f), true},
      {3.0f, 2.299f, false},        {3.0f, 10.0f, true},
  };
  for (const Case& c : cases) {
    const World w = world_of({flat_region(0, 0, c.height)}, c.water);
    EXPECT_EQ(is_walkable(w, 500.0f, 500.0f), c.walkable) << c.water << " " << c.height;
  }
}

TEST(QueriesGrid, SlopeLimit) {
  // Heights rising along x: rise per grid step of 4 m on the east and west.
  auto ramp = [](float east_rise, float west_rise) {
    Region r = flat_region(0, 0, 0.0f);
    for (int iz = 0; iz <= 256; ++iz) {
      for (int ix = 0; ix <= 256; ++ix) {
        // Column 128 is the crease: the west slope stops growing there and the east slope starts,
        // so the surface is continuous.
        const float before = static_cast<float>(ix < 128 ? ix : 128) * west_rise;
        const float after = static_cast<float>(ix > 128 ? ix - 128 : 0) * east_rise;
        r.heights[grid_index(ix, iz)] = before + after;
      }
    }
    return world_of({r});
  };
  struct Case {
    float east, west;
    bool walkable;
  };
  const Case cases[] = {
      {4.0f, 4.0f, true},    // exactly 1 m per metre
      {4.01f, 4.0f, false},  // the steeper side counts
      {4.0f, 4.01f, false}, {0.0f, 4.0f, true}, {2.0f, 2.0f, true},
  };
  for (const Case& c : cases) {
    const World w = ramp(c.east, c.west);
    // x = 512 is column 128, right on the crease, so both slopes matter. A rise of 4.01 over 4 m
    // is 1.0025 and is refused.
    EXPECT_EQ(is_walkable(w, 512.0f, 300.0f), c.walkable) << c.east << " " << c.west;
  }
}

TEST(QueriesGrid, EdgeSamplesStayInTheRegion) {
  // The neighbour is a cliff 100 m higher; the edge of the low region is
  // still walkable because its samples continue flat in its own grid.
  const World w = world_of({flat_region(0, 0, 0.0f), flat_region(1, 0, 100.0f)});
  EXPECT_TRUE(is_walkable(w, 1023.9f, 500.0f));
  EXPECT_TRUE(is_walkable(w, 1024.0f, 500.0f));
  // Each point is judged by its own region's grid, so the 100 m step at the border does not stop
  // the line.
  EXPECT_TRUE(line_walkable(w, P2{1000.0f, 500.0f}, P2{1100.0f, 500.0f}));
}

}  // namespace
}  // namespace tw::world
