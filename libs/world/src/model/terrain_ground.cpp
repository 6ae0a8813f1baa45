/*
 * Turns a region's terrain context into a grid of heights and ground kinds. For each grid point
 * the nearest road is found once and kept, because it shapes the height and later decides between
 * road, dirt and rock. Heights are filled over the whole grid first, then a second pass derives
 * slopes from neighbouring heights and picks the ground by a fixed list of rules where the first
 * match wins. Noise is held in per-row objects, so both passes walk the grid row by row.
 */
#include <cmath>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"
#include "terrain_detail.hpp"

namespace tw::world {

using tw::max_ignore_nan;

namespace {

// Inside one of the forests, whose edges wander by noise; `noise(k)` is
// value_noise(name seed + k, x, z, 40) for forest k.
template <class ForestNoise>
bool forest_contains(const TerrainContext& ctx, float x, float z, ForestNoise&& noise) {
  const std::vector<ForestSpec>& forests = ctx.spec->forests;
  for (std::size_t k = 0; k < forests.size(); ++k) {
    const ForestSpec& f = forests[k];
    const float cx = f.center.x + ctx.origin.x;
    const float cz = f.center.z + ctx.origin.z;
    // Noise of -1 gives 0.7 of the radius, 0 gives 0.85 and 1 gives the full radius.
    const float r = (noise(k) * 0.15f + 0.85f) * f.radius;
    const float dx = cx - x;
    const float dz = cz - z;
    if (r * r >= dz * dz + dx * dx) return true;
  }
  return false;
}

}  // namespace

// Samples the noise point by point, while the grid uses GroundNoiseRow. Seed and scale must match
// there, or the two would disagree about the forest edges.
bool in_forest(const TerrainContext& ctx, float x, float z) {
  return forest_contains(ctx, x, z, [&](std::size_t k) {
    return value_noise(ctx.name_seed + static_cast<std::uint32_t>(k), x, z, 40.0f);
  });
}

namespace {

bool inside_rect(const Rect& r, float x, float z) {
  return r.min.x <= x && x <= r.max.x && r.min.z <= z && z <= r.max.z;
}

bool paved(const TownTerrain& town, float x, float z) {
  if (!inside_rect(town.walls, x, z)) return false;
  if (inside_rect(town.square, x, z)) return true;
  for (const RoadLine& street : town.streets) {
    const float hw = street.half_width;
    // A cheap box test, widened by half the street width, spares most points the walk along the
    // polyline.
    const bool in_box =
        street.min_x - hw <= x && x <= street.max_x + hw && street.min_z - hw <= z && z <= street.max_z + hw;
    if (in_box && distance_to_polyline(street, x, z, hw) <= hw) return true;
  }
  for (const Plaza& p : town.plazas) {
    const float dx = x - p.centre.x;
    const float dz = z - p.centre.z;
    if (p.radius * p.radius >= dx * dx + dz * dz) return true;
  }
  return false;
}

// The noise the ground rules look at, along one grid row: the forest edges
// and the dirt and rock patches.
class GroundNoiseRow {
 public:
  GroundNoiseRow(const TerrainContext& ctx, float z) : dirt_(ctx.spec->terrain.seed ^ 0x77E1u, z, 90.0f) {
    forests_.reserve(ctx.spec->forests.size());
    for (std::size_t k = 0; k < ctx.spec->forests.size(); ++k) {
      forests_.emplace_back(ctx.name_seed + static_cast<std::uint32_t>(k), z, 40.0f);
    }
  }
  float forest(std::size_t k, float x) { return forests_[k].at(x); }
  float dirt(float x) { return dirt_.fbm(x); }

 private:
  std::vector<detail::NoiseRow> forests_;
  detail::OctaveRows<3> dirt_;
};

// `noise` must have been built for this same z, since only x is passed to it. The order of the
// tests is the priority: a low point in a town square is Water or Sand, and a steep road stays
// Road.
Ground ground_of(const TerrainContext& ctx, float x, float z, float h, float slope, RoadDistance road,
                 GroundNoiseRow& noise) {
  const float w = ctx.water_level;
  const RegionSpec& spec = *ctx.spec;
  const TerrainSpec& t = spec.terrain;
  if (h < w - FORD_DEPTH_M) return Ground::Water;
  // Water no deeper than FORD_DEPTH_M also lands here, so fords become Sand.
  if (h < w + 0.35f) return Ground::Sand;
  if (ctx.town && paved(*ctx.town, x, z)) return Ground::Paved;
  if (road.distance <= road.half_width) return Ground::Road;
  if (slope > MAX_SLOPE) return Ground::Rock;
  // Passes end here, so spots, forests and noise patches have no effect in them.
  if (t.pass) return road.distance <= t.pass->corridor + 1.0f ? Ground::Dirt : Ground::Rock;
  for (const SpotSpec& s : spec.spots) {
    const float cx = s.center.x + ctx.origin.x;
    const float cz = s.center.z + ctx.origin.z;
    if (ground_distance(P2{cx, cz}, P2{x, z}) <= 19.0f) return Ground::Dirt;
  }
  if (forest_contains(ctx, x, z, [&](std::size_t k) { return noise.forest(k, x); })) return Ground::Forest;
  // Tested after spots and forests, which therefore keep their ground on slopes above 0.7 up to
  // MAX_SLOPE.
  if (slope > 0.7f) return Ground::Rock;
  // Without dirt or rock patches the noise is not computed at all.
  if (!(t.dirt > 0.0f) && !(t.rocky > 0.0f)) return Ground::Grass;
  const float n = noise.dirt(x) * 0.5f + 0.5f;
  // With dirt 0.3 and rocky 0.2, n below 0.3 is Dirt, above 0.8 Rock, and Grass between. Dirt wins
  // where the two ranges overlap.
  if (t.dirt > n) return Ground::Dirt;
  if (n > 1.0f - t.rocky) return Ground::Rock;
  return Ground::Grass;
}

// World position of a grid column or row.
float grid_x(const TerrainContext& ctx, int ix) { return ctx.origin.x + static_cast<float>(ix) * GRID_SPACING_M; }
float grid_z(const TerrainContext& ctx, int iz) { return ctx.origin.z + static_cast<float>(iz) * GRID_SPACING_M; }

}  // namespace

namespace detail {

void fill_height_rows(const TerrainContext& ctx, int begin, int end, std::vector<float>& heights,
                      std::vector<RoadDistance>& roads) {
  for (int iz = begin; iz < end; ++iz) {
    const float z = grid_z(ctx, iz);
    HeightNoiseRow noise(ctx, z);
    for (int ix = 0; ix < GRID_SIDE; ++ix) {
      const float x = grid_x(ctx, ix);
      const std::size_t i = grid_index(ix, iz);
      roads[i] = nearest_road_distance(ctx, x, z);
      heights[i] = height_with_noise(ctx, x, z, roads[i], noise.at(x));
    }
  }
}

void fill_ground_rows(const TerrainContext& ctx, int begin, int end, const std::vector<float>& hs,
                      const std::vector<RoadDistance>& roads, std::vector<Ground>& ground) {
  for (int iz = begin; iz < end; ++iz) {
    const float z = grid_z(ctx, iz);
    GroundNoiseRow noise(ctx, z);
    for (int ix = 0; ix < GRID_SIDE; ++ix) {
      const float x = grid_x(ctx, ix);
      const std::size_t i = grid_index(ix, iz);
      const float h = hs[i];
      // At the grid's border a missing neighbour is replaced by the point itself, so that side
      // adds no slope.
      const float he = ix + 1 < GRID_SIDE ? hs[grid_index(ix + 1, iz)] : h;
      const float hw = ix > 0 ? hs[grid_index(ix - 1, iz)] : h;
      const float hsouth = iz + 1 < GRID_SIDE ? hs[grid_index(ix, iz + 1)] : h;
      const float hn = iz > 0 ? hs[grid_index(ix, iz - 1)] : h;
      const float sx = max_ignore_nan(std::fabs(he - h), std::fabs(h - hw));
      const float sz = max_ignore_nan(std::fabs(hsouth - h), std::fabs(h - hn));
      // The steeper side counts on each axis: differences of 2 and 1.5 give 2.5 * 0.25 = 0.625.
      const float slope = std::sqrt(sz * sz + sx * sx) * 0.25f;
      ground[i] = ground_of(ctx, x, z, h, slope, roads[i], noise);
    }
  }
}

}  // namespace detail

HeightGrid fill_height_grid(const TerrainContext& ctx) {
  HeightGrid grid;
  grid.heights.resize(GRID_POINTS);
  grid.ground.resize(GRID_POINTS);
  // The ground rules need the same nearest road as the height: keep it.
  std::vector<RoadDistance> roads(GRID_POINTS);
  detail::fill_height_rows(ctx, 0, GRID_SIDE, grid.heights, roads);
  detail::fill_ground_rows(ctx, 0, GRID_SIDE, grid.heights, roads, grid.ground);
  return grid;
}

}  // namespace tw::world
