/*
 * Small regions are built from fixtures, handed to the placement functions one at a time, and the
 * resulting landmarks are compared with positions worked out by hand. A spec gives positions local
 * to its region, while results are in world metres, shifted by 1024 times the region id. Border
 * points are gathered from the specs first, because the terrain context and the full build both
 * take them as input. The last tests run the full build and compare it with the same parts placed
 * separately, in order. Most float comparisons are exact, so a changed order of arithmetic can
 * fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "terrain_fixtures.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"

namespace tw::world {
namespace {

// Floats are compared without a tolerance. This works because the expected landmark is made by the
// same functions, or from the same sums, as the tested one.
bool same_landmark(const Landmark& a, const Landmark& b) {
  return a.kind == b.kind && a.pos == b.pos && a.yaw == b.yaw && a.size == b.size && a.blocks == b.blocks;
}

std::size_t count_kind(const std::vector<Landmark>& v, const std::string& kind) {
  std::size_t n = 0;
  for (const Landmark& l : v) n += l.kind == kind ? 1u : 0u;
  return n;
}

TEST(BuildBorderPoints, SharedEdgesFordsAndInnerEnds) {
  // Region a has its origin at 0, 0 and region b at 1024, 0. The end of a's first road and the
  // start of b's first road are thus the same world point, 1024, 500, which has to come out once.
  // The road without points must add nothing.
  RegionSpec a = fixtures::flat_region(0, 0, 10.0f);
  a.roads = {fixtures::road(6.0f, 0.0f, {{300.0f, 500.0f}, {1024.0f, 500.0f}}),
             fixtures::road(6.0f, 0.0f, {{100.0f, 100.0f}, {200.0f, 200.0f}}),  // both ends inside
             fixtures::road(6.0f, 0.0f, {})};
  RegionSpec b = fixtures::flat_region(1, 0, 10.0f);
  b.roads = {fixtures::road(6.0f, 0.0f, {{0.0f, 500.0f}, {500.0f, 0.0f}}),
             fixtures::road(6.0f, 0.0f, {{0.0f, 800.0f}})};  // one point, offered twice
  b.fords = {{0.0f, 501.0f},                                 // within 2 m of the shared crossing
             {0.0f, 502.0f},                                 // exactly 2 m: new
             {1024.0f, 300.0f}};
  // The expected order is that of discovery: a's road end, then b's road ends, then b's fords. The
  // ford at local 0, 501 lies 1 m from the shared crossing and is dropped, while the one at 502 is
  // kept, so the distance test is a strict less than 2.
  const std::vector<P2> got = road_border_points({a, b});
  const std::vector<P2> want = {
      {1024.0f, 500.0f}, {1524.0f, 0.0f}, {1024.0f, 800.0f}, {1024.0f, 502.0f}, {2048.0f, 300.0f}};
  EXPECT_EQ(got, want);
}

TEST(BuildBorderPoints, BorderToleranceIsOneHundredthOfAMetre) {
  RegionSpec a = fixtures::flat_region(0, 0, 10.0f);
  // The first end is 0.009 m from the west border and counts as on it. The last is 1024 - 1023.98
  // = 0.02 m from the border and does not, which leaves one point.
  a.roads = {fixtures::road(6.0f, 0.0f, {{0.009f, 400.0f}, {500.0f, 1023.98f}})};
  EXPECT_EQ(road_border_points({a}).size(), 1u);
}

TEST(BuildCamps, ThreeLandmarksPerCampSpot) {
  RegionSpec s = fixtures::flat_region(1, 2, 10.0f);
  // Spot a has its camp flag off and must add nothing, so the three landmarks all come from spot
  // b.
  s.spots = {{"a", "A", {300.0f, 300.0f}, false}, {"b", "B", {600.0f, 400.0f}, true}};
  const std::vector<P2> border;
  const std::vector<Landmark> camp = camp_landmarks(fixtures::context_for(s, 2.0f, border));
  ASSERT_EQ(camp.size(), 3u);
  // The region id 1, 2 puts the origin at 1024, 2048. The sums are left written out so that they
  // show the origin plus the local centre.
  const P2 c{1024.0f + 600.0f, 2048.0f + 400.0f};
  EXPECT_TRUE(same_landmark(camp[0], new_landmark("campfire", c.x, c.z, 0.0f, {2.0f, 1.0f, 2.0f}, false)));
  EXPECT_TRUE(same_landmark(camp[1], new_landmark("tent", c.x - 7.0f, c.z - 5.0f, 0.6f, {4.0f, 3.0f, 4.0f}, false)));
  EXPECT_TRUE(same_landmark(camp[2], new_landmark("tent", c.x + 6.0f, c.z - 6.0f, -0.5f, {4.0f, 3.0f, 4.0f}, false)));
}

TEST(BuildWaystones, SpacingAlongRoadsAndTheFirstFreeSide) {
  RegionSpec s = fixtures::flat_region(0, 0, 10.0f);
  // The roads are 600 m and 800 m long and cross at 300, 500. The three intersections cover a free
  // north side, a blocked north side and a point where both roads block the sides.
  s.roads = {fixtures::road(6.0f, 0.0f, {{100.0f, 500.0f}, {700.0f, 500.0f}}),
             fixtures::road(6.0f, 0.0f, {{300.0f, 100.0f}, {300.0f, 900.0f}})};
  s.intersections = {{"e", "On the east-west road", {500.0f, 500.0f}},
                     {"n", "On the north-south road", {300.0f, 200.0f}},
                     {"x", "On the crossing", {300.0f, 500.0f}}};
  const std::vector<P2> border;
  struct Case {
    float every;
    std::size_t along;
  };
  // Stones start half a spacing in and then follow at full spacing. At 100 m that is 50 to 550 on
  // the first road, 6 stones, and 50 to 750 on the second, 8. At 250 m it is 125 and 375, then
  // 125, 375 and 625. Spacings of 10 and 0 put none along the roads.
  const Case cases[] = {{10.0f, 0}, {0.0f, 0}, {100.0f, 6 + 8}, {250.0f, 2 + 3}};
  for (const Case& c : cases) {
    s.waystones_every = c.every;
    const std::vector<Landmark> w = place_waystones(fixtures::context_for(s, 2.0f, border));
    // The three extra stones belong to the intersections, which get one each whatever the spacing
    // is. Stopping here on a wrong size keeps the pointer below within the vector.
    ASSERT_EQ(w.size(), c.along + 3) << "every " << c.every;
    // Stones along the roads come first in the list, so the intersection stones begin at index
    // along, in the order of the spec.
    const Landmark* at = &w[c.along];
    EXPECT_EQ(at[0].pos, (P2{500.0f, 491.0f}));  // north of the road is free
    EXPECT_EQ(at[1].pos, (P2{309.0f, 200.0f}));  // north is on the road: east
    EXPECT_EQ(at[2].pos, (P2{300.0f, 491.0f}));  // all four on a road: north anyway
    // Intersection stones are larger than those along a road, which measure 1.0 by 2.6 by 0.6 as
    // checked further down.
    EXPECT_EQ(at[0].size, (std::array<float, 3>{1.2f, 3.2f, 0.8f}));
  }
  s.waystones_every = 100.0f;
  const std::vector<Landmark> w = place_waystones(fixtures::context_for(s, 2.0f, border));
  // First at 50 m, on the left of the direction of travel (+x): offset (0, 5.5).
  EXPECT_EQ(w[0].pos, (P2{150.0f, 505.5f}));
  // The sixth stone stands 50 + 5 * 100 = 550 m along the road, at x 100 + 550. Index 6 is then
  // the first stone of the second road.
  EXPECT_EQ(w[5].pos, (P2{650.0f, 505.5f}));
  // Travelling +z: offset (-5.5, 0).
  EXPECT_EQ(w[6].pos, (P2{294.5f, 150.0f}));
  EXPECT_TRUE(w[0].blocks);
  EXPECT_EQ(w[0].size, (std::array<float, 3>{1.0f, 2.6f, 0.6f}));
}

TEST(BuildRoadRocks, OnlyAtEndsOnTheBorderOfLongEnoughRoads) {
  RegionSpec s = fixtures::flat_region(0, 0, 10.0f);
  const std::vector<P2> border;  // no fords anywhere: the river is deep at every edge
  struct Case {
    const char* what;
    std::vector<P2> points;
    bool rocks;
  };
  // The first two cases touch the border with the first and with the last point, so both ends of a
  // road are tried. The last case does start on the border, but its 1.5 m end before the first
  // pair would stand at 2 m.
  const Case cases[] = {
      {"from the west border", {{0.0f, 500.0f}, {300.0f, 500.0f}}, true},
      {"to the east border", {{700.0f, 500.0f}, {1024.0f, 500.0f}}, true},
      {"ends inside", {{100.0f, 500.0f}, {300.0f, 500.0f}}, false},
      {"shorter than 2 m", {{0.0f, 500.0f}, {1.5f, 500.0f}}, false},
  };
  for (const Case& c : cases) {
    s.roads = {fixtures::road(6.0f, 0.0f, c.points)};
    const std::vector<Landmark> rocks = place_road_rocks(fixtures::context_for(s, 2.0f, border));
    EXPECT_EQ(!rocks.empty(), c.rocks) << c.what;
    for (const Landmark& r : rocks) {
      EXPECT_EQ(r.kind, "rock");
      EXPECT_FALSE(r.blocks);
      // For a road 6 m wide the offset is 3 + 1.2. The tolerance is needed because 500 - 4.2 is
      // rounded as a float, so taking 500 away again does not give back 4.2 exactly.
      EXPECT_NEAR(std::fabs(r.pos.z - 500.0f), 4.2f, 1e-3f) << c.what;  // half width + 1.2
    }
  }
  s.roads = {fixtures::road(6.0f, 0.0f, {{0.0f, 500.0f}, {300.0f, 500.0f}})};
  const std::vector<Landmark> rocks = place_road_rocks(fixtures::context_for(s, 2.0f, border));
  // The first pair stands 2 m in: first on the right of the direction of
  // travel (+x, so -z), turned 0.37 w - 1, then on the left, turned 0.37 w + 1.
  ASSERT_GE(rocks.size(), 2u);
  EXPECT_EQ(rocks[0].pos, (P2{2.0f, 500.0f - 4.2f}));
  // Here w is the 2 m distance along the road, which gives a yaw of 0.74 - 1 = -0.26 on the right
  // and 1.74 on the left.
  EXPECT_EQ(rocks[0].yaw, 0.37f * 2.0f - 1.0f);
  EXPECT_EQ(rocks[1].pos, (P2{2.0f, 500.0f + 4.2f}));
  EXPECT_EQ(rocks[1].yaw, 0.37f * 2.0f + 1.0f);
  // One border end yields at most 17 pairs, although the road goes on for 300 m.
  EXPECT_LE(rocks.size(), 2u * 17u);
}

TEST(BuildForest, DensityBelowOneCountsAsOne) {
  RegionSpec s = fixtures::flat_region(0, 0, 10.0f);
  s.forests = {{{500.0f, 500.0f}, 300.0f, 0.5f}};
  const std::vector<P2> border;
  const std::vector<Landmark> sparse = place_forest_trees(fixtures::context_for(s, 2.0f, border));
  s.forests[0].density = 1.0f;
  const std::vector<Landmark> one = place_forest_trees(fixtures::context_for(s, 2.0f, border));
  // Equal counts are required before the pairwise comparison, as the loop indexes both lists with
  // the size of one.
  ASSERT_EQ(sparse.size(), one.size());
  for (std::size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(same_landmark(sparse[i], one[i]));
  // 100 m spacing over a 300 m radius: at most 7 x 7 candidates.
  EXPECT_LE(one.size(), 49u);
  // A lower bound keeps the comparison above from passing on empty or nearly empty lists.
  EXPECT_GT(one.size(), 10u);
  s.forests[0].density = 25.0f;  // 20 m spacing
  // The spacing is 100 divided by the square root of the density, so 25 gives 20 m and about 25
  // times as many candidates. Asking for more than 10 times the trees leaves room for candidates
  // that are dropped.
  EXPECT_GT(place_forest_trees(fixtures::context_for(s, 2.0f, border)).size(), 10u * one.size());
}

TEST(BuildForest, KeepsOffRoadsIntersectionsAndSpots) {
  RegionSpec s = fixtures::flat_region(0, 0, 10.0f);
  // A density of 400 means 5 m spacing, close enough to put many candidates inside the road,
  // intersection and spot clearances tested below.
  s.forests = {{{500.0f, 500.0f}, 200.0f, 400.0f}};
  s.roads = {fixtures::road(8.0f, 0.0f, {{200.0f, 500.0f}, {800.0f, 500.0f}})};
  s.intersections = {{"i", "I", {450.0f, 500.0f}}};
  s.spots = {{"s", "S", {550.0f, 400.0f}, false}};
  const std::vector<P2> border;
  const TerrainContext ctx = fixtures::context_for(s, 2.0f, border);
  const std::vector<Landmark> trees = place_forest_trees(ctx);
  // Without any trees the loop would check nothing and the test would pass.
  ASSERT_FALSE(trees.empty());
  for (const Landmark& t : trees) {
    EXPECT_GT(std::fabs(t.pos.z - 500.0f), 8.0f);  // half width 4 + 4
    // The intersection lies on the road, so its 20 m circle reaches well past the 8 m strip that
    // the road already keeps free. The spot is 100 m away from the road and tests its own 16 m
    // circle.
    EXPECT_GE(std::hypot(t.pos.x - 450.0f, t.pos.z - 500.0f), 20.0f);
    EXPECT_GE(std::hypot(t.pos.x - 550.0f, t.pos.z - 400.0f), 16.0f);
    EXPECT_TRUE(in_forest(ctx, t.pos.x, t.pos.z));
    EXPECT_GE(t.size[0], 3.0f);
    // The width lies in a half-open range from 3 up to but not including 6, and both horizontal
    // sides are equal.
    EXPECT_LT(t.size[0], 6.0f);
    EXPECT_EQ(t.size[0], t.size[2]);
  }
}

TEST(BuildScatteredRocks, CountsAndBounds) {
  const std::vector<P2> border;
  struct Case {
    const char* what;
    RegionSpec spec;
    std::uint32_t rocks;
    std::size_t placed;
  };
  RegionSpec fen = fixtures::flat_region(0, 0, 10.0f);
  fen.terrain.fen = FenSpec{2.5f, 7.0f, 22.0f};  // no roads, spots or intersections: all water
  RegionSpec pass = fixtures::flat_region(0, 0, 10.0f);
  pass.terrain.pass = PassSpec{60.0f, 10.0f, 14.0f, 1.6f, 12.0f};
  // The wrapping case relies on 32-bit arithmetic: 4 * 0xFFFFFFFF leaves 0xFFFFFFFC, which is -4
  // as a signed number, so no attempt is made. In contrast 4 * 0x1FFFFFFF is 0x7FFFFFFC, still
  // positive and about two billion. It runs on the fen, where no attempt succeeds, so the attempt
  // limit alone ends the loop.
  const Case cases[] = {
      {"dry flat land places them all", fixtures::flat_region(0, 0, 10.0f), 5, 5},
      {"none asked", fixtures::flat_region(0, 0, 10.0f), 0, 0},
      {"a fen of open water places none", fen, 5, 0},
      {"a pass without roads places none", pass, 5, 0},
      {"four times the count wraps negative", fixtures::flat_region(0, 0, 10.0f), 0xFFFFFFFFu, 0},
      {"a huge count is bounded by the attempt limit", fen, 0x1FFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    RegionSpec s = c.spec;
    s.rocks = c.rocks;
    const std::vector<Landmark> rocks = scatter_rocks(fixtures::context_for(s, 2.0f, border));
    EXPECT_EQ(rocks.size(), c.placed) << c.what;
    for (const Landmark& r : rocks) {
      // The bounds keep rocks 70 m from the west and east borders, as 1024 - 70 = 954. The region
      // id is 0, 0, so world and local positions agree.
      EXPECT_GE(r.pos.x, 70.0f);
      EXPECT_LE(r.pos.x, 954.0f);
      EXPECT_EQ(r.size[0], 1.3f * r.size[1]);
    }
  }
}

TEST(BuildRegion, LandmarkOrderIsFixed) {
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  const std::vector<P2> border = road_border_points(specs);
  for (const RegionSpec& spec : specs) {
    const BuiltRegion built = build_region(spec, fixtures::WATER_LEVEL, border);
    const TerrainContext ctx = fixtures::context_for(spec, fixtures::WATER_LEVEL, border);
    const P2 origin = ctx.origin;
    // The expected list is put together in the order the build must keep: landmarks of the file,
    // town props, waystones, road rocks, camps, trees, scattered rocks. A new kind of landmark
    // needs its place here too.
    std::vector<Landmark> want = landmarks_from_spec(spec.landmarks, origin);
    if (spec.town) {
      const TownBuild town = place_town_props(origin, *spec.town, spec.landmarks);
      want.insert(want.end(), town.props.begin(), town.props.end());
    }
    // The scattered rocks are kept in a variable of their own because the check on the last
    // landmark needs them again.
    const std::vector<Landmark> rocks = scatter_rocks(ctx);
    for (auto part :
         {place_waystones(ctx), place_road_rocks(ctx), camp_landmarks(ctx), place_forest_trees(ctx), rocks}) {
      want.insert(want.end(), part.begin(), part.end());
    }
    const std::vector<Landmark>& got = built.region.landmarks;
    // A difference in size ends the test here, before the loop indexes both lists.
    ASSERT_EQ(got.size(), want.size()) << spec.name;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(same_landmark(got[i], want[i])) << spec.name << " #" << i;
    if (!spec.landmarks.empty()) {
      EXPECT_EQ(got.front().kind, spec.landmarks.front().kind);
    }
    if (!rocks.empty()) {
      EXPECT_TRUE(same_landmark(got.back(), rocks.back()));
    }
  }
}

TEST(BuildRegion, FieldsOfTheBuiltRegions) {
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  const std::vector<P2> border = road_border_points(specs);

  const BuiltRegion town = build_region(specs[0], fixtures::WATER_LEVEL, border);
  EXPECT_EQ(town.region.name, "Hearthwick Vale");
  ASSERT_TRUE(town.region.town.has_value());
  EXPECT_EQ(town.region.town->name, "Hearthwick");
  EXPECT_EQ(town.region.role, RegionRole::Town);
  EXPECT_EQ(count_kind(town.region.landmarks, "well"), 1u);
  ASSERT_EQ(town.roads.size(), 2u);
  EXPECT_EQ(town.roads[0].width, 6.0f);
  EXPECT_EQ(town.roads[0].region, (RegionId{0, 0}));
  // The two end points stay, and each of the two corners is replaced by 9 points, which makes 20.
  EXPECT_EQ(town.roads[0].points.size(), 2u + 9u * 2u);  // rounded corners
  EXPECT_EQ(town.region.intersections[0].pos, (P2{700.0f, 540.0f}));

  const BuiltRegion pass = build_region(specs[1], fixtures::WATER_LEVEL, border);
  EXPECT_FALSE(pass.region.town.has_value());
  EXPECT_EQ(pass.region.id, (RegionId{1, 0}));
  ASSERT_TRUE(pass.region.home.has_value());
  EXPECT_EQ(*pass.region.home, (RegionId{0, 0}));
  // std::get throws when the variant holds another alternative, so this line also checks that the
  // rule is ByOnline.
  EXPECT_EQ(std::get<ByOnline>(pass.region.open).order, 1u);
  // The road starts on the west border of region 1, 0, hence the world x of exactly 1024.
  EXPECT_EQ(pass.roads[0].points.front(), (P2{1024.0f, 512.0f}));
  for (Ground g : pass.region.ground) EXPECT_NE(g, Ground::Paved);

  const BuiltRegion fen = build_region(specs[2], fixtures::WATER_LEVEL, border);
  ASSERT_EQ(fen.region.spots.size(), 2u);
  const Spot& spot = fen.region.spots[0];
  EXPECT_EQ(spot.id, "reed_camp");
  EXPECT_EQ(spot.center, (P2{2048.0f + 760.0f, 300.0f}));
  // The spec of a region holds no spawn data, so a freshly built spot has no monsters and zero for
  // both numbers.
  EXPECT_TRUE(spot.monsters.empty());
  EXPECT_EQ(spot.radius, 0.0f);
  EXPECT_EQ(spot.respawn_s, 0.0f);
  EXPECT_EQ(count_kind(fen.region.landmarks, "campfire"), 1u);
  EXPECT_EQ(count_kind(fen.region.landmarks, "tent"), 2u);
  EXPECT_EQ(count_kind(fen.region.landmarks, "waystone"), 1u);  // waystones_every 10: intersection only
  ASSERT_TRUE(fen.region.level_band.has_value());
  EXPECT_EQ(fen.region.level_band->second, 8);
}

}  // namespace
}  // namespace tw::world
