#include <cmath>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"
#include "terrain_detail.hpp"

namespace tw::world {

using tw::max_ignore_nan;
using tw::min_ignore_nan;

TerrainContext terrain_context(const RegionSpec& spec, float water_level, std::vector<RoadLine> roads,
                               std::optional<TownTerrain> town, const std::vector<P2>& border_points) {
  TerrainContext ctx;
  ctx.origin = detail::spec_origin(spec);
  for (const IntersectionSpec& is : spec.intersections) {
    ctx.intersections.push_back(P2{is.pos.x + ctx.origin.x, is.pos.z + ctx.origin.z});
  }
  ctx.roads = std::move(roads);
  ctx.town = std::move(town);
  ctx.spec = &spec;
  ctx.border_points = &border_points;
  ctx.water_level = water_level;
  ctx.name_seed = name_seed(spec.name);
  return ctx;
}

RoadDistance nearest_road_distance(const TerrainContext& ctx, float x, float z) {
  RoadDistance best;
  for (const RoadLine& line : ctx.roads) {
    const float d = distance_to_polyline(line, x, z, 160.0f);
    if (d < best.distance) {
      best.distance = d;
      best.half_width = line.half_width;
    }
  }
  return best;
}

namespace detail {

float plain_distance(float ax, float az, float bx, float bz) {
  const float dx = ax - bx;
  const float dz = az - bz;
  return std::sqrt(dx * dx + dz * dz);
}

float distance_outside_walls(const TownTerrain& town, float x, float z) {
  const float vx = max_ignore_nan(max_ignore_nan(town.walls.min.x - x, x - town.walls.max.x), 0.0f);
  const float vz = max_ignore_nan(max_ignore_nan(town.walls.min.z - z, z - town.walls.max.z), 0.0f);
  return std::sqrt(vx * vx + vz * vz);
}

namespace {

// Flat at the town height inside the walls and 10 m beyond, blended into the
// surrounding land over the next 80 m.
float town_plateau(float h, const TownTerrain& town, float dr) {
  return (h - town.height) * smoothstep((dr + -10.0f) / 80.0f) + town.height;
}

float pass_height(const TerrainContext& ctx, const PassSpec& pass, float x, float z, float d) {
  const TerrainSpec& t = ctx.spec->terrain;
  const std::uint32_t seed = t.seed;
  float mountain = value_fbm(seed, x, z, 170.0f, 4) * pass.relief + pass.height;
  mountain = ridged_fbm(seed, x, z, 260.0f, 3) * t.ridges + mountain;
  const float floor_h = value_noise(seed ^ 0xA5A5u, x, z, 600.0f) * 2.5f + pass.road_height;
  const float wall = max_ignore_nan(d - pass.corridor, 0.0f) * pass.wall_slope + floor_h;
  float h = min_ignore_nan(mountain, wall);
  h = max_ignore_nan(h, ctx.water_level + 1.5f);
  return h;
}

float fen_height(const TerrainContext& ctx, const FenSpec& fen, float x, float z, float d) {
  const TerrainSpec& t = ctx.spec->terrain;
  const float w_level = ctx.water_level;
  float w = d - fen.causeway;
  for (const P2& i : ctx.intersections) {
    w = min_ignore_nan(w, plain_distance(x, z, i.x, i.z) - fen.island);
  }
  for (const SpotSpec& s : ctx.spec->spots) {
    const float cx = s.center.x + ctx.origin.x;
    const float cz = s.center.z + ctx.origin.z;
    w = min_ignore_nan(w, plain_distance(cx, cz, x, z) - fen.island);
  }
  float dr = 0.0f;
  if (ctx.town) {
    dr = distance_outside_walls(*ctx.town, x, z);
    w = min_ignore_nan(w, dr - fen.island);
  }
  float land = value_fbm_base(t.seed, x, z, t.hill_scale, 4) * t.hills + t.base;
  if (ctx.town) land = town_plateau(land, *ctx.town, dr);
  land = max_ignore_nan(land, w_level + 1.5f);
  return ((w_level - fen.depth) - land) * smoothstep(w / 10.0f) + land;
}

float normal_height(const TerrainContext& ctx, float x, float z, float d, float hw) {
  const TerrainSpec& t = ctx.spec->terrain;
  float rough = value_fbm(t.seed, x, z, t.hill_scale, 4) * t.hills + t.base;
  rough = ridged_fbm(t.seed, x, z, t.hill_scale * 1.7f, 3) * t.ridges + rough;
  const float smooth = value_fbm_base(t.seed, x, z, t.hill_scale, 4) * t.hills + t.base;
  float e = smoothstep((d - hw) / ((16.0f + hw) - hw));
  for (const P2& i : ctx.intersections) {
    e = min_ignore_nan(e, smoothstep((plain_distance(x, z, i.x, i.z) + -16.0f) / 18.0f));
  }
  float h = (rough - smooth) * e + smooth;
  if (ctx.town) h = town_plateau(h, *ctx.town, distance_outside_walls(*ctx.town, x, z));
  h = max_ignore_nan(h, ctx.water_level + 1.5f);
  return h;
}

// The river along every region edge: its bed within 12 m of the edge, the
// untouched land from 60 m on, and fords near the road border points.
float border_river(const TerrainContext& ctx, float h, float x, float z) {
  const float w_level = ctx.water_level;
  const float bed = w_level + -0.4f;
  const float span = (w_level + -3.0f) - bed;
  float m = FAR_DISTANCE;
  float big_m = 1.0f;
  const float ox = ctx.origin.x;
  const float oz = ctx.origin.z;
  struct Edge {
    float distance;
    bool x_edge;
    float line;
  };
  const Edge edges[4] = {
      {x - ox, true, ox},
      {(ox + 1024.0f) - x, true, ox + 1024.0f},
      {z - oz, false, oz},
      {(oz + 1024.0f) - z, false, oz + 1024.0f},
  };
  const std::vector<P2>& border = *ctx.border_points;
  for (const Edge& edge : edges) {
    if (!(edge.distance < 60.0f)) continue;
    float target;
    if (!border.empty()) {
      float f = FAR_DISTANCE;
      for (const P2& p : border) {
        if (edge.x_edge) {
          if (std::fabs(p.x - edge.line) < 0.5f) f = min_ignore_nan(f, std::fabs(z - p.z));
        } else {
          if (std::fabs(p.z - edge.line) < 0.5f) f = min_ignore_nan(f, std::fabs(x - p.x));
        }
      }
      target = smoothstep((f + -8.0f) / 12.0f) * span + bed;
    } else {
      target = min_ignore_nan(bed + span, FAR_DISTANCE);
    }
    const float e = tw::clamp_keep_nan((edge.distance + -12.0f) / 48.0f, 0.0f, 1.0f);
    const float q = 1.0f - e;
    big_m *= 1.0f - q * q;
    m = min_ignore_nan(m, target);
  }
  if (m == FAR_DISTANCE) return h;
  return (h - m) * big_m + m;
}

}  // namespace

float height_with_road(const TerrainContext& ctx, float x, float z, RoadDistance road) {
  const TerrainSpec& t = ctx.spec->terrain;
  float h;
  if (t.pass) {
    h = pass_height(ctx, *t.pass, x, z, road.distance);
  } else if (t.fen) {
    h = fen_height(ctx, *t.fen, x, z, road.distance);
  } else {
    h = normal_height(ctx, x, z, road.distance, road.half_width);
  }
  return border_river(ctx, h, x, z);
}

}  // namespace detail

float terrain_height(const TerrainContext& ctx, float x, float z) {
  return detail::height_with_road(ctx, x, z, nearest_road_distance(ctx, x, z));
}

}  // namespace tw::world
