// Line of sight over blocking boxes and over the terrain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tw/world/builtin_world.hpp"
#include "tw/world/sight.hpp"

namespace tw::world {
namespace {

// Fills all 257 x 257 grid points, so tests can then raise single points through grid_index
// without resizing.
Region flat_region(std::int16_t x, std::int16_t z, float h) {
  Region r;
  r.id = RegionId{x, z};
  r.heights.assign(GRID_POINTS, h);
  r.ground.assign(GRID_POINTS, Ground::Grass);
  return r;
}

// Size is length along the box's own x, then height, then depth along its z: {20, 3, 1} is a wall
// 20 m long, 3 m high and 1 m thick.
Landmark box(float x, float z, float yaw, std::array<float, 3> size) {
  Landmark l;
  l.kind = "wall";
  l.pos = P2{x, z};
  l.yaw = yaw;
  l.size = size;
  l.blocks = true;
  return l;
}

// Builds one index per region in the same order, so sight[i] describes regions[i]. Add landmarks
// before this call, because a box added later would not be in the index.
World world_of(std::vector<Region> regions) {
  World w;
  w.regions = std::move(regions);
  for (const Region& r : w.regions) w.sight.push_back(std::make_shared<const SightIndex>(build_sight_index(r)));
  return w;
}

// The angles include negative ones and ones beyond a full turn, such as -7 and 10. The reference
// runs in double, so its own error stays far below the 2e-6 allowed.
TEST(SightAxes, FixedSeriesMatchTheCircle) {
  const float yaws[] = {0.0f, 0.3f, -0.5f, 1.5707964f, 2.0f, -2.5f, 3.1415927f, 6.0f, -7.0f, 10.0f};
  for (const float y : yaws) {
    float c = 0.0f;
    float s = 0.0f;
    yaw_axis(y, c, s);
    EXPECT_NEAR(c, std::cos(static_cast<double>(y)), 2e-6) << y;
    EXPECT_NEAR(s, std::sin(static_cast<double>(y)), 2e-6) << y;
  }
  float c = 0.0f;
  float s = 0.0f;
  yaw_axis(0.0f, c, s);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(s, 0.0f);
}

// Cells are 32 m squares, 33 to a row. A blocker is listed by its half diagonal, not its
// footprint: the 40 x 40 box at 1020 has sqrt(20 * 20 + 20 * 20) = 28.3 m, which takes it down to
// 991.7 and so into cell 30 (960 to 992). Its reach past 1024 falls in the extra cell 32.
TEST(SightIndexBuild, BlockersListedInTheCellsTheyTouch) {
  Region r = flat_region(1, 0, 0.0f);
  r.landmarks.push_back(box(1024.0f + 40.0f, 40.0f, 0.0f, {6.0f, 3.0f, 6.0f}));  // inside cell (1, 1)
  Landmark open = box(1024.0f + 100.0f, 100.0f, 0.0f, {4.0f, 4.0f, 4.0f});
  // A landmark that does not block gets no number, so the corner box below becomes blocker 1, not
  // 2.
  open.blocks = false;
  r.landmarks.push_back(open);
  r.landmarks.push_back(box(1024.0f + 64.0f, 64.0f, 0.0f, {2.0f, 3.0f, 2.0f}));  // on a cell corner
  r.landmarks.push_back(box(1024.0f + 1020.0f, 1020.0f, 0.0f, {40.0f, 2.0f, 40.0f}));
  const SightIndex index = build_sight_index(r);
  ASSERT_EQ(index.blockers.size(), 3u);
  ASSERT_EQ(index.cells.size(), SIGHT_CELL_COUNT);
  EXPECT_EQ(index.cells[1 * 33 + 1], (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(index.cells[2 * 33 + 2], (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(index.cells[1 * 33 + 2], (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(index.cells[32 * 33 + 32], (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(index.cells[30 * 33 + 30], (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(index.cells[0].empty());
  EXPECT_FLOAT_EQ(index.max_extent, std::sqrt(800.0f));

  // The lookup appends to the caller's list and skips numbers already in it, so neighbouring cells
  // can share a box without listing it twice.
  std::vector<std::uint32_t> got{1};
  cell_blockers(index, -5, 100, got);  // clamped to (0, 32): empty
  cell_blockers(index, 2, 2, got);     // 1 is already there
  cell_blockers(index, 40, 40, got);   // clamped to (32, 32)
  EXPECT_EQ(got, (std::vector<std::uint32_t>{1, 2}));
}

// NaN or infinity in a position or an eye height counts as blocked. The last check uses finite
// values, to show that the result is not simply true everywhere in this world.
TEST(SightBlocked, NonFiniteInputIsBlocked) {
  const World w = builtin_world();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(sight_blocked(w, nan, 0.0f, 1.0f, 10.0f, 10.0f, 1.0f));
  EXPECT_TRUE(sight_blocked(w, 0.0f, 0.0f, inf, 10.0f, 10.0f, 1.0f));
  EXPECT_TRUE(sight_blocked(w, 0.0f, 0.0f, 1.0f, 10.0f, -inf, 1.0f));
  EXPECT_TRUE(terrain_sight_blocked(w, 0.0f, 0.0f, 1.0f, nan, 10.0f, 1.0f));
  EXPECT_FALSE(sight_blocked(w, 100.0f, 100.0f, 1.7f, 300.0f, 100.0f, 1.7f));
}

TEST(SightBlocked, TheShrineOfTheBuiltInWorld) {
  // Shrine: (512, 430), 6 x 6 footprint, 8 m high, on ground at 2 m.
  const World w = builtin_world();
  struct Case {
    float eye;
    bool blocked;
  };
  // Eye heights count from the ground under each end. A ray at exactly the shrine's height is
  // still blocked.
  const Case cases[] = {{1.7f, true}, {7.9f, true}, {8.0f, true}, {8.1f, false}, {20.0f, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(sight_blocked(w, 490.0f, 430.0f, c.eye, 540.0f, 430.0f, c.eye), c.blocked) << c.eye;
  }
  EXPECT_FALSE(sight_blocked(w, 490.0f, 420.0f, 1.7f, 540.0f, 420.0f, 1.7f));
  // Both ends in one cell, the shrine between them.
  EXPECT_TRUE(sight_blocked(w, 514.0f, 420.0f, 1.0f, 514.0f, 440.0f, 1.0f));
  // Crossing from the next region into the town.
  EXPECT_TRUE(sight_blocked(w, 1500.0f, 430.0f, 1.7f, 500.0f, 430.0f, 1.7f));
}

// The wall stands halfway along a 40 m ray, so the ray's height there is about the mean of both
// eyes: 1 and 3 give 2 m, under the top, while 1 and 9 give 5 m. The 5 m ground cancels out.
TEST(SightBlocked, ThreeMetreWallOnLevelGround) {
  Region r = flat_region(0, 0, 5.0f);
  r.landmarks.push_back(box(300.0f, 300.0f, 0.0f, {20.0f, 3.0f, 1.0f}));
  const World w = world_of({r});
  struct Case {
    float from_eye, to_eye;
    bool blocked;
  };
  const Case cases[] = {
      {4.0f, 4.0f, false},  // 1 m above the top across the footprint
      {2.9f, 2.9f, true},  {0.1f, 0.1f, true},
      {3.0f, 3.0f, true},  {1.0f, 9.0f, false},  // 5 m above the ground at the wall
      {1.0f, 3.0f, true},  {8.0f, 8.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sight_blocked(w, 300.0f, 280.0f, c.from_eye, 300.0f, 320.0f, c.to_eye), c.blocked)
        << c.from_eye << " " << c.to_eye;
  }
  // A rotated wall: a quarter turn lays it along z, out of this ray's way.
  Region turned = flat_region(0, 0, 5.0f);
  turned.landmarks.push_back(box(300.0f, 300.0f, 1.5707964f, {20.0f, 3.0f, 1.0f}));
  const World tw = world_of({turned});
  // Unturned, the wall would span x 290 to 310 and stop this ray; turned, it spans only x 299.5 to
  // 300.5.
  EXPECT_FALSE(sight_blocked(tw, 302.0f, 280.0f, 1.0f, 302.0f, 320.0f, 1.0f));
  EXPECT_TRUE(sight_blocked(tw, 290.0f, 300.0f, 1.0f, 310.0f, 300.0f, 1.0f));
}

TEST(SightBlocked, WallOnASlopeFollowsTheTerrain) {
  // The ground rises 0.25 m per metre along x; a 40 m long, 3 m high wall.
  Region r = flat_region(0, 0, 0.0f);
  // Grid points are 4 m apart, so x 70 lies at 17.5 m and x 130 at 32.5 m. The eye arguments below
  // subtract these to make the ray level.
  for (int iz = 0; iz <= 256; ++iz) {
    for (int ix = 0; ix <= 256; ++ix) r.heights[grid_index(ix, iz)] = static_cast<float>(ix);
  }
  r.landmarks.push_back(box(100.0f, 100.0f, 0.0f, {40.0f, 3.0f, 1.0f}));
  const World w = world_of({r});
  // A level ray at 31.5 m: 6.5 m above the wall's centre ground (25 m), but
  // only 1.5 m above the ground at its high end (30 m).
  EXPECT_TRUE(sight_blocked(w, 70.0f, 100.0f, 31.5f - 17.5f, 130.0f, 100.0f, 31.5f - 32.5f));
  // At 34 m the clearance never falls to 3 m inside the footprint.
  EXPECT_FALSE(sight_blocked(w, 70.0f, 100.0f, 34.0f - 17.5f, 130.0f, 100.0f, 34.0f - 32.5f));
}

TEST(SightBlocked, PointsOutsideEveryRegionStandOnZero) {
  Region r = flat_region(0, 0, 0.0f);
  // The box spans x -2 to 6, across the region's west edge, and the rays start 50 m outside that
  // edge.
  r.landmarks.push_back(box(2.0f, 500.0f, 0.0f, {8.0f, 3.0f, 8.0f}));
  const World w = world_of({r});
  EXPECT_EQ(sight_ground(w, -100.0f, 500.0f), 0.0f);
  EXPECT_TRUE(sight_blocked(w, -50.0f, 500.0f, 1.0f, 50.0f, 500.0f, 1.0f));
  EXPECT_FALSE(sight_blocked(w, -50.0f, 500.0f, 4.0f, 50.0f, 500.0f, 4.0f));
  EXPECT_FALSE(sight_blocked(w, -50.0f, 400.0f, 1.0f, 50.0f, 400.0f, 1.0f));
}

TEST(SightClip, SegmentEntry) {
  // The rectangle runs from (0, 0) to (4, 10). A segment that passes beside it or ends before it
  // has no entry, and one that starts inside returns its own start.
  const auto e = clip_segment_entry(P2{-10.0f, 5.0f}, P2{10.0f, 5.0f}, 0.0f, 0.0f, 4.0f, 10.0f);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(*e, (P2{0.0f, 5.0f}));
  EXPECT_FALSE(clip_segment_entry(P2{-10.0f, 20.0f}, P2{10.0f, 20.0f}, 0.0f, 0.0f, 4.0f, 10.0f).has_value());
  EXPECT_FALSE(clip_segment_entry(P2{-10.0f, 5.0f}, P2{-5.0f, 5.0f}, 0.0f, 0.0f, 4.0f, 10.0f).has_value());
  const auto inside = clip_segment_entry(P2{1.0f, 1.0f}, P2{1.0f, 3.0f}, 0.0f, 0.0f, 4.0f, 10.0f);
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(*inside, (P2{1.0f, 1.0f}));
  const D3 p = ray_point(D3{0, 0, 0}, D3{2, 4, 6}, 0.5);
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(p.z, 3.0);
}

TEST(TerrainSight, HillsBlockAndPlainsDoNot) {
  Region r = flat_region(0, 0, 0.0f);
  for (int iz = 0; iz <= 256; ++iz) {
    for (int ix = 120; ix <= 136; ++ix) r.heights[grid_index(ix, iz)] = 10.0f;
  }
  const World w = world_of({r});
  EXPECT_TRUE(terrain_sight_blocked(w, 400.0f, 300.0f, 1.7f, 600.0f, 300.0f, 1.7f));
  EXPECT_FALSE(terrain_sight_blocked(w, 400.0f, 300.0f, 12.0f, 600.0f, 300.0f, 12.0f));
  EXPECT_FALSE(terrain_sight_blocked(w, 100.0f, 300.0f, 1.7f, 300.0f, 300.0f, 1.7f));
  // The hill's own ends are not sampled: from its top to its far foot.
  EXPECT_FALSE(terrain_sight_blocked(w, 500.0f, 300.0f, 0.0f, 540.0f, 300.0f, 20.0f));
  // The probe must not change the answer: one taken at the ray's start and an empty one have to
  // agree.
  const TerrainProbe probe = terrain_probe(w, 400.0f, 300.0f);
  EXPECT_TRUE(terrain_blocks_ray(400.0f, 300.0f, 1.0f, 600.0f, 300.0f, 1.0f, w, probe));
  EXPECT_TRUE(terrain_blocks_ray(400.0f, 300.0f, 1.0f, 600.0f, 300.0f, 1.0f, w, TerrainProbe{}));
}

// Every sample, one after the other, as the terrain test is defined.
bool every_sample_blocks(float fx, float fz, float fh, float tx, float tz, float th, const World& w,
                         const TerrainProbe& probe) {
  const float dx = tx - fx;
  const float dz = tz - fz;
  const float len = std::sqrt(dx * dx + dz * dz);
  // At least four steps per metre: the 1800 m ray from x -300 to 1500 gives n = 7200 and tests i =
  // 1 to 7199. Both ends are left out, so a zero-length ray never blocks.
  std::uint64_t n = static_cast<std::uint64_t>(std::ceil(len * 4.0f));
  if (n < 1) n = 1;
  for (std::uint64_t i = 1; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // Ground blocks only when it is more than 0.1 m above the ray. Keep the order of the float
    // operations, since other rounding could flip a near touch.
    if (height_at_cached(w, probe, fx + dx * t, fz + dz * t) > t * (th - fh) + fh + 0.1f) return true;
  }
  return false;
}

TEST(TerrainSight, SamplesBeyondEveryRegionStandOnZero) {
  Region a = flat_region(0, 0, 3.0f);
  Region b = flat_region(2, 1, -2.0f);
  for (int iz = 0; iz <= 256; ++iz) {
    for (int ix = 100; ix <= 110; ++ix) a.heights[grid_index(ix, iz)] = 12.0f;
  }
  const World w = world_of({a, b});
  // fh and th are absolute heights, not eye heights above the ground as in terrain_sight_blocked.
  struct Ray {
    float fx, fz, fh, tx, tz, th;
  };
  const Ray rays[] = {
      {-300.0f, 500.0f, 1.0f, 1500.0f, 500.0f, 1.0f},    {-300.0f, 500.0f, 20.0f, 1500.0f, 500.0f, 20.0f},
      {-300.0f, 500.0f, -1.0f, -10.0f, 500.0f, 5.0f},    {3000.0f, 1500.0f, 1.0f, -200.0f, 300.0f, 30.0f},
      {100.0f, -400.0f, 0.05f, 2500.0f, 1600.0f, 14.0f}, {2600.0f, 2100.0f, -0.5f, 2200.0f, 1300.0f, -0.5f},
      {500.0f, 500.0f, 14.0f, 500.0f, 4000.0f, -3.0f},   {-50.0f, -50.0f, 2.0f, -40.0f, -60.0f, 2.0f},
  };
  for (const Ray& r : rays) {
    for (const TerrainProbe& probe : {TerrainProbe{}, terrain_probe(w, r.fx, r.fz)}) {
      EXPECT_EQ(terrain_blocks_ray(r.fx, r.fz, r.fh, r.tx, r.tz, r.th, w, probe),
                every_sample_blocks(r.fx, r.fz, r.fh, r.tx, r.tz, r.th, w, probe))
          << r.fx << "," << r.fz << " -> " << r.tx << "," << r.tz;
    }
  }
  // An end point far beyond the world is answered without walking there.
  EXPECT_FALSE(terrain_blocks_ray(10.0f, 500.0f, 20.0f, 1e30f, 500.0f, 20.0f, w, TerrainProbe{}));
  // The ray sinks through 0 halfway, far beyond both regions, and is blocked there. The expected
  // answers are written out because every_sample_blocks cannot handle this length: the square of
  // 1e30 overflows a float to infinity, which has no valid sample count.
  EXPECT_TRUE(terrain_blocks_ray(10.0f, 500.0f, 20.0f, 1e30f, 500.0f, -20.0f, w, TerrainProbe{}));
  EXPECT_TRUE(terrain_sight_blocked(w, 500.0f, 500.0f, 1.0f, -1e6f, 500.0f, 1.0f));  // over the hill
  EXPECT_FALSE(terrain_sight_blocked(w, 500.0f, 500.0f, 1.0f, 3e38f, -3e38f, 1.0f));
}

}  // namespace
}  // namespace tw::world
