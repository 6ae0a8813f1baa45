/*
 * Decides whether a straight line between two eyes is blocked, by landmark boxes in sight_blocked
 * and by the ground in terrain_sight_blocked; neither calls the other. For the boxes,
 * build_sight_index first files each blocking landmark under the 32 m cells it may touch. A query
 * clips the line to each region, walks the cells it crosses and tests the boxes found there
 * exactly. The ground test samples heights along the line instead. Both treat non-finite input as
 * blocked.
 */
#include "tw/world/sight.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tw/common/float_order.hpp"
#include "tw/common/numbers.hpp"
#include "tw/common/saturate.hpp"

namespace tw::world {

namespace {

constexpr float INV_CELL = 0.03125f;
// A box's terrain walk never takes more grid crossings than this, whatever
// sizes a world file gives its landmarks.
constexpr std::size_t MAX_BOX_CROSSINGS = 1u << 16;

// Takes a region-local offset; values below 0 go to cell 0 and those past the border to cell 32.
// An offset of exactly 1024 gives 32, which is why there are 33 cells a side and not 32.
std::uint32_t cell_bound(float v) {
  std::uint32_t c = saturating_cast<std::uint32_t>(std::floor(v * INV_CELL));
  return c > 32 ? 32 : c;
}

std::int64_t floor_cell(float v) { return saturating_cast<std::int64_t>(std::floor(v)); }

}  // namespace

// Brings the yaw into -pi..pi, then folds it into -pi/2..pi/2, where the short series below are
// accurate. The fold keeps the sine and flips the cosine: a yaw of 3 becomes f = 0.1416 with s =
// -1.
void yaw_axis(float yaw, float& cos_out, float& sin_out) {
  const float d = yaw - std::floor((yaw + PI_F) / TWO_PI_F) * TWO_PI_F;
  float f;
  float s;
  if (d > HALF_PI_F) {
    f = PI_F - d;
    s = -1.0f;
  } else if (d < -HALF_PI_F) {
    f = -PI_F - d;
    s = -1.0f;
  } else {
    f = d;
    s = 1.0f;
  }
  const float g = f * f;
  // Taylor series in nested form, with g = f * f: the cosine runs to the twelfth power of f and
  // the sine to the eleventh.
  cos_out =
      s * (1.0f - (g * 0.5f) *
                      (1.0f + (g / -12.0f) * (1.0f + (g / -30.0f) * (1.0f + (g / -56.0f) * (1.0f - (1.0f - g / 132.0f) *
                                                                                                       (g / 90.0f))))));
  sin_out =
      f *
      (1.0f - (g / 6.0f) * (1.0f + (g / -20.0f) * (1.0f + (g / -42.0f) * (1.0f + (g / -72.0f) * (1.0f - g / 110.0f)))));
}

// A blocker's number is its place in index.blockers, and the cells store these numbers. The index
// copies what it needs from the landmarks, so it must be built again when they change.
SightIndex build_sight_index(const Region& region) {
  SightIndex index;
  index.cells.assign(SIGHT_CELL_COUNT, {});
  const P2 o = region_origin(region.id);
  for (const Landmark& lm : region.landmarks) {
    if (!lm.blocks) continue;
    SightBlocker b;
    b.centre = lm.pos;
    yaw_axis(lm.yaw, b.cos, b.sin);
    b.half_x = lm.size[0] * 0.5f;
    b.half_z = lm.size[2] * 0.5f;
    b.height = lm.size[1];
    const auto number = static_cast<std::uint32_t>(index.blockers.size());
    index.blockers.push_back(b);
    // Half the diagonal, a radius that holds the box at any yaw: a 6 by 8 m box gives 5 m.
    const float w = std::sqrt(b.half_z * b.half_z + b.half_x * b.half_x);
    // sight_blocked widens the region's bounds by the largest radius, so that boxes reaching over
    // the border are still found.
    index.max_extent = max_ignore_nan(index.max_extent, w);
    const std::uint32_t z0 = cell_bound((b.centre.z - o.z) - w);
    const std::uint32_t z1 = cell_bound((b.centre.z - o.z) + w);
    const std::uint32_t x0 = cell_bound((b.centre.x - o.x) - w);
    const std::uint32_t x1 = cell_bound((b.centre.x - o.x) + w);
    // Entering the box in each cell of its bounding square means a lookup needs just the cell of
    // the point. The same number therefore stands in several cells, and cell_blockers removes the
    // repeats.
    for (std::uint32_t z = z0; z <= z1; ++z) {
      for (std::uint32_t x = x0; x <= x1; ++x) index.cells[z * 33u + x].push_back(number);
    }
  }
  return index;
}

void cell_blockers(const SightIndex& index, std::int64_t cx, std::int64_t cz, std::vector<std::uint32_t>& out) {
  // A line clipped to the widened bounds can run outside the region; its cells are moved to the
  // edge ones, where cell_bound put the boxes that stick out.
  cx = std::clamp<std::int64_t>(cx, 0, 32);
  cz = std::clamp<std::int64_t>(cz, 0, 32);
  for (const std::uint32_t b : index.cells[static_cast<std::size_t>(cz * 33 + cx)]) {
    if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
  }
}

bool sight_input_finite(float fx, float fz, float feye, float tx, float tz, float teye) {
  return std::isfinite(fx) && std::isfinite(fz) && std::isfinite(feye) && std::isfinite(tx) && std::isfinite(tz) &&
         std::isfinite(teye);
}

// Returns the part of the segment inside the rectangle as a range of t, where 0 is from and 1 is
// to. Going from x = 0 to 100 through a rectangle from 20 to 60 gives 0.2 to 0.6. Touching an edge
// counts as inside.
std::optional<std::pair<float, float>> clip_segment_range(P2 from, P2 to, float min_x, float min_z, float max_x,
                                                          float max_z) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const float starts[2] = {from.x, from.z};
  const float deltas[2] = {to.x - from.x, to.z - from.z};
  const float lows[2] = {min_x, min_z};
  const float highs[2] = {max_x, max_z};
  for (int a = 0; a < 2; ++a) {
    // Along this axis the segment does not move, and the divisions below would be by zero, so the
    // start alone decides.
    if (deltas[a] == 0.0f) {
      if (!(starts[a] >= lows[a] && starts[a] <= highs[a])) return std::nullopt;
      continue;
    }
    float ta = (lows[a] - starts[a]) / deltas[a];
    float tb = (highs[a] - starts[a]) / deltas[a];
    // When the segment runs towards lower values, the high side is reached first.
    if (ta > tb) std::swap(ta, tb);
    if (ta > t0) t0 = ta;
    if (tb < t1) t1 = tb;
    if (!(t0 <= t1)) return std::nullopt;
  }
  return std::make_pair(t0, t1);
}

// Gives the start point itself when it already lies inside, because the range then begins at 0.
std::optional<P2> clip_segment_entry(P2 from, P2 to, float min_x, float min_z, float max_x, float max_z) {
  const auto range = clip_segment_range(from, to, min_x, min_z, max_x, max_z);
  if (!range) return std::nullopt;
  const float t = range->first;
  return P2{(to.x - from.x) * t + from.x, (to.z - from.z) * t + from.z};
}

D3 ray_point(const D3& a, const D3& b, double t) {
  return D3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float sight_ground(const World& world, float x, float z) {
  const Region* r = region_containing(world, x, z);
  return r ? region_height_at(*r, x, z) : 0.0f;
}

namespace {

// Cell walk over one region's index from parameter t0 to t1 of the segment.
void collect_cells(const SightIndex& index, P2 o, float fx, float fz, float tx, float tz, float t0, float t1,
                   std::vector<std::uint32_t>& out) {
  // From here on positions are in cells, not metres, counted from the region origin.
  const float ex = (((tx - fx) * t0 + fx) - o.x) * INV_CELL;
  const float ez = (((tz - fz) * t0 + fz) - o.z) * INV_CELL;
  const float xx = (((tx - fx) * t1 + fx) - o.x) * INV_CELL;
  const float xz = (((tz - fz) * t1 + fz) - o.z) * INV_CELL;
  std::int64_t cx = floor_cell(ex);
  std::int64_t cz = floor_cell(ez);
  const std::int64_t gx = floor_cell(xx);
  const std::int64_t gz = floor_cell(xz);
  cell_blockers(index, cx, cz, out);
  if (cx != gx || cz != gz) {
    const float dx = xx - ex;
    const float dz = xz - ez;
    const std::int64_t sx = dx > 0.0f ? 1 : -1;
    const std::int64_t sz = dz > 0.0f ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // next_x is the share of the way at which the next column border is crossed: from 2.25 with dx
    // = 3 it is 0.75 / 3 = 0.25, and each further column adds 1/3. An axis without movement gets
    // infinity, so the walk does not step along it.
    float next_x = dx == 0.0f ? inf : (std::floor(ex) + (dx > 0.0f ? 1.0f : 0.0f) - ex) / dx;
    float next_z = dz == 0.0f ? inf : (std::floor(ez) + (dz > 0.0f ? 1.0f : 0.0f) - ez) / dz;
    const float step_x = dx == 0.0f ? inf : 1.0f / std::fabs(dx);
    const float step_z = dz == 0.0f ? inf : 1.0f / std::fabs(dz);
    // The walk crosses about |dx| + |dz| borders, and the extra 4 leaves room for rounding. The
    // limit ends the loop if rounding makes it step past the goal cell.
    const float limit_f = std::ceil(std::fabs(dx) + std::fabs(dz)) + 4.0f;
    const std::uint64_t limit = saturating_cast<std::uint64_t>(limit_f);
    for (std::uint64_t step = 0; step < limit; ++step) {
      // The line passes through, or very near, a cell corner. Both cells beside the corner are
      // added, since rounding could have put the line in either.
      if (std::fabs(next_x - next_z) < 1e-6f) {
        cell_blockers(index, cx + sx, cz, out);
        cell_blockers(index, cx, cz + sz, out);
        cx += sx;
        cz += sz;
        next_x += step_x;
        next_z += step_z;
      } else if (next_x < next_z) {
        cx += sx;
        next_x += step_x;
      } else {
        cz += sz;
        next_z += step_z;
      }
      cell_blockers(index, cx, cz, out);
      if (cx == gx && cz == gz) break;
    }
  }
  // Adds the goal cell even if the walk stopped at its limit without reaching it.
  cell_blockers(index, gx, gz, out);
}

}  // namespace

bool sight_blocked(const World& world, float from_x, float from_z, float from_eye, float to_x, float to_z,
                   float to_eye) {
  if (!sight_input_finite(from_x, from_z, from_eye, to_x, to_z, to_eye)) return true;
  // Eye heights are given above the ground at each end, so the ground is added to get world
  // heights.
  const float ga = sight_ground(world, from_x, from_z);
  const float gb = sight_ground(world, to_x, to_z);
  const D3 a{static_cast<double>(from_x), static_cast<double>(ga + from_eye), static_cast<double>(from_z)};
  const D3 b{static_cast<double>(to_x), static_cast<double>(gb + to_eye), static_cast<double>(to_z)};
  // Regions and indexes are matched by position; a region with no entry, or a null one, adds no
  // boxes.
  const std::size_t count = std::min(world.regions.size(), world.sight.size());
  std::vector<std::uint32_t> collected;
  for (std::size_t k = 0; k < count; ++k) {
    if (!world.sight[k]) continue;
    const SightIndex& index = *world.sight[k];
    if (index.blockers.empty()) continue;
    const P2 o = region_origin(world.regions[k].id);
    const float m = index.max_extent;
    const auto range =
        clip_segment_range(P2{from_x, from_z}, P2{to_x, to_z}, o.x - m, o.z - m, o.x + 1024.0f + m, o.z + 1024.0f + m);
    if (!range) continue;
    // Blocker numbers have a meaning within one index only, so the list starts afresh for each
    // region.
    collected.clear();
    collect_cells(index, o, from_x, from_z, to_x, to_z, range->first, range->second, collected);
    for (const std::uint32_t n : collected) {
      if (segment_hits_blocker(index.blockers[n], a, b, world)) return true;
    }
  }
  return false;
}

namespace {

// Narrows [t0, t1] to the parameters where lo + d * t lies within +-half.
bool clip_axis(double start, double delta, double half, double& t0, double& t1) {
  // The line runs along the box's side here: it is inside for all t or for none, and t0 and t1
  // stay as they are.
  if (std::fabs(delta) < 1e-12) return std::fabs(start) <= half;
  double ta = (-half - start) / delta;
  double tb = (half - start) / delta;
  if (ta > tb) std::swap(ta, tb);
  if (ta > t0) t0 = ta;
  if (tb < t1) t1 = tb;
  return t0 <= t1;
}

// Adds the values of t at which one coordinate meets a multiple of 4 m, the spacing of the height
// grid. Going from 1 to 11 over t = 0..1 gives the crossings 4 and 8, so 0.3 and 0.7.
void grid_crossings(double start, double delta, double t0, double t1, std::vector<double>& out) {
  const double x0 = delta * t0 + start;
  const double d = delta * (t1 - t0);
  if (std::fabs(d) < 1e-12) return;
  const double lo = std::min(x0, x0 + d);
  const double hi = std::max(x0, x0 + d);
  double e = std::ceil(lo * 0.25) * 4.0;
  for (std::size_t n = 0; e < hi && n < MAX_BOX_CROSSINGS; ++n, e += 4.0) {
    out.push_back((e - x0) / d * (t1 - t0) + t0);
  }
}

}  // namespace

// Turns both ends into the box's own axes and clips the line to its footprint, leaving t0 to t1.
// Heights are compared after that, first against an upright box and then against one that follows
// the ground.
bool segment_hits_blocker(const SightBlocker& blocker, const D3& a, const D3& b, const World& world) {
  const auto c = static_cast<double>(blocker.cos);
  const auto s = static_cast<double>(blocker.sin);
  const auto cx = static_cast<double>(blocker.centre.x);
  const auto cz = static_cast<double>(blocker.centre.z);
  auto u_of = [&](const D3& p) { return c * (p.x - cx) - s * (p.z - cz); };
  auto v_of = [&](const D3& p) { return (p.z - cz) * c + (p.x - cx) * s; };
  const double ua = u_of(a);
  const double va = v_of(a);
  const double du = u_of(b) - ua;
  const double dv = v_of(b) - va;
  double t0 = 0.0;
  double t1 = 1.0;
  if (!clip_axis(ua, du, static_cast<double>(blocker.half_x), t0, t1)) return false;
  if (!clip_axis(va, dv, static_cast<double>(blocker.half_z), t0, t1)) return false;
  const auto height = static_cast<double>(blocker.height);
  const auto g = static_cast<double>(sight_ground(world, blocker.centre.x, blocker.centre.z));
  const double y0 = ray_point(a, b, t0).y;
  const double y1 = ray_point(a, b, t1).y;
  // Takes the box as standing on the ground height at its centre and tests whether its height
  // range overlaps that of the line within the footprint. A hit here saves the walk below.
  if (g + height >= std::min(y0, y1) && g <= std::max(y0, y1)) return true;

  // The box follows the terrain: check the clearance between consecutive
  // height-grid crossings inside the footprint.
  const double dx = b.x - a.x;
  const double dz = b.z - a.z;
  // Both ends of the range are included, so the pieces between neighbours cover the whole
  // footprint. The x and z crossings are appended one after the other, so the list has to be
  // sorted.
  std::vector<double> ts{t0, t1};
  grid_crossings(a.x, dx, t0, t1, ts);
  grid_crossings(a.z, dz, t0, t1, ts);
  std::sort(ts.begin(), ts.end());
  auto clearance = [&](double t) {
    const auto px = static_cast<float>(dx * t + a.x);
    const auto pz = static_cast<float>(dz * t + a.z);
    return (t * (b.y - a.y) + a.y) - static_cast<double>(sight_ground(world, px, pz));
  };
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    const double k = ts[i];
    const double j = ts[i + 1];
    // Between two crossings the line stays in one grid cell, where the blended height is at most
    // quadratic in t. Three samples, at the ends and the middle, therefore describe the clearance
    // fully.
    const double m = (k + j) * 0.5;
    const double ck = clearance(k);
    const double cm = clearance(m);
    const double cj = clearance(j);
    // q is the quadratic coefficient over a piece rescaled to 0..1. Clearances of 2, 1 and 2 give
    // q = 4, the lowest point at sv = 0.5 and a clearance there of 1.
    const double q = ((ck - (cm + cm)) + cj) * 2.0;
    double r = min_ignore_nan(ck, cj);
    // Only a curve that opens upwards can dip between the ends; otherwise the smaller end is the
    // minimum.
    if (q > 0.0) {
      const double sv = -((cj - ck) - q) / (q + q);
      if (sv > 0.0 && sv < 1.0) r = min_ignore_nan(r, ck + ((cj - ck - q) * sv + (q * sv) * sv));
    }
    // The line comes down to the top of the box, measured from the ground at that place. A line
    // below the ground counts as well.
    if (r <= height) return true;
  }
  return false;
}

namespace {

// First index in [lo, hi] where the monotone predicate turns true, or hi + 1.
template <class Pred>
std::uint64_t first_true(std::uint64_t lo, std::uint64_t hi, Pred pred) {
  // Binary search over a..b with b excluded. The predicate may change just once, from false to
  // true; it is not called for hi + 1, which stands for no match.
  std::uint64_t a = lo;
  std::uint64_t b = hi + 1;
  while (a < b) {
    const std::uint64_t mid = a + (b - a) / 2;
    if (pred(mid)) {
      b = mid;
    } else {
      a = mid + 1;
    }
  }
  return a;
}

// The samples [lo, hi] (within [first, last]) whose lattice coordinate lies
// in [cmin, cmax]. The coordinate of sample i is monotone in i, so they are
// one run; lo > hi when there are none.
template <class Coord>
std::pair<std::uint64_t, std::uint64_t> lattice_run(std::uint64_t first, std::uint64_t last, Coord coord,
                                                    std::int32_t cmin, std::int32_t cmax) {
  // The two ends show whether the coordinate rises or falls along the line; the falling case swaps
  // the roles of cmin and cmax.
  if (coord(first) <= coord(last)) {
    const std::uint64_t lo = first_true(first, last, [&](std::uint64_t i) { return coord(i) >= cmin; });
    const std::uint64_t end = first_true(first, last, [&](std::uint64_t i) { return coord(i) > cmax; });
    // end is the first sample past the run. It is at least first, and the callers start at 1, so
    // subtracting 1 cannot wrap below zero.
    return {lo, end - 1};
  }
  const std::uint64_t lo = first_true(first, last, [&](std::uint64_t i) { return coord(i) <= cmax; });
  const std::uint64_t end = first_true(first, last, [&](std::uint64_t i) { return coord(i) < cmin; });
  return {lo, end - 1};
}

}  // namespace

// Samples the ground at least every 0.25 m between the two ends and compares it with the height of
// the ray. The ends themselves are left out: 10 m gives n = 40 and the samples 1 to 39. The
// heights passed in are world heights.
bool terrain_blocks_ray(float from_x, float from_z, float from_h, float to_x, float to_z, float to_h,
                        const World& world, const TerrainProbe& probe) {
  const float dx = to_x - from_x;
  const float dz = to_z - from_z;
  const float len = ground_length(dx, dz);
  std::uint64_t n = saturating_cast<std::uint64_t>(std::ceil(len * 4.0f));
  if (n < 1) n = 1;
  // Up to 0.25 m there is no sample between the ends, so nothing can block; this also keeps n - 1
  // at 1 or more below.
  if (n < 2) return false;
  const auto nf = static_cast<float>(n);
  auto t_of = [nf](std::uint64_t i) { return static_cast<float>(i) / nf; };
  // The ray is lifted by 0.1 m, so ground that just touches the line does not block it.
  auto ray = [&](float t) { return t * (to_h - from_h) + from_h + 0.1f; };
  auto sample_blocked = [&](std::uint64_t i) {
    const float t = t_of(i);
    return height_at_cached(world, probe, from_x + dx * t, from_z + dz * t) > ray(t);
  };

  // Samples whose lattice column or row lies beyond every region stand on
  // height 0; the ray height is monotone along the samples, so such a run is
  // decided by its two ends. This keeps a far end point from costing a
  // sample every 0.25 m all the way there.
  std::uint64_t lo = 1;
  std::uint64_t hi = 0;
  if (!world.regions.empty()) {
    // The bounds start at the opposite int16 limits, so the first region replaces all four.
    std::int32_t min_x = 32767, max_x = -32768, min_z = 32767, max_z = -32768;
    for (const Region& r : world.regions) {
      min_x = std::min<std::int32_t>(min_x, r.id.x);
      max_x = std::max<std::int32_t>(max_x, r.id.x);
      min_z = std::min<std::int32_t>(min_z, r.id.z);
      max_z = std::max<std::int32_t>(max_z, r.id.z);
    }
    // Uses region_id_of so that the runs change at the same borders as the height lookups. The
    // coordinate passed as 0 has no effect on the column.
    const auto col = [&](std::uint64_t i) {
      return static_cast<std::int32_t>(region_id_of(from_x + dx * t_of(i), 0.0f).x);
    };
    const auto row = [&](std::uint64_t i) {
      return static_cast<std::int32_t>(region_id_of(0.0f, from_z + dz * t_of(i)).z);
    };
    const auto rx = lattice_run(1, n - 1, col, min_x, max_x);
    const auto rz = lattice_run(1, n - 1, row, min_z, max_z);
    // A sample must lie in both runs to be inside the rectangle around all regions. That rectangle
    // can have gaps, which the sampling below meets as height 0.
    lo = std::max(rx.first, rz.first);
    hi = std::min(rx.second, rz.second);
  }
  auto outside_run_blocked = [&](std::uint64_t a, std::uint64_t b) {
    return a <= b && (0.0f > ray(t_of(a)) || 0.0f > ray(t_of(b)));
  };
  // No sample lies within the rectangle, or there are no regions at all, so the whole line is
  // compared with height 0.
  if (lo > hi) return outside_run_blocked(1, n - 1);
  // The runs before and after the rectangle cost just a few comparisons, so they are settled
  // before any heights are sampled. An empty run has a > b and does not block.
  if (outside_run_blocked(1, lo - 1) || outside_run_blocked(hi + 1, n - 1)) return true;
  for (std::uint64_t i = lo; i <= hi; ++i) {
    if (sample_blocked(i)) return true;
  }
  return false;
}

bool terrain_sight_blocked(const World& world, float from_x, float from_z, float from_eye, float to_x, float to_z,
                           float to_eye) {
  if (!sight_input_finite(from_x, from_z, from_eye, to_x, to_z, to_eye)) return true;
  const float ha = sight_ground(world, from_x, from_z) + from_eye;
  const float hb = sight_ground(world, to_x, to_z) + to_eye;
  // The probe covers the region of the starting point, so samples there skip the region search;
  // those beyond it take the full lookup.
  const TerrainProbe probe = terrain_probe(world, from_x, from_z);
  return terrain_blocks_ray(from_x, from_z, ha, to_x, to_z, hb, world, probe);
}

}  // namespace tw::world
