/*
 * Scatters trees and loose rocks over a region. Each choice is hashed from a seed made of the
 * region name and from the candidate's own index, so a rebuild gives the same props and a rejected
 * candidate does not shift the others. Trees start from a jittered grid around each forest centre,
 * rocks from a limited number of attempts across the region. Both are filtered by clear_ground,
 * except that rocks in a region with a pass are held to the strip beside its roads.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"
#include "tw/common/numbers.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"
#include "terrain_detail.hpp"

namespace tw::world {
namespace {

// The shared placement tests of trees and rocks: dry enough, not too steep
// (2 m steps), clear of the road by `road_margin`, at least 20 m from every
// intersection and 16 m from every spot centre.
bool clear_ground(const TerrainContext& ctx, float x, float z, float road_margin) {
  const float h = terrain_height(ctx, x, z);
  if (h < ctx.water_level + 0.8f) return false;
  // Looks towards +x and +z only; with 2 m steps the limit of 1.2 m means a rise of 0.6 per metre.
  const float step = tw::max_ignore_nan(std::fabs(terrain_height(ctx, x + 2.0f, z) - h),
                                        std::fabs(terrain_height(ctx, x, z + 2.0f) - h));
  if (step > 1.2f) return false;
  const RoadDistance road = nearest_road_distance(ctx, x, z);
  if (road.distance <= road.half_width + road_margin) return false;
  for (const P2& i : ctx.intersections) {
    if (ground_distance(P2{i.x, i.z}, P2{x, z}) < 20.0f) return false;
  }
  for (const SpotSpec& s : ctx.spec->spots) {
    if (ground_distance(P2{s.center.x + ctx.origin.x, s.center.z + ctx.origin.z}, P2{x, z}) < 16.0f) return false;
  }
  return true;
}

}  // namespace

std::vector<Landmark> place_forest_trees(const TerrainContext& ctx) {
  std::vector<Landmark> out;
  const std::vector<ForestSpec>& forests = ctx.spec->forests;
  for (std::size_t k = 0; k < forests.size(); ++k) {
    const ForestSpec& f = forests[k];
    // The forest's place in the list is part of the seed, so reordering the forests or renaming
    // the region moves the trees.
    const std::uint32_t seed = name_seed(ctx.spec->name + "#forest" + std::to_string(k));
    // Gives the grid spacing for a density counted per 10000 square metres: 100 trees give 10 m.
    // Densities below 1 are raised to 1, which caps the spacing at 100 m and avoids dividing by
    // zero.
    const float g = std::sqrt(10000.0f / tw::max_ignore_nan(f.density, 1.0f));
    std::int32_t n = tw::saturating_cast<std::int32_t>(std::ceil(f.radius / g));
    if (n < 0) continue;
    n = std::min(n, MAX_FOREST_HALF_SPAN);
    const float cx = f.center.x + ctx.origin.x;
    const float cz = f.center.z + ctx.origin.z;
    for (std::int32_t j = -n; j <= n; ++j) {
      for (std::int32_t i = -n; i <= n; ++i) {
        // Each salt gives a separate value for the same grid cell: 0 and 1 shift the position, 2
        // sets the width, 3 the yaw and 4 the height. Reusing one would tie two properties
        // together.
        auto u = [&](std::uint32_t s) { return unit(lattice_hash(salt_of(seed, s), i, j)); };
        const float x = (u(0) + static_cast<float>(i)) * g + cx;
        const float z = (u(1) + static_cast<float>(j)) * g + cz;
        // The grid is a square around the centre, so candidates outside the forest are dropped
        // here, before the terrain tests.
        if (!in_forest(ctx, x, z)) continue;
        if (!clear_ground(ctx, x, z, 4.0f)) continue;
        const float w = 3.0f + 3.0f * u(2);
        out.push_back(new_landmark("tree", x, z, TWO_PI_F * u(3), {w, 7.0f + 7.0f * u(4), w}, false));
      }
    }
  }
  return out;
}

std::vector<Landmark> scatter_rocks(const TerrainContext& ctx) {
  std::vector<Landmark> out;
  const RegionSpec& spec = *ctx.spec;
  const std::uint32_t seed = name_seed(spec.name + "#rocks");
  // Four attempts per rock, counted in 32-bit signed arithmetic (wrapping).
  std::int32_t attempts = static_cast<std::int32_t>(spec.rocks * 4u);
  // Covers a count of zero and also one so large that four times it wraps to a negative number.
  if (attempts <= 0) return out;
  attempts = std::min(attempts, MAX_ROCK_ATTEMPTS);
  const std::optional<PassSpec>& pass = spec.terrain.pass;
  std::uint32_t placed = 0;
  for (std::int32_t j = 0; j < attempts && placed < spec.rocks; ++j) {
    auto u = [&](std::uint32_t s) { return unit(lattice_hash(salt_of(seed, s), j, 0)); };
    // 884 is 1024 - 2 * 70, so rocks keep 70 m away from each side of the region.
    const float x = (ctx.origin.x + 70.0f) + 884.0f * u(0);
    const float z = (ctx.origin.z + 70.0f) + 884.0f * u(1);
    if (pass) {
      if (ctx.roads.empty()) continue;
      const RoadDistance road = nearest_road_distance(ctx, x, z);
      // Keeps rocks off the road but inside the pass: with a half width of 3 and a corridor of 12,
      // distances between 5 and 11 are accepted.
      if (!(road.distance > road.half_width + 2.0f && road.distance < pass->corridor - 1.0f)) continue;
    } else {
      if (!clear_ground(ctx, x, z, 3.0f)) continue;
      if (ctx.town) {
        const Rect& w = ctx.town->walls;
        if (w.min.x <= x && x <= w.max.x && w.min.z <= z && z <= w.max.z) continue;
      }
    }
    const float n = 2.0f * u(2) + 1.0f;
    out.push_back(new_landmark("rock", x, z, TWO_PI_F * u(3), {1.3f * n, n, n}, false));
    ++placed;
  }
  return out;
}

}  // namespace tw::world
