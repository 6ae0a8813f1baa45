/*
 * Turns a town's spec into world-space terrain data, a layout and a list of props.
 * place_town_props shifts the spec's points by the region origin, then adds the wall sides with
 * their gates and towers, the corner towers, the well, the stalls and last a grid of houses, halls
 * and trees. The grid step reads the streets, square and plazas of the terrain and the gates,
 * guards and service points of the layout, so both must be filled before it runs. Its random
 * choices are hashes of the town's name and the grid cell, so they repeat for the same town.
 */
#include <algorithm>
#include <cmath>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"
#include "terrain_detail.hpp"

namespace tw::world {
namespace {

P2 add(P2 p, P2 origin) { return P2{p.x + origin.x, p.z + origin.z}; }

Rect world_rect(const std::pair<P2, P2>& r, P2 origin) { return Rect{add(r.first, origin), add(r.second, origin)}; }

// One side of the wall: the line it runs on and the range it spans along it.
struct WallSide {
  bool along_x;  // north and south sides run along x
  float line;    // z of a north/south side, x of a west/east side
  float first;
  float far;
};

// Walks the side from first to far and leaves a 16 m opening around each gate. On a side from 0 to
// 200 with a gate at 100 this gives a wall 0..92, the gate, towers centred at 88.5 and 111.5, and
// a wall 108..200.
void place_side(const WallSide& side, const std::vector<P2>& gates, std::vector<Landmark>& out) {
  std::vector<float> openings;
  for (const P2& g : gates) {
    const float across = side.along_x ? g.z : g.x;
    // A gate belongs to the side whose line it is within 1 m of, the same tolerance
    // rule_town_inside_walls uses.
    if (std::fabs(across - side.line) < 1.0f) openings.push_back(side.along_x ? g.x : g.z);
  }
  // The loop below starts each wall piece where the last opening ended, so the gates must come in
  // rising order. Plain < would not be a valid order for std::sort once a NaN is among them.
  std::sort(openings.begin(), openings.end(), [](float a, float b) { return tw::total_less(a, b); });

  auto at = [&](float t) { return side.along_x ? P2{t, side.line} : P2{side.line, t}; };
  auto wall = [&](float start, float end) {
    // Drops slivers of half a metre or less. The negated test also drops NaN and the negative
    // lengths that arise when two gates stand closer than 16 m.
    if (!(end - start > 0.5f)) return;
    const float len = end - start;
    const P2 p = at((end + start) * 0.5f);
    const std::array<float, 3> size =
        side.along_x ? std::array<float, 3>{len, 8.0f, 3.0f} : std::array<float, 3>{3.0f, 8.0f, len};
    out.push_back(new_landmark("wall", p.x, p.z, 0.0f, size, true));
  };

  float start = side.first;
  for (const float t : openings) {
    wall(start, t - 8.0f);
    const P2 g = at(t);
    const std::array<float, 3> gate_size =
        side.along_x ? std::array<float, 3>{16.0f, 10.0f, 4.0f} : std::array<float, 3>{4.0f, 10.0f, 16.0f};
    out.push_back(new_landmark("gate", g.x, g.z, 0.0f, gate_size, false));
    const P2 before = at((t - 8.0f) - 3.5f);
    out.push_back(new_landmark("tower", before.x, before.z, 0.0f, {7.0f, 13.0f, 7.0f}, true));
    const P2 after = at((t + 8.0f) + 3.5f);
    out.push_back(new_landmark("tower", after.x, after.z, 0.0f, {7.0f, 13.0f, 7.0f}, true));
    start = t + 8.0f;
  }
  wall(start, side.far);
}

// Some street passes closer than (half width + first) + second; streets whose
// box grown by `box_grow` misses the point are skipped.
bool street_within(const std::vector<RoadLine>& streets, float x, float z, float box_grow, float first, float second) {
  // box_grow must be no smaller than the distance the test accepts, or a street that is close
  // enough is skipped. Stalls pass 20 m against half width + 6 m, which covers half widths up to
  // 14 m.
  for (const RoadLine& s : streets) {
    if (distance_to_polyline(s, x, z, box_grow) < (s.half_width + first) + second) return true;
  }
  return false;
}

void place_stalls(const TownTerrain& t, std::vector<Landmark>& out) {
  const Rect& sq = t.square;
  auto offer = [&](float x, float z) {
    if (street_within(t.streets, x, z, 20.0f, 6.0f, 0.0f)) return;
    out.push_back(new_landmark("stall", x, z, 0.0f, {4.0f, 3.0f, 3.0f}, true));
  };
  int steps = 0;
  // The step cap also ends the loop when x is so large that adding 10 no longer changes it. Steps
  // count offered positions, whether or not a street blocks them.
  for (float x = sq.min.x + 8.0f; x <= sq.max.x - 8.0f && steps < MAX_STALL_STEPS; x += 10.0f, ++steps) {
    offer(x, sq.min.z + 3.0f);
    offer(x, sq.max.z - 3.0f);
  }
  steps = 0;
  // Starts 18 m in, so that the first stall of a west or east row stands 15 m from the north row.
  for (float z = sq.min.z + 18.0f; z <= sq.max.z - 18.0f && steps < MAX_STALL_STEPS; z += 10.0f, ++steps) {
    offer(sq.min.x + 3.0f, z);
    offer(sq.max.x - 3.0f, z);
  }
}

void place_grid(const TownSpec& spec, const TownTerrain& t, const TownLayout& layout,
                const std::vector<Landmark>& file_landmarks, std::vector<Landmark>& out) {
  const std::uint32_t seed = name_seed(spec.name);
  // Grid points stay 14 m inside the wall line. The largest hall reaches 8 m from its centre along
  // an axis and the wall 1.5 m from its line, which leaves at least 4.5 m between them.
  const float xs = (t.walls.min.x + 3.0f) + 11.0f;
  const float zs = (t.walls.min.z + 3.0f) + 11.0f;
  const float xe = (t.walls.max.x - 3.0f) - 11.0f;
  const float ze = (t.walls.max.z - 3.0f) - 11.0f;
  // cols and rows are last indices, not counts: a span of 100 m gives 5, and the loops visit 0 to
  // 5.
  const std::int32_t cols = tw::saturating_cast<std::int32_t>((xe - xs) / 20.0f);
  const std::int32_t rows = tw::saturating_cast<std::int32_t>((ze - zs) / 20.0f);
  if (cols < 0 || rows < 0) return;

  std::vector<P2> keep_out = {layout.shrine, layout.gatekeeper, layout.grocer, layout.smith, layout.warehouse};
  keep_out.insert(keep_out.end(), layout.guards.begin(), layout.guards.end());
  keep_out.insert(keep_out.end(), layout.gates.begin(), layout.gates.end());

  const std::int32_t last_row = std::min(rows, MAX_TOWN_GRID_STEPS);
  const std::int32_t last_col = std::min(cols, MAX_TOWN_GRID_STEPS);
  for (std::int32_t r = 0; r <= last_row; ++r) {
    const float z = static_cast<float>(r) * 20.0f + zs;
    for (std::int32_t c = 0; c <= last_col; ++c) {
      const float x = static_cast<float>(c) * 20.0f + xs;
      // Draw k of a cell is a pure hash, so skipping one draw does not shift the others. Each
      // choice needs its own k; sharing one would tie two choices together.
      auto u = [&](std::uint32_t k) { return unit(lattice_hash(salt_of(seed, k), c, r)); };
      const bool hall = u(1) < 0.12f;
      // With u in 0..1 a hall measures 14..16 m by 11..12 m and a house 9..13 m by 8..11 m; keep
      // decides whether a lies along x or z.
      const float a = hall ? 2.0f * u(2) + 14.0f : 4.0f * u(2) + 9.0f;
      const float b = hall ? u(3) + 11.0f : 3.0f * u(3) + 8.0f;
      const bool keep = u(4) < 0.5f;
      const float sx = keep ? a : b;
      const float sz = keep ? b : a;
      // Half the longer side stands in for a radius below. A 14 by 11 m hall has rr = 7 while its
      // corner lies about 8.9 m out, which the 2 m street margin covers.
      const float rr = tw::max_ignore_nan(a, b) * 0.5f;

      if (street_within(t.streets, x, z, 40.0f, rr, 2.0f)) continue;
      const Rect& sq = t.square;
      if ((sq.min.x - rr) - 3.0f <= x && x <= (sq.max.x + rr) + 3.0f && (sq.min.z - rr) - 3.0f <= z &&
          z <= (sq.max.z + rr) + 3.0f) {
        continue;
      }
      bool skip = false;
      for (const Plaza& p : t.plazas) {
        if (ground_distance(P2{p.centre.x, p.centre.z}, P2{x, z}) < (p.radius + rr) + 2.0f) {
          skip = true;
          break;
        }
      }
      if (skip) continue;
      for (const P2& k : keep_out) {
        if (ground_distance(P2{k.x, k.z}, P2{x, z}) < rr + 8.0f) {
          skip = true;
          break;
        }
      }
      if (skip) continue;
      for (const Landmark& l : file_landmarks) {
        // Two boxes clash when the gap between them is under 3 m on both axes at once, so the real
        // footprint sx by sz is used here instead of rr.
        if (std::fabs(l.pos.x - x) < (l.size[0] * 0.5f + sx * 0.5f) + 3.0f &&
            std::fabs(l.pos.z - z) < (l.size[2] * 0.5f + sz * 0.5f) + 3.0f) {
          skip = true;
          break;
        }
      }
      if (skip) continue;
      // A span of -10 m is -0.5 steps before the cast and can end up as index 0; this test drops
      // such points.
      if (!(xs <= x && x <= xe) || !(zs <= z && z <= ze)) continue;

      // Comes after the clearance tests, so a tree takes the place of a building that would have
      // fitted.
      if (u(5) < 0.125f) {
        const float w = 4.0f + 2.0f * u(6);
        out.push_back(new_landmark("tree", x, z, 0.0f, {w, 8.0f + 4.0f * u(7), w}, false));
      } else if (hall) {
        out.push_back(new_landmark("hall", x, z, 0.0f, {sx, 9.0f, sz}, true));
      } else {
        out.push_back(new_landmark("house", x, z, 0.0f, {sx, 6.0f + 2.0f * u(8), sz}, true));
      }
    }
  }
}

}  // namespace

TownBuild place_town_props(P2 origin, const TownSpec& town, const std::vector<LandmarkSpec>& landmarks) {
  TownBuild build;
  TownTerrain& t = build.terrain;
  for (const RoadSpec& s : town.streets) t.streets.push_back(make_road_line(s.points, origin, s.width, s.round, false));
  for (const auto& p : town.plazas) t.plazas.push_back(Plaza{add(p.first, origin), p.second});
  t.walls = world_rect(town.walls, origin);
  t.square = world_rect(town.square, origin);
  t.height = town.height;

  TownLayout& l = build.layout;
  l.name = town.name;
  for (const P2& g : town.guards) l.guards.push_back(add(g, origin));
  for (const P2& g : town.gates) l.gates.push_back(add(g, origin));
  l.walls = t.walls;
  l.square = t.square;
  l.shrine = add(town.shrine, origin);
  l.gatekeeper = add(town.gatekeeper, origin);
  l.grocer = add(town.grocer, origin);
  l.smith = add(town.smith, origin);
  l.warehouse = add(town.warehouse, origin);

  std::vector<Landmark>& out = build.props;
  const Rect& w = t.walls;
  const WallSide sides[4] = {
      {true, w.min.z, w.min.x, w.max.x},   // north
      {true, w.max.z, w.min.x, w.max.x},   // south
      {false, w.min.x, w.min.z, w.max.z},  // west
      {false, w.max.x, w.min.z, w.max.z},  // east
  };
  for (const WallSide& side : sides) place_side(side, l.gates, out);
  const P2 corners[4] = {{w.min.x, w.min.z}, {w.max.x, w.min.z}, {w.min.x, w.max.z}, {w.max.x, w.max.z}};
  for (const P2& c : corners) out.push_back(new_landmark("tower", c.x, c.z, 0.0f, {8.0f, 14.0f, 8.0f}, true));

  const Rect& sq = t.square;
  out.push_back(new_landmark("well", (sq.max.x - sq.min.x) * 0.5f + sq.min.x, (sq.max.z - sq.min.z) * 0.5f + sq.min.z,
                             0.0f, {3.0f, 2.5f, 3.0f}, true));
  place_stalls(t, out);
  // The file's landmarks only keep the grid clear of them; they are not added to the props here.
  place_grid(town, t, l, landmarks_from_spec(landmarks, origin), out);
  return build;
}

}  // namespace tw::world
