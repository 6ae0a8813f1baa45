/*
 * Town specs are passed to place_town_props, and its props are checked by kind, position and size,
 * along with the layout and terrain it returns. Most tests start from walled_town, a plain walled
 * rectangle, and change the one part under test. Wall checks turn props into pieces, in the fixed
 * order north, south, west, east, corner towers, and stop at the first well. Grid and stall checks
 * only count props, so their numbers rest on the spacing rules noted beside them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terrain_fixtures.hpp"
#include "tw/world/props.hpp"

namespace tw::world {
namespace {

// The position is the centre of the piece, and sx and sz are its full extents along x and z.
// Height and yaw are left out, so the wall tests do not check them.
struct Piece {
  std::string kind;
  float x, z;
  float sx, sz;
};

// The wall, gate and tower pieces of the walls (everything before the well).
std::vector<Piece> wall_pieces(const TownBuild& b) {
  std::vector<Piece> out;
  for (const Landmark& l : b.props) {
    // The cut matters because the props after the walls would otherwise end up in the list and
    // break the exact size check.
    if (l.kind == "well") break;
    out.push_back({l.kind, l.pos.x, l.pos.z, l.size[0], l.size[2]});
  }
  return out;
}

TownSpec walled_town(std::vector<P2> gates) {
  TownSpec t;
  t.name = "Testholm";
  t.height = 10.0f;
  // The walls span 200 m in x and 160 m in z. The square lies far outside them, so it does not
  // clear any grid cells inside.
  t.walls = {{100.0f, 100.0f}, {300.0f, 260.0f}};
  t.square = {{800.0f, 800.0f}, {810.0f, 810.0f}};
  t.gates = std::move(gates);
  return t;
}

void expect_pieces(const std::vector<Piece>& got, const std::vector<Piece>& want, const char* what) {
  // A failed size check returns from this helper only; the calling test goes on with its next
  // case, which is why the case name is printed.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << what << " piece " << i;
    EXPECT_EQ(got[i].x, want[i].x) << what << " piece " << i;
    EXPECT_EQ(got[i].z, want[i].z) << what << " piece " << i;
    EXPECT_EQ(got[i].sx, want[i].sx) << what << " piece " << i;
    EXPECT_EQ(got[i].sz, want[i].sz) << what << " piece " << i;
  }
}

// These are the south wall at z 260, the west wall at x 100, the east wall at x 300 and the four
// corner towers. The pieces of the north side, at z 100, come before them.
const std::vector<Piece> OTHER_SIDES_AND_CORNERS = {
    {"wall", 200.0f, 260.0f, 200.0f, 3.0f}, {"wall", 100.0f, 180.0f, 3.0f, 160.0f},
    {"wall", 300.0f, 180.0f, 3.0f, 160.0f}, {"tower", 100.0f, 100.0f, 8.0f, 8.0f},
    {"tower", 300.0f, 100.0f, 8.0f, 8.0f},  {"tower", 100.0f, 260.0f, 8.0f, 8.0f},
    {"tower", 300.0f, 260.0f, 8.0f, 8.0f},
};

std::vector<Piece> north_then_rest(std::vector<Piece> north) {
  north.insert(north.end(), OTHER_SIDES_AND_CORNERS.begin(), OTHER_SIDES_AND_CORNERS.end());
  return north;
}

TEST(BuildTownWalls, SidesGatesAndTowers) {
  struct Case {
    const char* what;
    std::vector<P2> gates;
    std::vector<Piece> north;
  };
  // A gate opens 8 m to either side of its centre, and its towers stand 11.5 m away, half the gate
  // plus half a 7 m tower. For the gate at 105 the opening runs from 97 to 113, past the corner at
  // 100, so the sole wall covers 113 to 300: 187 m, centred on 206.5. Gates are handled in order
  // along the side, not in listed order. A gate slightly off the line is moved onto it, from z
  // 100.99 to 100.
  const Case cases[] = {
      {"no gates: one wall per side", {}, {{"wall", 200.0f, 100.0f, 200.0f, 3.0f}}},
      {"gate 5 m from a corner: no wall before it",
       {{105.0f, 100.0f}},
       {{"gate", 105.0f, 100.0f, 16.0f, 4.0f},
        {"tower", 93.5f, 100.0f, 7.0f, 7.0f},
        {"tower", 116.5f, 100.0f, 7.0f, 7.0f},
        {"wall", 206.5f, 100.0f, 187.0f, 3.0f}}},
      {"two gates 20 m apart, listed out of order: a 4 m wall between",
       {{200.0f, 100.0f}, {180.0f, 100.0f}},
       {{"wall", 136.0f, 100.0f, 72.0f, 3.0f},
        {"gate", 180.0f, 100.0f, 16.0f, 4.0f},
        {"tower", 168.5f, 100.0f, 7.0f, 7.0f},
        {"tower", 191.5f, 100.0f, 7.0f, 7.0f},
        {"wall", 190.0f, 100.0f, 4.0f, 3.0f},
        {"gate", 200.0f, 100.0f, 16.0f, 4.0f},
        {"tower", 188.5f, 100.0f, 7.0f, 7.0f},
        {"tower", 211.5f, 100.0f, 7.0f, 7.0f},
        {"wall", 254.0f, 100.0f, 92.0f, 3.0f}}},
      {"gates 16.5 m apart: the 0.5 m between is no wall",
       {{180.0f, 100.0f}, {196.5f, 100.0f}},
       {{"wall", 136.0f, 100.0f, 72.0f, 3.0f},
        {"gate", 180.0f, 100.0f, 16.0f, 4.0f},
        {"tower", 168.5f, 100.0f, 7.0f, 7.0f},
        {"tower", 191.5f, 100.0f, 7.0f, 7.0f},
        {"gate", 196.5f, 100.0f, 16.0f, 4.0f},
        {"tower", 185.0f, 100.0f, 7.0f, 7.0f},
        {"tower", 208.0f, 100.0f, 7.0f, 7.0f},
        {"wall", 252.25f, 100.0f, 95.5f, 3.0f}}},
      {"a gate 1 m off the line belongs to no side", {{150.0f, 101.0f}}, {{"wall", 200.0f, 100.0f, 200.0f, 3.0f}}},
      {"a gate 0.99 m off the line still opens it",
       {{150.0f, 100.99f}},
       {{"wall", 121.0f, 100.0f, 42.0f, 3.0f},
        {"gate", 150.0f, 100.0f, 16.0f, 4.0f},
        {"tower", 138.5f, 100.0f, 7.0f, 7.0f},
        {"tower", 161.5f, 100.0f, 7.0f, 7.0f},
        {"wall", 229.0f, 100.0f, 142.0f, 3.0f}}},
  };
  for (const Case& c : cases) {
    const TownBuild b = place_town_props(P2{0.0f, 0.0f}, walled_town(c.gates), {});
    // The other three sides are compared as well, so a gate on the north side must leave them
    // unchanged.
    expect_pieces(wall_pieces(b), north_then_rest(c.north), c.what);
  }
}

TEST(BuildTownWalls, WestGateTurnsThePieces) {
  const TownBuild b = place_town_props(P2{0.0f, 0.0f}, walled_town({{100.0f, 180.0f}}), {});
  // On a side along z the extents trade places: the gate is 4 by 16 and the walls are 3 m in x.
  // The opening from 172 to 188 leaves 72 m on both sides, centred on 136 and 224. The pieces
  // stand between the south and the east wall, where the single west wall would be.
  const std::vector<Piece> want = {
      {"wall", 200.0f, 100.0f, 200.0f, 3.0f}, {"wall", 200.0f, 260.0f, 200.0f, 3.0f},
      {"wall", 100.0f, 136.0f, 3.0f, 72.0f},  {"gate", 100.0f, 180.0f, 4.0f, 16.0f},
      {"tower", 100.0f, 168.5f, 7.0f, 7.0f},  {"tower", 100.0f, 191.5f, 7.0f, 7.0f},
      {"wall", 100.0f, 224.0f, 3.0f, 72.0f},  {"wall", 300.0f, 180.0f, 3.0f, 160.0f},
      {"tower", 100.0f, 100.0f, 8.0f, 8.0f},  {"tower", 300.0f, 100.0f, 8.0f, 8.0f},
      {"tower", 100.0f, 260.0f, 8.0f, 8.0f},  {"tower", 300.0f, 260.0f, 8.0f, 8.0f},
  };
  expect_pieces(wall_pieces(b), want, "west gate");
}

std::size_t grid_count(const TownBuild& b) {
  std::size_t n = 0;
  // A filled grid cell holds a house, a hall or a tree, so the sum of the three kinds is the
  // number of cells in use.
  for (const Landmark& l : b.props) n += (l.kind == "house" || l.kind == "hall" || l.kind == "tree") ? 1u : 0u;
  return n;
}

TEST(BuildTownGrid, WallWidthDecidesTheColumns) {
  struct Case {
    float width;
    std::size_t cells;
  };
  // The first column stands 14 m inside the wall, the next ones follow every 20 m, and the last
  // must keep 14 m to the far wall. So 28 m fits one column, 48 m two and 68 m three, while 27.9
  // and 47.9 just miss the next one.
  const Case cases[] = {{7.0f, 0},  {8.0f, 0},  {20.0f, 0}, {27.9f, 0}, {28.0f, 1},
                        {40.0f, 1}, {47.9f, 1}, {48.0f, 2}, {68.0f, 3}};
  for (const Case& c : cases) {
    TownSpec t = walled_town({});
    // A depth of 28 m allows a single row, which makes the number of cells equal to the number of
    // columns.
    t.walls = {{100.0f, 100.0f}, {100.0f + c.width, 128.0f}};
    EXPECT_EQ(grid_count(place_town_props(P2{0.0f, 0.0f}, t, {})), c.cells) << "width " << c.width;
  }
}

TEST(BuildTownGrid, KeepsClearOfServicePointsSquareAndFileLandmarks) {
  TownSpec t = walled_town({});
  t.walls = {{100.0f, 100.0f}, {148.0f, 128.0f}};  // two cells at x 114 and 134, z 114
  EXPECT_EQ(grid_count(place_town_props(P2{0.0f, 0.0f}, t, {})), 2u);
  TownSpec near_shrine = t;
  // The shrine sits exactly on the first cell, which leaves the one at x 134.
  near_shrine.shrine = {114.0f, 114.0f};
  EXPECT_EQ(grid_count(place_town_props(P2{0.0f, 0.0f}, near_shrine, {})), 1u);
  TownSpec near_square = t;
  // The square ends 3 m short of the second cell at x 134 and takes it, while the first cell is 16
  // m away from it and stays.
  near_square.square = {{130.0f, 110.0f}, {131.0f, 111.0f}};
  EXPECT_EQ(grid_count(place_town_props(P2{0.0f, 0.0f}, near_square, {})), 1u);
  LandmarkSpec statue;
  statue.kind = "statue";
  // The statue is 6 m from the centre of the second cell. It is passed as a landmark of the file,
  // not as part of the town.
  statue.pos = {134.0f, 120.0f};
  statue.size = {2.0f, 3.0f, 2.0f};
  statue.blocks = true;
  EXPECT_EQ(grid_count(place_town_props(P2{0.0f, 0.0f}, t, {statue})), 1u);
}

TEST(BuildTownStalls, EdgesOfTheSquareClearOfStreets) {
  TownSpec t = walled_town({});
  t.walls = {{50.0f, 50.0f}, {250.0f, 250.0f}};
  t.square = {{100.0f, 100.0f}, {160.0f, 150.0f}};
  auto stalls = [](const TownBuild& b) {
    std::size_t n = 0;
    for (const Landmark& l : b.props) n += l.kind == "stall" ? 1u : 0u;
    return n;
  };
  // x = 108 .. 148 on both long sides, z = 118 and 128 on both short sides.
  EXPECT_EQ(stalls(place_town_props(P2{0.0f, 0.0f}, t, {})), 14u);
  // The street crosses both long sides, so each loses its stalls at x 128 and 138, 2 m and 8 m
  // from the centre line. The one at 118 is 12 m away and stays: 14 - 4 = 10.
  t.streets = {fixtures::road(6.0f, 0.0f, {{130.0f, 60.0f}, {130.0f, 240.0f}})};
  // The street takes the stalls at x 128 and 138 (closer than 3 + 6).
  EXPECT_EQ(stalls(place_town_props(P2{0.0f, 0.0f}, t, {})), 10u);
}

TEST(BuildTownLayout, WorldPositionsAndTerrain) {
  const RegionSpec spec = fixtures::town_region();
  // The origin is passed in separately from the spec, and its negative z shows that positions are
  // shifted by a signed sum.
  const P2 origin{2048.0f, -1024.0f};
  const TownBuild b = place_town_props(origin, *spec.town, spec.landmarks);
  EXPECT_EQ(b.layout.name, "Hearthwick");
  EXPECT_EQ(b.layout.shrine, (P2{2048.0f + 495.0f, -1024.0f + 505.0f}));
  EXPECT_EQ(b.layout.walls.min, (P2{2448.0f, -624.0f}));
  EXPECT_EQ(b.layout.gates.size(), spec.town->gates.size());
  EXPECT_EQ(b.layout.guards.size(), 2u);
  // The height is the value of the spec as it stands; the origin shifts x and z alone.
  EXPECT_EQ(b.terrain.height, 12.0f);
  ASSERT_EQ(b.terrain.streets.size(), 3u);
  EXPECT_EQ(b.terrain.streets[0].points.size(), 2u);  // streets are never rounded
  EXPECT_EQ(b.terrain.streets[0].points[0], (P2{2048.0f + 512.0f, -1024.0f + 540.0f}));
  ASSERT_EQ(b.terrain.plazas.size(), 1u);
  EXPECT_EQ(b.terrain.plazas[0].centre, (P2{2478.0f, -454.0f}));
}

TEST(BuildTownBounds, OversizedTownsStillFinish) {
  TownSpec t = walled_town({});
  // The walls are 20 million metres wide, about a million columns at 20 m spacing, so the grid
  // must stop at its step limit.
  t.walls = {{-1.0e7f, -1.0e7f}, {1.0e7f, 1.0e7f}};
  // The square is 10 m deep, too short for a stall on its short sides, whose first place is 18 m
  // in. The stalls counted therefore come from the two long rows.
  t.square = {{-1.0e30f, 100.0f}, {1.0e30f, 110.0f}};
  const TownBuild b = place_town_props(P2{0.0f, 0.0f}, t, {});
  std::size_t stalls = 0;
  for (const Landmark& l : b.props) stalls += l.kind == "stall" ? 1u : 0u;
  // x + 10 no longer moves at 1e30: the step bound ends the row.
  EXPECT_EQ(stalls, 2u * static_cast<std::size_t>(MAX_STALL_STEPS));
  // The limit is counted from 0 and may itself be reached, hence the + 1 in both directions. This
  // is an upper bound, as cells may also be left free.
  EXPECT_LE(grid_count(b), static_cast<std::size_t>((MAX_TOWN_GRID_STEPS + 1) * (MAX_TOWN_GRID_STEPS + 1)));
}

}  // namespace
}  // namespace tw::world
