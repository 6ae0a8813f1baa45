/*
 * Places the landmarks that go with roads: waystones along them and beside intersections, and low
 * rocks where a road near the region border has deep water at its side. Positions come from
 * walking a road's polyline by distance and stepping sideways at a right angle to its direction.
 * No random values are used, so the list depends on the terrain context alone.
 */
#include <cmath>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"

namespace tw::world {

std::vector<Landmark> place_waystones(const TerrainContext& ctx) {
  std::vector<Landmark> out;
  const std::optional<float>& every = ctx.spec->waystones_every;
  if (every && *every > 10.0f) {
    const float d = *every;
    for (const RoadLine& line : ctx.roads) {
      const float len = polyline_length(line.points);
      // Starts half an interval in, so a 260 m road with a spacing of 100 gets stones at 50, 150
      // and 250 m. The spacing is above 10 here, so g grows on each pass.
      float g = d * 0.5f;
      for (int placed = 0; g < len && placed < MAX_WAYSTONES_PER_ROAD; ++placed) {
        const PolylinePoint at = point_along_polyline(line.points, g);
        const float k = line.half_width + 2.5f;
        out.push_back(
            new_landmark("waystone", at.pos.x - k * at.dir.z, at.pos.z + k * at.dir.x, 0.0f, {1.0f, 2.6f, 0.6f}, true));
        g += d;
      }
    }
  }
  // The four sides are tried in this order, and the first more than 1.5 m clear of the nearest
  // road's edge is taken. If none is clear, the first side is used, so each intersection still
  // gets its stone.
  static constexpr P2 OFFSETS[4] = {{0.0f, -9.0f}, {9.0f, 0.0f}, {0.0f, 9.0f}, {-9.0f, 0.0f}};
  for (const P2& i : ctx.intersections) {
    P2 chosen{i.x + OFFSETS[0].x, i.z + OFFSETS[0].z};
    for (const P2& o : OFFSETS) {
      const P2 c{i.x + o.x, i.z + o.z};
      const RoadDistance road = nearest_road_distance(ctx, c.x, c.z);
      if (road.distance > road.half_width + 1.5f) {
        chosen = c;
        break;
      }
    }
    out.push_back(new_landmark("waystone", chosen.x, chosen.z, 0.0f, {1.2f, 3.2f, 0.8f}, true));
  }
  return out;
}

namespace {

// Also true for a point outside the region, where one of the four distances is negative.
bool near_region_border(const TerrainContext& ctx, P2 p) {
  const float ox = p.x - ctx.origin.x;
  const float oz = p.z - ctx.origin.z;
  float m = tw::min_ignore_nan(ox, oz);
  m = tw::min_ignore_nan(m, 1024.0f - ox);
  m = tw::min_ignore_nan(m, 1024.0f - oz);
  return m < 1.0f;
}

}  // namespace

std::vector<Landmark> place_road_rocks(const TerrainContext& ctx) {
  std::vector<Landmark> out;
  const float deep = ctx.water_level - FORD_DEPTH_M;
  for (const RoadLine& line : ctx.roads) {
    const float len = polyline_length(line.points);
    // Rocks stay within the first 68 m from a border end. On a short road with both ends on the
    // border, the two walks cover the same stretch from opposite ends.
    const float m = tw::min_ignore_nan(len, 68.0f);
    if (m < 2.0f) continue;
    const bool ends[2] = {near_region_border(ctx, point_along_polyline(line.points, 0.0f).pos),
                          near_region_border(ctx, point_along_polyline(line.points, len).pos)};
    for (int e = 0; e < 2; ++e) {
      if (!ends[e]) continue;
      // m is at most 68, so this runs at most 17 times.
      for (float w = 2.0f; w <= m; w += 4.0f) {
        const PolylinePoint at = point_along_polyline(line.points, e == 0 ? w : len - w);
        const float dx = at.dir.x;
        const float dz = at.dir.z;
        // The depth is probed 14 m beyond the road edge, but the rock stands just 1.2 m beyond it.
        // Each side is tested by itself, so a road may get rocks on one side, both or neither.
        const float k = line.half_width + 14.0f;
        const float near = line.half_width + 1.2f;
        if (terrain_height(ctx, at.pos.x + k * dz, at.pos.z + k * -dx) < deep) {
          out.push_back(new_landmark("rock", at.pos.x + near * dz, at.pos.z + near * -dx, 0.37f * w - 1.0f,
                                     {0.9f, 0.5f, 0.9f}, false));
        }
        if (terrain_height(ctx, at.pos.x + k * -dz, at.pos.z + k * dx) < deep) {
          out.push_back(new_landmark("rock", at.pos.x + near * -dz, at.pos.z + near * dx, 0.37f * w + 1.0f,
                                     {0.9f, 0.5f, 0.9f}, false));
        }
      }
    }
  }
  return out;
}

}  // namespace tw::world
