/*
 * Checks the terrain generator from the bottom up: hash and noise, then the height at one point,
 * the filled grid, the ground kinds and the forest edge. The height and ground tests change a few
 * fields of a spec, build a context from it and read either terrain_height at world coordinates or
 * a grid at region-local ones. Heights are mostly compared for exact equality, so the expected
 * values repeat the generator's order of float operations. The spec and the border list are named
 * variables because the context depends on them while it is in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "terrain_fixtures.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(TerrainHash, KnownValuesAndRanges) {
  EXPECT_EQ(lattice_hash(0, 0, 0), 0u);
  // Negative indices hash as their 32-bit patterns.
  EXPECT_EQ(lattice_hash(5, -1, 2), lattice_hash(5 + 0xFFFFFFFFu, 0, 2));
  // A plain conversion of 0xFFFFFFFF to float rounds up to 2^32, and dividing that by 2^32 would
  // give 1.0. The result has to stay below 1.
  EXPECT_LT(unit(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(unit(0), 0.0f);
  EXPECT_EQ(name_seed(""), 0x4FD0BFC1u);
  EXPECT_EQ(name_seed("a"), 0x296230C0u);
  EXPECT_EQ(salt_of(0xFFFFFFFFu, 1), 0x9E3779B9u);
}

// Each case is x, z and the lattice scale. The range is half open: -1 may occur, 1 may not. NaN is
// not clamped into the range but comes out as NaN.
TEST(TerrainNoise, StaysInRangeForAnyFiniteInput) {
  // Beyond the i32 range the lattice index saturates instead of overflowing.
  const float cases[][3] = {{0.0f, 0.0f, 1.0f},
                            {3.0e38f, -3.0e38f, 1.0f},
                            {1.0e12f, 7.0f, 1.0f},
                            {-2.5e9f, 2.5e9f, 1.0f},
                            {123.25f, -77.5f, 600.0f}};
  for (const auto& c : cases) {
    const float n = value_noise(99, c[0], c[1], c[2]);
    EXPECT_GE(n, -1.0f) << c[0] << "," << c[1];
    EXPECT_LT(n, 1.0f) << c[0] << "," << c[1];
  }
  EXPECT_TRUE(std::isnan(value_noise(99, NaN, 3.0f, 40.0f)));
}

TEST(TerrainNoise, FbmOctaveSeedsWrapAndZeroOctavesIsNan) {
  const float x = 311.5f;
  const float z = -95.25f;
  // Each octave adds 1 to the seed, halves the scale and halves the weight. The seed 0xFFFFFFFF
  // therefore wraps to 0 for the second octave, and the sum is divided by 1 + 0.5 = 1.5. With no
  // octaves this becomes 0 / 0, hence the NaN below.
  const float expect = (value_noise(0xFFFFFFFFu, x, z, 80.0f) * 1.0f + value_noise(0, x, z, 40.0f) * 0.5f) / 1.5f;
  EXPECT_EQ(value_fbm(0xFFFFFFFFu, x, z, 80.0f, 2), expect);
  EXPECT_TRUE(std::isnan(value_fbm(1, x, z, 80.0f, 0)));
  EXPECT_EQ(value_fbm(3, x, z, 50.0f, 4), value_fbm(3, x, z, 50.0f, 4));
  // The base is the first octave alone, but still divided by the weight of all four: 1 + 0.5 +
  // 0.25 + 0.125 = 1.875. It is thus the smooth part of the full sum, at the same scale.
  EXPECT_EQ(value_fbm_base(3, x, z, 50.0f, 4), value_noise(3, x, z, 50.0f) / 1.875f);
}

TEST(TerrainSmoothstep, ClampsButLetsNanThrough) {
  EXPECT_EQ(smoothstep(-3.0f), 0.0f);
  EXPECT_EQ(smoothstep(0.5f), 0.5f);
  EXPECT_EQ(smoothstep(7.0f), 1.0f);
  EXPECT_TRUE(std::isnan(smoothstep(NaN)));
}

// Base height far below the water: every height is lifted to W + 1.5 before
// the border river, which shows the river and the floor clearly.
struct LowLand {
  // The region's origin is not zero and its z is negative, so mixing up local and world
  // coordinates shows up.
  RegionSpec spec = fixtures::flat_region(3, -2, -40.0f);
  std::vector<P2> border;
  float water = 2.0f;
  // Make a new context after changing spec, border or water, and keep this object alive while the
  // context is used.
  TerrainContext ctx() const { return fixtures::context_for(spec, water, border); }
};

TEST(TerrainHeight, FloorAboveWaterInNormalAndPassMode) {
  LowLand land;
  const TerrainContext normal = land.ctx();
  const P2 o = normal.origin;
  EXPECT_EQ(terrain_height(normal, o.x + 500.0f, o.z + 500.0f), land.water + 1.5f);
  // Both pass heights lie far below the water too, so only the floor can give water + 1.5.
  land.spec.terrain.pass = PassSpec{-50.0f, 5.0f, 14.0f, 1.6f, -60.0f};
  const TerrainContext pass = land.ctx();
  EXPECT_EQ(terrain_height(pass, o.x + 500.0f, o.z + 500.0f), land.water + 1.5f);
}

TEST(TerrainHeight, FenBottomAwayFromCausewaysAndIslands) {
  LowLand land;
  // A base of 10 m tells the island apart from the fen bottom at 2 - 2.5 = -0.5 m.
  land.spec.terrain.base = 10.0f;
  land.spec.terrain.fen = FenSpec{2.5f, 7.0f, 22.0f};
  land.spec.intersections = {{"i", "I", {500.0f, 500.0f}}};
  const TerrainContext ctx = land.ctx();
  const P2 o = ctx.origin;
  EXPECT_EQ(terrain_height(ctx, o.x + 300.0f, o.z + 300.0f), land.water - 2.5f);  // open fen
  EXPECT_EQ(terrain_height(ctx, o.x + 500.0f, o.z + 500.0f), 10.0f);              // on the island
}

TEST(TerrainHeight, RiverWithoutBorderPointsHasNoFord) {
  LowLand land;
  const TerrainContext ctx = land.ctx();
  const P2 o = ctx.origin;
  const float bed = land.water + -0.4f;
  // About -1 m, that is 3 m under the water. It is written as bed plus a difference because the
  // shorter water - 3 could round differently and fail the exact comparison.
  const float full = bed + ((land.water + -3.0f) - bed);
  struct Case {
    float x, z, h;
  };
  const Case cases[] = {
      {o.x, o.z + 500.0f, full},                                 // west edge
      {o.x + 1024.0f, o.z + 500.0f, full},                       // east edge (the next region's line)
      {o.x + 500.0f, o.z + 11.0f, full},                         // still the bed within 12 m
      {o.x + 500.0f, o.z + 1024.0f - 60.0f, land.water + 1.5f},  // untouched from 60 m
      {o.x + 500.0f, o.z + 500.0f, land.water + 1.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(terrain_height(ctx, c.x, c.z), c.h) << c.x << "," << c.z;
  // 36 m is midway between the full bed at 12 m and the untouched land at 60 m, so the height must
  // lie strictly between the two.
  const float half = terrain_height(ctx, o.x + 36.0f, o.z + 500.0f);
  EXPECT_GT(half, full);
  EXPECT_LT(half, land.water + 1.5f);
}

TEST(TerrainHeight, FordNearABorderPoint) {
  LowLand land;
  const P2 o = region_origin(RegionId{3, -2});
  // One crossing on the west edge. Within 8 m of it the river is only 0.4 m deep, and beyond 20 m
  // it has its full depth again.
  land.border = {{o.x, o.z + 500.0f}};
  const TerrainContext ctx = land.ctx();
  const float bed = land.water + -0.4f;
  const float full = bed + ((land.water + -3.0f) - bed);
  EXPECT_EQ(terrain_height(ctx, o.x, o.z + 500.0f), bed);             // the crossing: 0.4 m deep
  EXPECT_EQ(terrain_height(ctx, o.x, o.z + 506.0f), bed);             // within 8 m
  EXPECT_EQ(terrain_height(ctx, o.x, o.z + 530.0f), full);            // beyond 20 m
  EXPECT_EQ(terrain_height(ctx, o.x + 1024.0f, o.z + 500.0f), full);  // other edge: no crossing there
}

// If only the nearest edge counted, both points would have the same height, as each is 30 m from
// one.
TEST(TerrainHeight, CornerTakesBothEdges) {
  LowLand land;
  const TerrainContext ctx = land.ctx();
  const P2 o = ctx.origin;
  // 30 m from the west edge alone versus 30 m from the west and the north edge.
  EXPECT_LT(terrain_height(ctx, o.x + 30.0f, o.z + 30.0f), terrain_height(ctx, o.x + 30.0f, o.z + 500.0f));
}

TEST(TerrainHeight, NormalModeBlendsToSmoothAtRoadsAndIntersections) {
  RegionSpec spec = fixtures::flat_region(0, 0, 30.0f);
  spec.terrain.hills = 8.0f;
  spec.terrain.ridges = 6.0f;
  spec.intersections = {{"i", "I", {400.0f, 400.0f}}};
  const std::vector<P2> border;
  const TerrainContext ctx = fixtures::context_for(spec, 2.0f, border);
  const TerrainSpec& t = spec.terrain;
  // At an intersection only the first noise octave shapes the land; 34 m away the full noise and
  // the ridges are back. With base 30 and hills 8 this smooth height stays above 22 m, so the
  // floor over the water plays no part.
  auto smooth = [&](float x, float z) { return value_fbm_base(t.seed, x, z, t.hill_scale, 4) * t.hills + t.base; };
  auto rough = [&](float x, float z) {
    const float r = value_fbm(t.seed, x, z, t.hill_scale, 4) * t.hills + t.base;
    return ridged_fbm(t.seed, x, z, t.hill_scale * 1.7f, 3) * t.ridges + r;
  };
  // No road: e = 1 everywhere but near the intersection.
  EXPECT_EQ(terrain_height(ctx, 400.0f, 400.0f), smooth(400.0f, 400.0f));
  EXPECT_EQ(terrain_height(ctx, 434.0f, 400.0f), rough(434.0f, 400.0f));
  EXPECT_EQ(terrain_height(ctx, 700.0f, 650.0f), rough(700.0f, 650.0f));
  EXPECT_EQ(nearest_road_distance(ctx, 700.0f, 650.0f).distance, FAR_DISTANCE);
  EXPECT_EQ(nearest_road_distance(ctx, 700.0f, 650.0f).half_width, 0.0f);
}

TEST(TerrainHeight, TownPlateauIsFlatInsideAndTenMetresOut) {
  RegionSpec spec = fixtures::flat_region(0, 0, 30.0f);
  // The land around the town varies between 22 and 38 m, so a height of 12 can come only from the
  // plateau. The point at x 509 is 9 m outside the east wall.
  spec.terrain.hills = 8.0f;
  TownSpec town;
  town.name = "T";
  town.height = 12.0f;
  town.walls = {{400.0f, 400.0f}, {500.0f, 500.0f}};
  town.square = {{440.0f, 440.0f}, {460.0f, 460.0f}};
  spec.town = town;
  const std::vector<P2> border;
  const TerrainContext ctx = fixtures::context_for(spec, 2.0f, border);
  EXPECT_EQ(terrain_height(ctx, 450.0f, 450.0f), 12.0f);
  EXPECT_EQ(terrain_height(ctx, 509.0f, 450.0f), 12.0f);
  EXPECT_NE(terrain_height(ctx, 700.0f, 450.0f), 12.0f);
}

TEST(TerrainGrid, LayoutAndBorderValues) {
  const RegionSpec spec = fixtures::town_region();
  const std::vector<RegionSpec> all = fixtures::three_regions();
  const std::vector<P2> border = road_border_points(all);
  const TerrainContext ctx = fixtures::context_for(spec, fixtures::WATER_LEVEL, border);
  const HeightGrid grid = fill_height_grid(ctx);
  ASSERT_EQ(grid.heights.size(), GRID_POINTS);
  ASSERT_EQ(grid.ground.size(), GRID_POINTS);
  // Points are stored row after row, 257 to a row and 4 m apart: 256 * 257 + 256 = 66048 is the
  // last one. The filled grid has to equal terrain_height bit for bit.
  EXPECT_EQ(grid_index(256, 256), 66048u);
  EXPECT_EQ(grid.heights[66048], terrain_height(ctx, 1024.0f, 1024.0f));
  EXPECT_EQ(grid.heights[grid_index(1, 0)], terrain_height(ctx, 4.0f, 0.0f));
  EXPECT_EQ(grid.heights[grid_index(0, 1)], terrain_height(ctx, 0.0f, 4.0f));
  EXPECT_EQ(grid.heights[grid_index(137, 201)], terrain_height(ctx, 548.0f, 804.0f));
}

// Ground kinds on flat land at 10 m with the water at 2 m.
struct GroundCase {
  const char* what;
  float x, z;  // region-local, on the 4 m grid
  Ground want;
};

// Give multiples of 4 from 0 to 1024; any other position is cut down to the grid point before it,
// so x 503 would read the point at 500.
Ground ground_at_point(const HeightGrid& g, float x, float z) {
  return g.ground[grid_index(static_cast<int>(x / 4.0f), static_cast<int>(z / 4.0f))];
}

TEST(TerrainGround, RulesInOrder) {
  RegionSpec spec = fixtures::flat_region(0, 0, 10.0f);
  spec.roads = {fixtures::road(6.0f, 0.0f, {{100.0f, 600.0f}, {900.0f, 600.0f}})};
  // x 701 is off the grid on purpose of the cases below: the points at 720 and 724 are then 19 and
  // 23 m away, one on each side of the spot's limit.
  spec.spots = {{"s", "S", {701.0f, 300.0f}, false}};
  spec.forests = {{{300.0f, 300.0f}, 60.0f, 50.0f}};
  TownSpec town;
  town.name = "T";
  // Equal to the land around it, so the plateau makes no slope that could turn the ground to rock.
  town.height = 10.0f;
  town.walls = {{400.0f, 800.0f}, {600.0f, 960.0f}};
  town.square = {{480.0f, 860.0f}, {520.0f, 900.0f}};
  town.streets = {fixtures::road(6.0f, 0.0f, {{420.0f, 820.0f}, {420.0f, 940.0f}})};
  town.plazas = {{{560.0f, 920.0f}, 8.0f}};
  spec.town = town;
  const std::vector<P2> border;
  const TerrainContext ctx = fixtures::context_for(spec, 2.0f, border);
  const HeightGrid g = fill_height_grid(ctx);
  const GroundCase cases[] = {
      {"river at the edge", 0.0f, 500.0f, Ground::Water},
      {"open land", 800.0f, 200.0f, Ground::Grass},
      {"road centre", 500.0f, 600.0f, Ground::Road},
      {"road edge, half width 3", 500.0f, 596.0f, Ground::Grass},
      {"spot at 19 m", 720.0f, 300.0f, Ground::Dirt},
      {"spot at 23 m", 724.0f, 300.0f, Ground::Grass},
      {"forest centre", 300.0f, 300.0f, Ground::Forest},
      {"square", 500.0f, 880.0f, Ground::Paved},
      {"street", 420.0f, 900.0f, Ground::Paved},
      {"street edge", 424.0f, 900.0f, Ground::Grass},
      {"plaza", 560.0f, 920.0f, Ground::Paved},
      {"inside the walls, nothing paved", 580.0f, 840.0f, Ground::Grass},
  };
  for (const GroundCase& c : cases) EXPECT_EQ(ground_at_point(g, c.x, c.z), c.want) << c.what;
}

TEST(TerrainGround, RiverBankIsWaterThenSandThenLand) {
  // Land at W + 1.5 falls to W - 3 at the edge.
  const RegionSpec spec = fixtures::flat_region(0, 0, 3.0f);
  const std::vector<P2> border;
  const HeightGrid g = fill_height_grid(fixtures::context_for(spec, 2.0f, border));
  EXPECT_EQ(ground_at_point(g, 0.0f, 500.0f), Ground::Water);
  // 28 m lies on the bank, between the full bed that ends at 12 m and the land left alone from 60
  // m.
  EXPECT_EQ(ground_at_point(g, 28.0f, 500.0f), Ground::Sand);
  EXPECT_EQ(ground_at_point(g, 100.0f, 500.0f), Ground::Grass);
}

TEST(TerrainGround, PassModeIsDirtOnTheFloorAndRockElsewhere) {
  RegionSpec spec = fixtures::flat_region(0, 0, 10.0f);
  spec.terrain.pass = PassSpec{10.0f, 0.0f, 14.0f, 0.0f, 10.0f};  // flat walls: only rule 6 decides
  spec.roads = {fixtures::road(6.0f, 0.0f, {{100.0f, 500.0f}, {900.0f, 500.0f}})};
  spec.spots = {{"s", "S", {500.0f, 300.0f}, false}};
  const std::vector<P2> border;
  HeightGrid g = fill_height_grid(fixtures::context_for(spec, 2.0f, border));
  EXPECT_EQ(ground_at_point(g, 500.0f, 500.0f), Ground::Road);
  EXPECT_EQ(ground_at_point(g, 500.0f, 512.0f), Ground::Dirt);  // 12 m: within corridor + 1
  EXPECT_EQ(ground_at_point(g, 500.0f, 516.0f), Ground::Rock);  // 16 m
  EXPECT_EQ(ground_at_point(g, 500.0f, 300.0f), Ground::Rock);  // a spot does not reach rule 7
  // Without a road there is no pass floor either, so the point that was Road turns to Rock. The
  // context must be built again to see the change.
  spec.roads.clear();
  g = fill_height_grid(fixtures::context_for(spec, 2.0f, border));
  EXPECT_EQ(ground_at_point(g, 500.0f, 500.0f), Ground::Rock);
}

TEST(TerrainGround, DirtAndRockyShares) {
  struct Case {
    float dirt, rocky;
    Ground want;
  };
  // A share of 0 gives none of a kind and 1 gives it everywhere, so one point is enough to check.
  // NaN and negative shares behave like 0.
  const Case cases[] = {
      {0.0f, 0.0f, Ground::Grass}, {1.0f, 0.0f, Ground::Dirt},   {0.0f, 1.0f, Ground::Rock},
      {NaN, NaN, Ground::Grass},   {-1.0f, 0.0f, Ground::Grass},
  };
  const std::vector<P2> border;
  for (const Case& c : cases) {
    RegionSpec spec = fixtures::flat_region(0, 0, 10.0f);
    spec.terrain.dirt = c.dirt;
    spec.terrain.rocky = c.rocky;
    const HeightGrid g = fill_height_grid(fixtures::context_for(spec, 2.0f, border));
    EXPECT_EQ(ground_at_point(g, 500.0f, 500.0f), c.want) << c.dirt << "/" << c.rocky;
  }
}

TEST(TerrainGround, SteepSlopesAreRock) {
  RegionSpec spec = fixtures::flat_region(0, 0, 10.0f);
  spec.terrain.pass = PassSpec{200.0f, 0.0f, 14.0f, 3.0f, 10.0f};  // walls rise 3 m per metre
  spec.roads = {fixtures::road(6.0f, 0.0f, {{100.0f, 500.0f}, {900.0f, 500.0f}})};
  const std::vector<P2> border;
  const HeightGrid g = fill_height_grid(fixtures::context_for(spec, 2.0f, border));
  // 12 m from the road is pass floor (Dirt by rule 6), but the wall starts
  // 4 m further on: the slope rule comes first.
  EXPECT_EQ(ground_at_point(g, 500.0f, 512.0f), Ground::Rock);
  // Here the neighbouring grid points, at z 500 and 508, are still on the level floor, so no slope
  // is seen. The point is 4 m from the centre of a road with half width 3, so it is not Road.
  EXPECT_EQ(ground_at_point(g, 500.0f, 504.0f), Ground::Dirt);
}

TEST(TerrainForest, NoisyEdgeWithinFifteenPercent) {
  RegionSpec spec = fixtures::flat_region(1, 1, 10.0f);
  spec.forests = {{{500.0f, 500.0f}, 100.0f, 50.0f}};
  const std::vector<P2> border;
  const TerrainContext ctx = fixtures::context_for(spec, 2.0f, border);
  // The forest's centre is region-local, but in_forest takes world coordinates. With a radius of
  // 100 m the edge wanders between 70 and 100 m, so the checks use 69 and 101 and leave out the
  // band between, where the noise decides.
  const P2 c{ctx.origin.x + 500.0f, ctx.origin.z + 500.0f};
  EXPECT_TRUE(in_forest(ctx, c.x, c.z));
  EXPECT_TRUE(in_forest(ctx, c.x + 69.0f, c.z));    // inside 0.7 R always
  EXPECT_FALSE(in_forest(ctx, c.x, c.z + 101.0f));  // beyond R never
  EXPECT_FALSE(in_forest(ctx, c.x + 300.0f, c.z));
}

}  // namespace
}  // namespace tw::world
