#include <algorithm>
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
  ctx.road_runs.reserve(ctx.roads.size());
  for (const RoadLine& line : ctx.roads) ctx.road_runs.push_back(road_run_boxes(line));
  ctx.town = std::move(town);
  ctx.spec = &spec;
  ctx.border_points = &border_points;
  ctx.water_level = water_level;
  ctx.name_seed = name_seed(spec.name);
  return ctx;
}

namespace {

// Segments per run: a rounded corner is eight segments.
constexpr std::size_t RUN_SEGMENTS = 8;

// The search radius of the roads around a point.
constexpr float ROAD_RADIUS = 160.0f;

// distance_to_polyline(line, x, z, ROAD_RADIUS), passing over the runs whose
// box lies farther than the line's best so far or than `beat`, the best
// distance of the other lines (a line no closer than that is not taken).
//
// Why passing over is exact: the computed squared distance of a segment can
// undercut the true one only by rounding, a few units in the last place of the
// coordinates; the margin is 1 m plus 1e-4 of the largest coordinate a point
// reaching the segments can have, far above that. A run is passed over only
// when its box, shrunk by the margin, is farther than the bound, so every
// segment in it computes a squared distance above the bound and the minimum
// does not change.
// How far (x, z) lies outside the box along the farther axis; 0 inside, and 0
// for a NaN coordinate, so that such a point is tested against every segment.
float run_gap(const Rect& box, float x, float z) {
  const float gx = max_ignore_nan(max_ignore_nan(box.min.x - x, x - box.max.x), 0.0f);
  const float gz = max_ignore_nan(max_ignore_nan(box.min.z - z, z - box.max.z), 0.0f);
  return max_ignore_nan(gx, gz);
}

float culled_distance(const RoadLine& line, const RoadRunBoxes& runs, float x, float z, float beat) {
  if (line.min_x - ROAD_RADIUS > x || x > line.max_x + ROAD_RADIUS || line.min_z - ROAD_RADIUS > z ||
      z > line.max_z + ROAD_RADIUS) {
    return FAR_DISTANCE;
  }
  const std::vector<P2>& pts = line.points;
  if (pts.size() < 2) return distance_to_polyline(line, x, z, ROAD_RADIUS);
  const std::vector<RoadRunBoxes::Run>& list = runs.runs;
  // The minimum does not depend on the order the segments are taken in, so
  // the nearest run goes first: its distance then rules out most others.
  std::size_t nearest = 0;
  float nearest_gap = FAR_DISTANCE;
  for (std::size_t r = 0; r < list.size(); ++r) {
    const float gap = run_gap(list[r].box, x, z);
    if (gap < nearest_gap) {
      nearest_gap = gap;
      nearest = r;
    }
  }
  const float beat_sq = beat * beat;
  float best = FAR_DISTANCE;
  // True when everything inside the box, grown by the margin, is farther than
  // the bound.
  auto beyond = [&](const Rect& box) {
    const float gap = run_gap(box, x, z) - runs.margin;
    if (!(gap > 0.0f)) return false;
    const float gap_sq = gap * gap;
    return gap_sq > best || gap_sq > beat_sq;
  };
  auto take_run = [&](const RoadRunBoxes::Run& run) {
    for (std::size_t i = run.first + 1; i <= run.last; ++i) {
      const P2 a = pts[i - 1];
      const P2 b = pts[i];
      const Rect box{{std::min(a.x, b.x), std::min(a.z, b.z)}, {std::max(a.x, b.x), std::max(a.z, b.z)}};
      if (beyond(box)) continue;
      best = tw::min_ignore_nan(best, segment_distance_sq(a, b, x, z));
    }
  };
  take_run(list[nearest]);
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (r != nearest && !beyond(list[r].box)) take_run(list[r]);
  }
  return std::sqrt(best);
}

}  // namespace

RoadRunBoxes road_run_boxes(const RoadLine& line) {
  RoadRunBoxes out;
  const std::vector<P2>& pts = line.points;
  if (pts.size() < 2) return out;
  float largest = 0.0f;
  bool finite = true;
  for (const P2& p : pts) {
    finite = finite && std::isfinite(p.x) && std::isfinite(p.z);
    largest = max_ignore_nan(largest, max_ignore_nan(std::fabs(p.x), std::fabs(p.z)));
  }
  if (!finite) return out;
  for (std::size_t first = 0; first + 1 < pts.size(); first += RUN_SEGMENTS) {
    const std::size_t last = std::min(pts.size() - 1, first + RUN_SEGMENTS);
    RoadRunBoxes::Run run;
    run.first = first;
    run.last = last;
    run.box = Rect{pts[first], pts[first]};
    for (std::size_t i = first + 1; i <= last; ++i) {
      run.box.min.x = std::min(run.box.min.x, pts[i].x);
      run.box.min.z = std::min(run.box.min.z, pts[i].z);
      run.box.max.x = std::max(run.box.max.x, pts[i].x);
      run.box.max.z = std::max(run.box.max.z, pts[i].z);
    }
    out.runs.push_back(run);
  }
  out.margin = 1.0f + 1e-4f * (largest + ROAD_RADIUS);
  out.usable = std::isfinite(out.margin);
  return out;
}

RoadDistance nearest_road_distance(const TerrainContext& ctx, float x, float z) {
  RoadDistance best;
  const bool culled = ctx.road_runs.size() == ctx.roads.size();
  for (std::size_t k = 0; k < ctx.roads.size(); ++k) {
    const RoadLine& line = ctx.roads[k];
    const float d = culled && ctx.road_runs[k].usable ? culled_distance(line, ctx.road_runs[k], x, z, best.distance)
                                                      : distance_to_polyline(line, x, z, ROAD_RADIUS);
    if (d < best.distance) {
      best.distance = d;
      best.half_width = line.half_width;
    }
  }
  return best;
}

namespace detail {

float distance_outside_walls(const TownTerrain& town, float x, float z) {
  const float vx = max_ignore_nan(max_ignore_nan(town.walls.min.x - x, x - town.walls.max.x), 0.0f);
  const float vz = max_ignore_nan(max_ignore_nan(town.walls.min.z - z, z - town.walls.max.z), 0.0f);
  return ground_length(vx, vz);
}

namespace {

// Flat at the town height inside the walls and 10 m beyond, blended into the
// surrounding land over the next 80 m.
float town_plateau(float h, const TownTerrain& town, float dr) {
  return (h - town.height) * smoothstep((dr + -10.0f) / 80.0f) + town.height;
}

float pass_height(const TerrainContext& ctx, const PassSpec& pass, float d, const HeightNoise& n) {
  const TerrainSpec& t = ctx.spec->terrain;
  float mountain = n.fbm * pass.relief + pass.height;
  mountain = n.ridged * t.ridges + mountain;
  const float floor_h = n.low * 2.5f + pass.road_height;
  const float wall = max_ignore_nan(d - pass.corridor, 0.0f) * pass.wall_slope + floor_h;
  float h = min_ignore_nan(mountain, wall);
  h = max_ignore_nan(h, ctx.water_level + 1.5f);
  return h;
}

float fen_height(const TerrainContext& ctx, const FenSpec& fen, float x, float z, float d, const HeightNoise& n) {
  const TerrainSpec& t = ctx.spec->terrain;
  const float w_level = ctx.water_level;
  float w = d - fen.causeway;
  for (const P2& i : ctx.intersections) {
    w = min_ignore_nan(w, ground_distance(P2{x, z}, P2{i.x, i.z}) - fen.island);
  }
  for (const SpotSpec& s : ctx.spec->spots) {
    const float cx = s.center.x + ctx.origin.x;
    const float cz = s.center.z + ctx.origin.z;
    w = min_ignore_nan(w, ground_distance(P2{cx, cz}, P2{x, z}) - fen.island);
  }
  float dr = 0.0f;
  if (ctx.town) {
    dr = distance_outside_walls(*ctx.town, x, z);
    w = min_ignore_nan(w, dr - fen.island);
  }
  float land = n.low * t.hills + t.base;
  if (ctx.town) land = town_plateau(land, *ctx.town, dr);
  land = max_ignore_nan(land, w_level + 1.5f);
  return ((w_level - fen.depth) - land) * smoothstep(w / 10.0f) + land;
}

float normal_height(const TerrainContext& ctx, float x, float z, float d, float hw, const HeightNoise& n) {
  const TerrainSpec& t = ctx.spec->terrain;
  float rough = n.fbm * t.hills + t.base;
  rough = n.ridged * t.ridges + rough;
  const float smooth = n.low * t.hills + t.base;
  float e = smoothstep((d - hw) / ((16.0f + hw) - hw));
  for (const P2& i : ctx.intersections) {
    e = min_ignore_nan(e, smoothstep((ground_distance(P2{x, z}, P2{i.x, i.z}) + -16.0f) / 18.0f));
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

HeightNoise height_noise(const TerrainContext& ctx, float x, float z) {
  const TerrainSpec& t = ctx.spec->terrain;
  HeightNoise n;
  if (t.pass) {
    n.fbm = value_fbm(t.seed, x, z, 170.0f, 4);
    n.ridged = ridged_fbm(t.seed, x, z, 260.0f, 3);
    n.low = value_noise(t.seed ^ 0xA5A5u, x, z, 600.0f);
  } else if (t.fen) {
    n.low = value_fbm_base(t.seed, x, z, t.hill_scale, 4);
  } else {
    n.fbm = value_fbm(t.seed, x, z, t.hill_scale, 4);
    n.ridged = ridged_fbm(t.seed, x, z, t.hill_scale * 1.7f, 3);
    n.low = value_fbm_base(t.seed, x, z, t.hill_scale, 4);
  }
  return n;
}

HeightNoiseRow::HeightNoiseRow(const TerrainContext& ctx, float z)
    : mode_(ctx.spec->terrain.pass  ? Mode::Pass
            : ctx.spec->terrain.fen ? Mode::Fen
                                    : Mode::Normal),
      fbm_(ctx.spec->terrain.seed, z, mode_ == Mode::Pass ? 170.0f : ctx.spec->terrain.hill_scale),
      ridged_(ctx.spec->terrain.seed + 31u, z, mode_ == Mode::Pass ? 260.0f : ctx.spec->terrain.hill_scale * 1.7f),
      low_(mode_ == Mode::Pass ? ctx.spec->terrain.seed ^ 0xA5A5u : ctx.spec->terrain.seed, z,
           mode_ == Mode::Pass ? 600.0f : ctx.spec->terrain.hill_scale),
      base_weight_(fbm_base_weight(4)) {}

HeightNoise HeightNoiseRow::at(float x) {
  HeightNoise n;
  switch (mode_) {
    case Mode::Pass:
      n.fbm = fbm_.fbm(x);
      n.ridged = ridged_.ridged(x);
      n.low = low_.at(x);
      break;
    case Mode::Fen: n.low = low_.at(x) / base_weight_; break;
    case Mode::Normal: {
      // The smooth land is the first octave of the rough one, scaled.
      float first = 0.0f;
      n.fbm = fbm_.fbm(x, &first);
      n.ridged = ridged_.ridged(x);
      n.low = first / base_weight_;
      break;
    }
  }
  return n;
}

float height_with_noise(const TerrainContext& ctx, float x, float z, RoadDistance road, const HeightNoise& n) {
  const TerrainSpec& t = ctx.spec->terrain;
  float h;
  if (t.pass) {
    h = pass_height(ctx, *t.pass, road.distance, n);
  } else if (t.fen) {
    h = fen_height(ctx, *t.fen, x, z, road.distance, n);
  } else {
    h = normal_height(ctx, x, z, road.distance, road.half_width, n);
  }
  return border_river(ctx, h, x, z);
}

float height_with_road(const TerrainContext& ctx, float x, float z, RoadDistance road) {
  return height_with_noise(ctx, x, z, road, height_noise(ctx, x, z));
}

}  // namespace detail

float terrain_height(const TerrainContext& ctx, float x, float z) {
  return detail::height_with_road(ctx, x, z, nearest_road_distance(ctx, x, z));
}

}  // namespace tw::world
