#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tw/world/lines.hpp"

namespace tw::world {
namespace {

float dist(P2 a, P2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

TEST(LinesRoundCorners, ShortLinesAndZeroRadiusStaySharp) {
  const std::vector<P2> two = {{0.0f, 0.0f}, {100.0f, 0.0f}};
  const std::vector<P2> three = {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}};
  EXPECT_EQ(round_corners(two, 25.0f), two);
  EXPECT_EQ(round_corners(three, 0.0f), three);
  EXPECT_EQ(round_corners(three, -3.0f), three);
  // Built as a region road: rounding on, but nothing to round.
  EXPECT_EQ(make_road_line(two, P2{0.0f, 0.0f}, 6.0f, 25.0f, true).points, two);
}

TEST(LinesRoundCorners, EachSideLimitedByItsOwnSegment) {
  // 10 m before the corner, 100 m after it, radius 20: the entry is limited to
  // 0.45 * 10 = 4.5 m, the exit keeps the full 20 m.
  const P2 corner{10.0f, 0.0f};
  const std::vector<P2> pts = {{0.0f, 0.0f}, corner, {10.0f, 100.0f}};
  const std::vector<P2> out = round_corners(pts, 20.0f);
  ASSERT_EQ(out.size(), 2u + 9u);
  EXPECT_EQ(out.front(), pts.front());
  EXPECT_EQ(out.back(), pts.back());
  EXPECT_FLOAT_EQ(dist(out[1], corner), 4.5f);   // sample 0: the entry
  EXPECT_FLOAT_EQ(dist(out[9], corner), 20.0f);  // sample 8: the exit
  EXPECT_EQ(out[1].z, 0.0f);
  EXPECT_EQ(out[9].x, 10.0f);
}

TEST(LinesRoundCorners, PointCountAndExactEnds) {
  const std::vector<P2> pts = {{0.0f, 0.0f}, {50.0f, 10.0f}, {90.0f, -30.0f}, {200.0f, 0.0f}, {260.0f, 80.0f}};
  const std::vector<P2> out = round_corners(pts, 15.0f);
  EXPECT_EQ(out.size(), 2u + 9u * 3u);
  EXPECT_EQ(out.front(), pts.front());
  EXPECT_EQ(out.back(), pts.back());
}

TEST(LinesRoundCorners, DuplicatePointKeepsTheNeighbourAsEntry) {
  const std::vector<P2> pts = {{5.0f, 5.0f}, {5.0f, 5.0f}, {50.0f, 5.0f}};
  const std::vector<P2> out = round_corners(pts, 10.0f);
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[1], (P2{5.0f, 5.0f}));  // f < 1e-6: the entry is the neighbour itself
}

TEST(LinesPointAlong, WalksClampsAndExtends) {
  const std::vector<P2> pts = {{0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 20.0f}};
  struct Case {
    float d;
    P2 pos;
    P2 dir;
  };
  const Case cases[] = {
      {0.0f, {0.0f, 0.0f}, {1.0f, 0.0f}},  // skips the zero-length first segment
      {4.0f, {4.0f, 0.0f}, {1.0f, 0.0f}},
      {10.0f, {10.0f, 0.0f}, {1.0f, 0.0f}},  // L >= r: ends on the first real segment
      {15.0f, {10.0f, 5.0f}, {0.0f, 1.0f}},
      {30.0f, {10.0f, 20.0f}, {0.0f, 1.0f}},
      {500.0f, {10.0f, 20.0f}, {0.0f, 1.0f}},  // beyond the end: last point, last direction
      {-3.0f, {-3.0f, 0.0f}, {1.0f, 0.0f}},    // before the start: on the extension
  };
  for (const Case& c : cases) {
    const PolylinePoint at = point_along_polyline(pts, c.d);
    EXPECT_EQ(at.pos, c.pos) << "distance " << c.d;
    EXPECT_EQ(at.dir, c.dir) << "distance " << c.d;
  }
  const PolylinePoint single = point_along_polyline({{7.0f, 8.0f}}, 3.0f);
  EXPECT_EQ(single.pos, (P2{7.0f, 8.0f}));
  EXPECT_EQ(single.dir, (P2{1.0f, 0.0f}));
  // A NaN distance runs past the end.
  const PolylinePoint nan_at = point_along_polyline(pts, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(nan_at.pos, (P2{10.0f, 20.0f}));
  // A zero-length last segment gives no direction.
  const PolylinePoint stuck = point_along_polyline({{0.0f, 0.0f}, {3.0f, 4.0f}, {3.0f, 4.0f}}, 99.0f);
  EXPECT_EQ(stuck.dir, (P2{0.0f, 0.0f}));
}

TEST(LinesDistance, SearchAreaIsTheGrownBoxNotACircle) {
  const RoadLine line = make_road_line({{0.0f, 0.0f}, {100.0f, 0.0f}}, P2{0.0f, 0.0f}, 6.0f, 0.0f, false);
  EXPECT_EQ(distance_to_polyline(line, 261.0f, 0.0f, 160.0f), FAR_DISTANCE);
  EXPECT_EQ(distance_to_polyline(line, 50.0f, -161.0f, 160.0f), FAR_DISTANCE);
  const float d = distance_to_polyline(line, 259.0f, 159.0f, 160.0f);
  EXPECT_NEAR(d, std::sqrt(159.0f * 159.0f * 2.0f), 1e-3f);
  EXPECT_EQ(distance_to_polyline(line, 40.0f, 5.0f, 160.0f), 5.0f);
  // On the box edge counts as inside.
  EXPECT_EQ(distance_to_polyline(line, 260.0f, 0.0f, 160.0f), 160.0f);
}

TEST(LinesDistance, EmptyAndSinglePointLines) {
  const RoadLine empty = make_road_line({}, P2{0.0f, 0.0f}, 6.0f, 0.0f, false);
  EXPECT_EQ(empty.min_x, FAR_DISTANCE);
  EXPECT_EQ(empty.max_z, -FAR_DISTANCE);
  EXPECT_EQ(distance_to_polyline(empty, 0.0f, 0.0f, 160.0f), FAR_DISTANCE);
  // Only NaN coordinates get past the box of an empty line.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(distance_to_polyline(empty, nan, 0.0f, 160.0f), FAR_DISTANCE);
  EXPECT_EQ(distance_to_polyline(empty, nan, nan, 160.0f), EMPTY_LINE_DISTANCE);
  const RoadLine one = make_road_line({{3.0f, 4.0f}}, P2{0.0f, 0.0f}, 6.0f, 0.0f, false);
  EXPECT_EQ(distance_to_polyline(one, 0.0f, 0.0f, 160.0f), 5.0f);
}

TEST(LinesDistance, ZeroLengthSegmentCountsAsItsPoint) {
  const RoadLine line = make_road_line({{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 100.0f}}, P2{0.0f, 0.0f}, 4.0f, 0.0f, false);
  EXPECT_EQ(distance_to_polyline(line, -3.0f, -4.0f, 160.0f), 5.0f);
  EXPECT_EQ(distance_to_polyline(line, 2.0f, 50.0f, 160.0f), 2.0f);
}

TEST(LinesDistance, NanCoordinateGivesTheEmptyAnswer) {
  const RoadLine line = make_road_line({{0.0f, 0.0f}, {10.0f, 0.0f}}, P2{0.0f, 0.0f}, 4.0f, 0.0f, false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Every candidate is NaN and ignored: the square root of the start value.
  EXPECT_EQ(distance_to_polyline(line, nan, 1.0f, 160.0f), EMPTY_LINE_DISTANCE);
}

TEST(LinesMakeRoadLine, BoundsIgnoreNanAndAddOrigin) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RoadLine line =
      make_road_line({{10.0f, nan}, {-5.0f, 20.0f}, {30.0f, 2.0f}}, P2{1024.0f, -1024.0f}, 7.0f, 0.0f, false);
  EXPECT_EQ(line.min_x, 1019.0f);
  EXPECT_EQ(line.max_x, 1054.0f);
  EXPECT_EQ(line.min_z, -1022.0f);
  EXPECT_EQ(line.max_z, -1004.0f);
  EXPECT_EQ(line.half_width, 3.5f);
  EXPECT_EQ(line.points[0].x, 1034.0f);
}

TEST(LinesLength, SumsFromNegativeZero) {
  EXPECT_TRUE(std::signbit(polyline_length({})));
  EXPECT_TRUE(std::signbit(polyline_length({{1.0f, 1.0f}})));
  EXPECT_EQ(polyline_length({{0.0f, 0.0f}, {3.0f, 4.0f}, {3.0f, 4.0f}, {3.0f, 14.0f}}), 15.0f);
}

}  // namespace
}  // namespace tw::world
