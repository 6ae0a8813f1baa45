#include <cmath>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"
#include "terrain_detail.hpp"

namespace tw::world {

using tw::max_ignore_nan;

bool in_forest(const TerrainContext& ctx, float x, float z) {
  const std::vector<ForestSpec>& forests = ctx.spec->forests;
  for (std::size_t k = 0; k < forests.size(); ++k) {
    const ForestSpec& f = forests[k];
    const float cx = f.center.x + ctx.origin.x;
    const float cz = f.center.z + ctx.origin.z;
    const std::uint32_t seed = ctx.name_seed + static_cast<std::uint32_t>(k);
    const float r = (value_noise(seed, x, z, 40.0f) * 0.15f + 0.85f) * f.radius;
    const float dx = cx - x;
    const float dz = cz - z;
    if (r * r >= dz * dz + dx * dx) return true;
  }
  return false;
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
    const bool in_box = street.min_x - hw <= x && x <= street.max_x + hw && street.min_z - hw <= z &&
                        z <= street.max_z + hw;
    if (in_box && distance_to_polyline(street, x, z, hw) <= hw) return true;
  }
  for (const Plaza& p : town.plazas) {
    const float dx = x - p.centre.x;
    const float dz = z - p.centre.z;
    if (p.radius * p.radius >= dx * dx + dz * dz) return true;
  }
  return false;
}

Ground ground_of(const TerrainContext& ctx, float x, float z, float h, float slope, RoadDistance road) {
  const float w = ctx.water_level;
  const RegionSpec& spec = *ctx.spec;
  const TerrainSpec& t = spec.terrain;
  if (h < w - FORD_DEPTH_M) return Ground::Water;
  if (h < w + 0.35f) return Ground::Sand;
  if (ctx.town && paved(*ctx.town, x, z)) return Ground::Paved;
  if (road.distance <= road.half_width) return Ground::Road;
  if (slope > MAX_SLOPE) return Ground::Rock;
  if (t.pass) return road.distance <= t.pass->corridor + 1.0f ? Ground::Dirt : Ground::Rock;
  for (const SpotSpec& s : spec.spots) {
    const float cx = s.center.x + ctx.origin.x;
    const float cz = s.center.z + ctx.origin.z;
    if (detail::plain_distance(cx, cz, x, z) <= 19.0f) return Ground::Dirt;
  }
  if (in_forest(ctx, x, z)) return Ground::Forest;
  if (slope > 0.7f) return Ground::Rock;
  if (!(t.dirt > 0.0f) && !(t.rocky > 0.0f)) return Ground::Grass;
  const float n = value_fbm(t.seed ^ 0x77E1u, x, z, 90.0f, 3) * 0.5f + 0.5f;
  if (t.dirt > n) return Ground::Dirt;
  if (n > 1.0f - t.rocky) return Ground::Rock;
  return Ground::Grass;
}

}  // namespace

HeightGrid fill_height_grid(const TerrainContext& ctx) {
  HeightGrid grid;
  grid.heights.resize(GRID_POINTS);
  grid.ground.resize(GRID_POINTS);
  // The ground rules need the same nearest road as the height: keep it.
  std::vector<RoadDistance> roads(GRID_POINTS);
  for (int iz = 0; iz < GRID_SIDE; ++iz) {
    const float z = ctx.origin.z + static_cast<float>(iz) * GRID_SPACING_M;
    for (int ix = 0; ix < GRID_SIDE; ++ix) {
      const float x = ctx.origin.x + static_cast<float>(ix) * GRID_SPACING_M;
      const std::size_t i = grid_index(ix, iz);
      roads[i] = nearest_road_distance(ctx, x, z);
      grid.heights[i] = detail::height_with_road(ctx, x, z, roads[i]);
    }
  }
  const std::vector<float>& hs = grid.heights;
  for (int iz = 0; iz < GRID_SIDE; ++iz) {
    const float z = ctx.origin.z + static_cast<float>(iz) * GRID_SPACING_M;
    for (int ix = 0; ix < GRID_SIDE; ++ix) {
      const float x = ctx.origin.x + static_cast<float>(ix) * GRID_SPACING_M;
      const std::size_t i = grid_index(ix, iz);
      const float h = hs[i];
      const float he = ix + 1 < GRID_SIDE ? hs[grid_index(ix + 1, iz)] : h;
      const float hw = ix > 0 ? hs[grid_index(ix - 1, iz)] : h;
      const float hsouth = iz + 1 < GRID_SIDE ? hs[grid_index(ix, iz + 1)] : h;
      const float hn = iz > 0 ? hs[grid_index(ix, iz - 1)] : h;
      const float sx = max_ignore_nan(std::fabs(he - h), std::fabs(h - hw));
      const float sz = max_ignore_nan(std::fabs(hsouth - h), std::fabs(h - hn));
      const float slope = std::sqrt(sz * sz + sx * sx) * 0.25f;
      grid.ground[i] = ground_of(ctx, x, z, h, slope, roads[i]);
    }
  }
  return grid;
}

}  // namespace tw::world
