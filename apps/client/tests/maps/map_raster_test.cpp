#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "map_fixtures.hpp"
#include "tw/client/maps/map_raster.hpp"

namespace tw::client::maps {
namespace {

using testing::blocking;
using testing::flat_region;
using testing::world_of;
using tw::world::Ground;

constexpr Rgba BG{58, 48, 38, 255};
constexpr Rgba GRASS{113, 135, 81, 255};  // flat grass at the lowest height
constexpr Rgba GRASS_QUIET{108, 113, 101, 255};
constexpr Rgba ROAD{177, 156, 112, 255};
constexpr Rgba ROAD_QUIET{146, 141, 131, 255};
constexpr Rgba LANDMARK_OTHER{104, 76, 54, 255};
constexpr Rgba LANDMARK_OTHER_QUIET{78, 78, 78, 255};

struct PixelCase {
  const char* what;
  std::uint32_t x;
  std::uint32_t y;
  Rgba colour;
};

void expect_pixels(const MapRaster& r, const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.x, r.width);
    ASSERT_LT(c.y, r.height);
    const Rgba got = r.at(c.x, c.y);
    EXPECT_EQ(got.r, c.colour.r);
    EXPECT_EQ(got.g, c.colour.g);
    EXPECT_EQ(got.b, c.colour.b);
    EXPECT_EQ(got.a, c.colour.a);
  }
}

// The built-in world: a town, three road regions and two open hunting regions
// along z = 0; two hunting regions that the server opens at z = 1; nothing
// under the road regions at z = 1.
TEST(MapRaster, BuiltinWorldPixels) {
  tw::world::World w = tw::world::builtin_world();
  // A pond in the first road region: one point 5 m deep, one 1 m deep.
  tw::world::Region& road = w.regions[1];
  road.ground[tw::world::grid_index(10, 10)] = Ground::Water;
  road.heights[tw::world::grid_index(10, 10)] = -5.0f;
  road.ground[tw::world::grid_index(20, 10)] = Ground::Water;
  road.heights[tw::world::grid_index(20, 10)] = -1.0f;

  const MapRaster r = rasterize_world_map(w, {});
  ASSERT_EQ(r.width, 1536u);
  ASSERT_EQ(r.height, 512u);
  ASSERT_EQ(r.pixels.size(), 1536u * 512u * 4u);
  expect_pixels(r, {
                       {"hole under the town", 10, 300, BG},
                       {"hole, last pixel before the hunting lands", 1023, 511, BG},
                       {"town grass", 20, 20, GRASS},
                       {"road row of the town", 50, 128, ROAD},
                       {"road in a hunting region", 1100, 128, ROAD},
                       {"shrine landmark centre", 128, 107, LANDMARK_OTHER},
                       {"shrine landmark edge", 127, 106, LANDMARK_OTHER},
                       {"beside the shrine", 126, 107, GRASS},
                       {"well on the road", 127, 127, LANDMARK_OTHER},
                       {"deep water, darkest colour", 266, 10, Rgba{60, 94, 145, 255}},
                       {"water 1 m deep", 276, 10, Rgba{74, 108, 154, 255}},
                       {"sealed Thornwood", 1034, 266, Rgba{66, 78, 96, 255}},
                       {"sealed Thornwood corner", 1024, 256, Rgba{64, 76, 94, 255}},
                       {"sealed Duskmire, last pixel", 1535, 511, Rgba{82, 94, 112, 255}},
                   });
  // Sealed land is noise in 3 x 3 cells: one colour within a cell.
  EXPECT_EQ(r.at(1032, 264), r.at(1034, 266));
}

TEST(MapRaster, ServerStatesOverrideTheRule) {
  const tw::world::World w = tw::world::builtin_world();
  const std::vector<RegionStateEntry> states = {
      {0, 0, RegionState::Quiet},
      {4, 1, RegionState::Open},
      {1, 0, RegionState::Sealed},
      {0, 0, RegionState::Open},  // only the first entry for a region counts
  };
  const MapRaster r = rasterize_world_map(w, states);
  expect_pixels(r, {
                       {"quiet grass", 20, 20, GRASS_QUIET},
                       {"quiet road", 50, 128, ROAD_QUIET},
                       {"quiet landmark in grey", 128, 107, LANDMARK_OTHER_QUIET},
                       {"opened Thornwood", 1034, 266, GRASS},
                       {"sealed road region", 300, 20, Rgba{76, 88, 106, 255}},
                   });
}

TEST(MapRaster, SealedRegionHasNoGroundAndNoLandmarks) {
  const tw::world::World w = tw::world::builtin_world();
  const std::vector<RegionStateEntry> states = {{0, 0, RegionState::Sealed}};
  const MapRaster r = rasterize_world_map(w, states);
  for (std::uint32_t y = 100; y < 135; ++y) {
    for (std::uint32_t x = 120; x < 135; ++x) {
      const Rgba c = r.at(x, y);
      // Veil colours are (62 + k, 74 + k, 92 + k) with k below 21.
      ASSERT_GE(c.r, 62);
      ASSERT_LE(c.r, 82);
      ASSERT_EQ(c.g, c.r + 12);
      ASSERT_EQ(c.b, c.r + 30);
    }
  }
}

TEST(MapRaster, HeightFactorAndSlopeShade) {
  // Ground rising 1 m per grid point to the east; a second region ten times
  // as steep, whose shade stops at its floor of 0.6.
  tw::world::Region gentle = flat_region(0, 0);
  tw::world::Region steep = flat_region(1, 0);
  for (int j = 0; j < tw::world::GRID_SIDE; ++j) {
    for (int i = 0; i < tw::world::GRID_SIDE; ++i) {
      gentle.heights[tw::world::grid_index(i, j)] = static_cast<float>(i);
      steep.heights[tw::world::grid_index(i, j)] = static_cast<float>(10 * i);
    }
  }
  // A wall of rock falling 20 m to the east and to the south: shade stops at 1.3.
  tw::world::Region cliff = flat_region(0, 1);
  cliff.heights.assign(tw::world::GRID_POINTS, 2560.0f);
  cliff.heights[tw::world::grid_index(6, 5)] = 2540.0f;
  cliff.heights[tw::world::grid_index(5, 6)] = 2540.0f;
  const MapRaster r = rasterize_world_map(world_of({gentle, steep, cliff}), {});
  // Lowest 0, highest 2560: the height factor is 0.84 + 0.34 h / 2560.
  expect_pixels(r, {
                       {"gentle, lowest point", 0, 10, Rgba{100, 118, 72, 255}},
                       {"steep slope, shade at its floor", 256, 10, Rgba{78, 91, 56, 255}},
                       {"top of the cliff, shade at its ceiling", 5, 261, Rgba{185, 226, 133, 255}},
                   });
}

TEST(MapRaster, RegionsAtNegativeCoordinatesAndHoles) {
  const MapRaster r = rasterize_world_map(world_of({flat_region(-1, -1), flat_region(0, 0)}), {});
  ASSERT_EQ(r.width, 512u);
  ASSERT_EQ(r.height, 512u);
  expect_pixels(r, {
                       {"north-west region", 0, 0, GRASS},
                       {"south-east region", 511, 511, GRASS},
                       {"north-east hole", 300, 100, BG},
                       {"south-west hole", 100, 300, BG},
                   });
}

TEST(MapRaster, LandmarkShapesAndKinds) {
  tw::world::Region r0 = flat_region(0, 0);
  // A wall 40 m long along x, turned a quarter so it runs north-south.
  r0.landmarks.push_back(blocking("wall", 200.0f, 200.0f, 40.0f, 2.0f, 1.5707964f));
  r0.landmarks.push_back(blocking("rock", 600.0f, 600.0f, 4.0f, 4.0f));
  r0.landmarks.push_back(blocking("tree", 800.0f, 800.0f, 8.0f, 8.0f));
  r0.landmarks.push_back(blocking("great_tree", 820.0f, 800.0f, 8.0f, 8.0f));
  tw::world::Landmark open_gate = blocking("gate", 400.0f, 400.0f, 8.0f, 8.0f);
  open_gate.blocks = false;
  r0.landmarks.push_back(open_gate);
  const MapRaster r = rasterize_world_map(world_of({r0}), {});
  const Rgba WALL{84, 74, 66, 255};
  expect_pixels(r, {
                       {"wall, north end", 49, 46, WALL},
                       {"wall, south end", 49, 53, WALL},
                       {"wall is thin east-west", 47, 50, GRASS},
                       {"wall ends to the north", 49, 44, GRASS},
                       {"rock", 150, 150, Rgba{96, 92, 88, 255}},
                       {"tree is not drawn", 200, 200, GRASS},
                       {"great tree is not drawn", 205, 200, GRASS},
                       {"non-blocking gate is not drawn", 100, 100, GRASS},
                   });
}

TEST(MapRaster, LaterRegionsAndLandmarksOverwrite) {
  tw::world::Region first = flat_region(0, 0);
  first.landmarks.push_back(blocking("rock", 1022.0f, 100.0f, 12.0f, 4.0f));
  tw::world::Region second = flat_region(1, 0);
  second.open = tw::world::ByOnline{1};
  const MapRaster r = rasterize_world_map(world_of({first, second}), {});
  // The rock reaches over the border, but the sealed region drawn after it
  // covers that part.
  EXPECT_EQ(r.at(255, 25), (Rgba{96, 92, 88, 255}));
  EXPECT_NE(r.at(256, 25), (Rgba{96, 92, 88, 255}));
}

TEST(MapRaster, HugeLandmarkIsBoundedByTheRaster) {
  tw::world::Region r0 = flat_region(0, 0);
  r0.landmarks.push_back(blocking("rock", 512.0f, 512.0f, 1.0e30f, 1.0e30f));
  r0.landmarks.push_back(blocking("rock", std::nanf(""), 512.0f, 4.0f, 4.0f));
  const MapRaster r = rasterize_world_map(world_of({r0}), {});
  // The whole region lies under the rock; the one at no position draws nothing.
  EXPECT_EQ(r.at(0, 0), (Rgba{96, 92, 88, 255}));
  EXPECT_EQ(r.at(255, 255), (Rgba{96, 92, 88, 255}));
}

TEST(MapRaster, WorldWithoutRegionsIsEmpty) {
  const MapRaster r = rasterize_world_map(world_of({}), {});
  EXPECT_EQ(r.width, 0u);
  EXPECT_EQ(r.height, 0u);
  EXPECT_TRUE(r.pixels.empty());
  EXPECT_FALSE(map_bounds(world_of({})).has_value());
}

TEST(MapRaster, RedrawOnlyWhenStatesChange) {
  const tw::world::World w = tw::world::builtin_world();
  std::optional<std::vector<RegionStateEntry>> cache;
  const std::vector<RegionStateEntry> a = {{4, 1, RegionState::Open}};
  const std::vector<RegionStateEntry> b = {{4, 1, RegionState::Quiet}};

  RasterRefresh first = refresh_map_raster(cache, w, a);
  ASSERT_TRUE(first.raster.has_value());
  EXPECT_FALSE(first.redrawn);  // the first drawing is not a redraw
  ASSERT_TRUE(cache.has_value());
  EXPECT_EQ(*cache, a);

  RasterRefresh same = refresh_map_raster(cache, w, a);
  EXPECT_FALSE(same.raster.has_value());
  EXPECT_FALSE(same.redrawn);

  RasterRefresh changed = refresh_map_raster(cache, w, b);
  ASSERT_TRUE(changed.raster.has_value());
  EXPECT_TRUE(changed.redrawn);
  EXPECT_EQ(*changed.raster, rasterize_world_map(w, b));

  // An empty list differs from a list with entries, even when both draw alike.
  RasterRefresh emptied = refresh_map_raster(cache, w, {});
  EXPECT_TRUE(emptied.redrawn);
  EXPECT_TRUE(cache->empty());
}

}  // namespace
}  // namespace tw::client::maps
