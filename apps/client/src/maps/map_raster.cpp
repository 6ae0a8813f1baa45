/*
 * Paints the world from above, one pixel for each 4 metres. map_bounds finds the box around all
 * regions, its size fixes the raster, and each region is then drawn at its place in it: noise if
 * sealed, otherwise shaded ground with the blocking landmarks on top. The height range is taken
 * once over the whole world, so equal heights get equal brightness in every region.
 * refresh_map_raster repeats this work only when the region states have changed.
 */
#include "tw/client/maps/map_raster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tw/common/float_order.hpp"
#include "tw/common/saturate.hpp"

namespace tw::client::maps {

using tw::world::GRID_POINTS;
using tw::world::GRID_SIDE;
using tw::world::Ground;
using tw::world::Landmark;
using tw::world::Region;
using tw::world::World;

namespace {

struct Rgbf {
  float r;
  float g;
  float b;
};

Rgbf ground_base(Ground g) {
  switch (g) {
    case Ground::Grass: return {118.0f, 150.0f, 84.0f};
    case Ground::Dirt: return {150.0f, 124.0f, 88.0f};
    case Ground::Road: return {204.0f, 178.0f, 126.0f};
    case Ground::Rock: return {128.0f, 122.0f, 116.0f};
    case Ground::Sand: return {208.0f, 194.0f, 150.0f};
    case Ground::Paved: return {186.0f, 180.0f, 170.0f};
    case Ground::Forest: return {70.0f, 112.0f, 62.0f};
    case Ground::Water: break;
  }
  // Not a kind the grids hold; drawn like rock, the ground outside the world.
  return {128.0f, 122.0f, 116.0f};
}

std::uint8_t channel(float v) { return tw::saturating_cast<std::uint8_t>(clamp_keep_nan(v, 0.0f, 255.0f)); }

// Halves away from zero; negative counts (and NaN) as 0.
std::uint32_t round_count(float v) {
  const float r = tw::round_half_away(v);
  if (!(r > 0.0f)) return 0;
  return tw::saturating_cast<std::uint32_t>(r);
}

// The lowest dry height and the span above it. The span is at least 1, because it is used as a
// divisor.
struct HeightRange {
  float lowest;
  float range;
};

// Over every grid point that is not water, of every region.
HeightRange height_range(const World& world) {
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  for (const Region& r : world.regions) {
    // Stops at the shorter of the two lists, so a region with incomplete grids is not read past
    // its end.
    const std::size_t n = std::min(r.heights.size(), r.ground.size());
    for (std::size_t k = 0; k < n; ++k) {
      if (r.ground[k] == Ground::Water) continue;
      const float h = r.heights[k];
      if (h < lowest) lowest = h;
      if (h > highest) highest = h;
    }
  }
  float range = highest - lowest;
  // Covers a flat world, where the range would be 0, and one with no dry point, where it is minus
  // infinity; the negated test also catches NaN.
  if (!(range >= 1.0f)) range = 1.0f;
  return {lowest, range};
}

// Works in floats up to the final conversion: water by depth, land by height and slope, then the
// parchment tint, then the fading for quiet regions. For land, k must not lie in the last column
// or row of the grid, because the points to the east and south of it are read.
Rgba open_ground_colour(const Region& r, std::size_t k, float water_level, HeightRange hr, bool quiet) {
  const float h = r.heights[k];
  Rgbf c;
  if (r.ground[k] == Ground::Water) {
    // Depth counts up to 3 m. At the water's level the colour is 62, 104, 158; from 3 m down it is
    // 38, 80, 143.
    const float d = clamp_keep_nan(water_level - h, 0.0f, 3.0f);
    c = {62.0f - 8.0f * d, 104.0f - 8.0f * d, 158.0f - 5.0f * d};
  } else {
    const Rgbf base = ground_base(r.ground[k]);
    // Runs from 0.84 at the lowest dry point of the world to 1.18 at the highest.
    const float height_factor = 0.84f + 0.34f * (h - hr.lowest) / hr.range;
    const float east = r.heights[k + 1];
    const float south = r.heights[k + static_cast<std::size_t>(GRID_SIDE)];
    // Ground falling to the east and south gets lighter, rising ground darker. With both
    // neighbours 1 m lower the sum is -2, and -2 * 0.6 * -0.25 + 1 gives 1.3, the upper limit.
    const float shade = clamp_keep_nan(((east - h) + (south - h)) * 0.6f * (-0.25f) + 1.0f, 0.6f, 1.3f);
    c = {base.r * height_factor * shade, base.g * height_factor * shade, base.b * height_factor * shade};
  }
  // Twelve per cent towards parchment.
  c = {c.r * 0.88f + 26.64f, c.g * 0.88f + 24.48f, c.b * 0.88f + 19.68f};
  if (quiet) {
    // Keeps a quarter of each channel's distance from the grey of equal brightness, then darkens
    // by a tenth. 200, 150, 100 has a brightness of 159.5 and becomes about 153, 141, 130.
    const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    c = {(lum + (c.r - lum) * 0.25f) * 0.9f, (lum + (c.g - lum) * 0.25f) * 0.9f, (lum + (c.b - lum) * 0.25f) * 0.9f};
  }
  return Rgba{channel(c.r), channel(c.g), channel(c.b), 255};
}

// Grey-blue noise in 3 x 3 cells of the whole raster, so neighbouring sealed
// regions join without a seam.
Rgba sealed_colour(std::uint32_t px, std::uint32_t py) {
  // These products are meant to wrap at 32 bits; they only scatter the cell numbers. Dividing by 3
  // first gives all nine pixels of a cell the same value.
  const std::uint32_t a = (py / 3u) * 2246822519u + 1390592939u;
  std::uint32_t b = (px / 3u) * 2654435761u + a;
  b ^= b >> 15;
  b *= 739982445u;
  b ^= b >> 12;
  // k runs from 0 to 20 and is added to each channel alike, so the cells differ in brightness,
  // with red from 62 to 82, but keep the blue tint.
  const auto k = static_cast<std::uint8_t>(b % 21u);
  return Rgba{static_cast<std::uint8_t>(62 + k), static_cast<std::uint8_t>(74 + k), static_cast<std::uint8_t>(92 + k),
              255};
}

Rgba landmark_colour(const Landmark& l, bool quiet) {
  int r = 104, g = 76, b = 54;
  if (l.kind == "rock") {
    r = 96, g = 92, b = 88;
  } else if (l.kind == "wall" || l.kind == "gate" || l.kind == "tower") {
    r = 84, g = 74, b = 66;
  }
  // Quiet regions get the plain mean as grey: the default 104, 76, 54 becomes 78.
  if (quiet) r = g = b = (r + g + b) / 3;
  return Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

// Far beyond any raster side; keeps the candidate arithmetic from overflowing
// while a first candidate held at the limit still reaches past the raster with
// a count held at twice the limit.
constexpr std::int64_t COORD_LIMIT = std::int64_t{1} << 40;

std::int64_t to_pixel_index(float v) {
  return std::clamp(tw::saturating_cast<std::int64_t>(v), -COORD_LIMIT, COORD_LIMIT);
}

std::int64_t to_pixel_count(float v) {
  return std::clamp(tw::saturating_cast<std::int64_t>(v), std::int64_t{0}, 2 * COORD_LIMIT);
}

// Fills the pixels whose centres lie in the landmark's turned footprint. A square of candidates
// around it is cut to the raster, then each centre is tested in the landmark's own axes.
void draw_landmark(MapRaster& out, const MapBounds& b, const Landmark& l, bool quiet) {
  if (out.width == 0 || out.height == 0) return;
  // Half the size plus 1.2 m. A wall 1 m thick is tested as 3.4 m, so it catches more of the pixel
  // centres, which lie 4 m apart.
  const float hx = l.size[0] / 2.0f + 1.2f;
  const float hz = l.size[2] / 2.0f + 1.2f;
  // Half the footprint's diagonal, so the candidate square covers it at any yaw.
  const float r = std::sqrt(l.size[0] * l.size[0] + l.size[2] * l.size[2]) / 2.0f;
  const std::int64_t x0 = to_pixel_index(std::floor((l.pos.x - r - b.min_x) * 0.25f));
  const std::int64_t y0 = to_pixel_index(std::floor((l.pos.z - r - b.min_z) * 0.25f));
  // The diameter 2r in pixels of 4 m is r / 2, with one more for the rounded-down start. For r =
  // 10 that is 5 + 1 = 6, and the loops include both ends, so 7 candidates a side.
  const std::int64_t n = to_pixel_count(std::ceil(r / 2.0f)) + 1;
  // Only candidates inside the raster can be filled, so a huge landmark costs
  // no more than the raster itself.
  const std::int64_t xa = std::max<std::int64_t>(x0, 0);
  const std::int64_t xb = std::min<std::int64_t>(x0 + n, static_cast<std::int64_t>(out.width) - 1);
  const std::int64_t ya = std::max<std::int64_t>(y0, 0);
  const std::int64_t yb = std::min<std::int64_t>(y0 + n, static_cast<std::int64_t>(out.height) - 1);
  const float s = std::sin(l.yaw);
  const float c = std::cos(l.yaw);
  const Rgba colour = landmark_colour(l, quiet);
  for (std::int64_t py = ya; py <= yb; ++py) {
    const float cz = b.min_z + 4.0f * (static_cast<float>(py) + 0.5f);
    const float dz = cz - l.pos.z;
    for (std::int64_t px = xa; px <= xb; ++px) {
      const float cx = b.min_x + 4.0f * (static_cast<float>(px) + 0.5f);
      const float dx = cx - l.pos.x;
      // Turns the offset back by the yaw and compares it with the half sizes. At yaw 0 this is
      // simply |dx| <= hx and |dz| <= hz.
      if (std::fabs(c * dx - s * dz) <= hx && std::fabs(s * dx + c * dz) <= hz) {
        out.set(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py), colour);
      }
    }
  }
}

// Distance from the map's edge in pixels: a region 1024 m further on starts at pixel 256. Rounding
// keeps a small float error from shifting the block by one.
std::uint32_t block_origin(float region_min, float map_min) {
  const float v = tw::round_half_away((region_min - map_min) * 0.25f);
  return v > 0.0f ? tw::saturating_cast<std::uint32_t>(v) : 0u;
}

void draw_region(MapRaster& out, const MapBounds& b, const Region& region, RegionState state, float water_level,
                 HeightRange hr) {
  // A region without full grids is left as background, since the loops below index them without
  // further checks.
  if (region.heights.size() < GRID_POINTS || region.ground.size() < GRID_POINTS) return;
  const tw::P2 origin = tw::world::region_origin(region.id);
  const std::uint32_t px0 = block_origin(origin.x, b.min_x);
  const std::uint32_t py0 = block_origin(origin.z, b.min_z);
  const bool sealed = state == RegionState::Sealed;
  const bool quiet = state == RegionState::Quiet;
  for (std::uint32_t j = 0; j < REGION_PIXELS; ++j) {
    // Added in 64 bits so that a start near the 32-bit limit cannot wrap round into the raster.
    const std::uint64_t py = std::uint64_t{py0} + j;
    if (py >= out.height) break;
    for (std::uint32_t i = 0; i < REGION_PIXELS; ++i) {
      const std::uint64_t px = std::uint64_t{px0} + i;
      if (px >= out.width) break;
      const auto x = static_cast<std::uint32_t>(px);
      const auto y = static_cast<std::uint32_t>(py);
      if (sealed) {
        // Uses raster coordinates, not i and j, so that the noise runs on across region borders.
        out.set(x, y, sealed_colour(x, y));
      } else {
        out.set(x, y,
                open_ground_colour(region, tw::world::grid_index(static_cast<int>(i), static_cast<int>(j)), water_level,
                                   hr, quiet));
      }
    }
  }
  // A sealed region shows none of its landmarks. In the others only blocking ones are drawn, and
  // trees are left out even if they block.
  if (sealed) return;
  for (const Landmark& l : region.landmarks) {
    if (!l.blocks || l.kind == "tree" || l.kind == "great_tree") continue;
    draw_landmark(out, b, l, quiet);
  }
}

}  // namespace

// The box starts inside out, from plus to minus infinity, so the first region sets all four sides.
// Without regions there is no box, and nullopt keeps those infinities from the callers.
std::optional<MapBounds> map_bounds(const World& world) {
  if (world.regions.empty()) return std::nullopt;
  MapBounds b{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const Region& r : world.regions) {
    const tw::P2 o = tw::world::region_origin(r.id);
    b.min_x = std::min(b.min_x, o.x);
    b.min_z = std::min(b.min_z, o.z);
    b.max_x = std::max(b.max_x, o.x + tw::world::REGION_SIZE_M);
    b.max_z = std::max(b.max_z, o.z + tw::world::REGION_SIZE_M);
  }
  return b;
}

namespace {

// Whole regions across and down the bounds, in pixels. At most 65,536 regions
// a side, so each side fits 32 bits; the product is left to the caller.
MapSize size_of(const MapBounds& b) {
  // Rounded, not cut off, so that a quotient of 1.9999 still counts as 2 regions.
  const std::uint64_t columns = round_count((b.max_x - b.min_x) / tw::world::REGION_SIZE_M);
  const std::uint64_t rows = round_count((b.max_z - b.min_z) / tw::world::REGION_SIZE_M);
  return {REGION_PIXELS * columns, REGION_PIXELS * rows};
}

}  // namespace

// Tells the size without allocating pixels, so a caller can refuse a map that is too large before
// drawing it; a world without regions gives the default MapSize.
MapSize map_raster_size(const World& world) {
  const std::optional<MapBounds> bounds = map_bounds(world);
  return bounds ? size_of(*bounds) : MapSize{};
}

// Starts from a raster full of background, so gaps between regions keep that colour. The number of
// pixels is not limited here; a caller that needs a limit checks map_raster_size first.
MapRaster rasterize_world_map(const World& world, std::span<const RegionStateEntry> states) {
  const std::optional<MapBounds> bounds = map_bounds(world);
  if (!bounds) return MapRaster{};
  const MapBounds& b = *bounds;
  const MapSize size = size_of(b);
  MapRaster out = MapRaster::filled(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                                    MAP_BACKGROUND);

  const HeightRange hr = height_range(world);
  for (const Region& region : world.regions) {
    draw_region(out, b, region, effective_region_state(region, states), world.water_level, hr);
  }
  return out;
}

// Returns an empty result while the states equal those of the last drawing. redrawn is false for
// the first raster and true for a later one. The cache remembers only the states, so it must be
// emptied when the world changes.
RasterRefresh refresh_map_raster(std::optional<std::vector<RegionStateEntry>>& cache, const World& world,
                                 std::span<const RegionStateEntry> states) {
  // The form with both ends compares lengths as well. Order counts: the same entries in another
  // order cause a new drawing.
  if (cache && std::equal(cache->begin(), cache->end(), states.begin(), states.end())) return {};
  RasterRefresh out;
  out.raster = rasterize_world_map(world, states);
  out.redrawn = cache.has_value();
  // Stored only after the drawing is done, so if that throws, the old states remain and the next
  // call tries again.
  cache = std::vector<RegionStateEntry>(states.begin(), states.end());
  return out;
}

}  // namespace tw::client::maps
