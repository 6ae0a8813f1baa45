/*
 * Finds walking routes over a grid laid across the whole world. build_nav_grid samples walkability
 * at cell centres, astar searches those cells, and find_path turns the result into a short list of
 * points by fitting the real end points and dropping the intermediate ones that a straight
 * corridor can bypass. Cells are numbered row by row, index = row * cols + col, and this numbering
 * is shared by all functions here. Failure is an empty optional, whether no route exists, an end
 * has no walkable cell nearby or the budget ran out.
 */
#include "tw/world/nav.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "tw/common/float_order.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/queries.hpp"

namespace tw::world {

namespace {

constexpr float F32_MAX = 3.4028235e38f;
// Serves as infinite cost, as "no predecessor" and, in path_cost, as a budget that cannot be
// exceeded.
constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();

// Covers the bounding box of all regions, 1024 m per region. With ids from (0, 0) to (5, 1) that
// is 6144 by 2048 m, including any square in the box that has no region.
NavGrid init_nav_grid(const World& world) {
  P2 lo{F32_MAX, F32_MAX};
  P2 hi{-F32_MAX, -F32_MAX};
  for (const Region& r : world.regions) {
    const float x = 1024.0f * static_cast<float>(r.id.x);
    const float z = 1024.0f * static_cast<float>(r.id.z);
    lo.x = min_ignore_nan(lo.x, x);
    lo.z = min_ignore_nan(lo.z, z);
    hi.x = max_ignore_nan(hi.x, x + 1024.0f);
    hi.z = max_ignore_nan(hi.z, z + 1024.0f);
  }
  return build_nav_grid(world, lo.x, lo.z, hi.x, hi.z, NAV_CELL_M);
}

std::uint64_t grid_count(float span, float cell) {
  // Rounds up so that the cells reach the far edge: a span of 10 with cells of 4 gives 3. The
  // floor of 1 also catches the negative span of a world without regions.
  const float n = max_ignore_nan(std::ceil(span / cell), 1.0f);
  return saturating_cast<std::uint64_t>(n);
}

}  // namespace

// The reference points to a grid held through world.nav, so do not keep it longer than the world.
const NavGrid& nav_grid(const World& world) {
  return world.nav.get_or_build([&] { return std::make_shared<const NavGrid>(init_nav_grid(world)); });
}

NavGrid build_nav_grid(const World& world, float min_x, float min_z, float max_x, float max_z, float cell) {
  NavGrid g;
  g.cell = cell;
  g.cols = grid_count(max_x - min_x, cell);
  g.rows = grid_count(max_z - min_z, cell);
  g.origin = P2{min_x, min_z};
  g.cells.reserve(static_cast<std::size_t>(g.cols * g.rows));
  for (std::uint64_t r = 0; r < g.rows; ++r) {
    const float z = (static_cast<float>(r) + 0.5f) * cell + min_z;
    for (std::uint64_t k = 0; k < g.cols; ++k) {
      const float x = (static_cast<float>(k) + 0.5f) * cell + min_x;
      // Stored as exactly 1 or 0, since walkable_cell_count adds the values up.
      g.cells.push_back(is_walkable(world, x, z) ? 1 : 0);
    }
  }
  return g;
}

P2 cell_centre(const NavGrid& grid, std::uint64_t index) {
  const std::uint64_t col = index % grid.cols;
  const std::uint64_t row = index / grid.cols;
  return P2{(static_cast<float>(col) + 0.5f) * grid.cell + grid.origin.x,
            (static_cast<float>(row) + 0.5f) * grid.cell + grid.origin.z};
}

// Returns the cell under the point or, if that is blocked, the nearest walkable one by centre
// distance within three cells on each side, a 7 by 7 window. Points outside the grid are refused.
std::optional<std::uint64_t> nearest_walkable_cell(const NavGrid& grid, float x, float z) {
  const float fx = (x - grid.origin.x) / grid.cell;
  const float fz = (z - grid.origin.z) / grid.cell;
  // The server's test: a NaN coordinate fails none of these comparisons and
  // then truncates to column (or row) 0, so it is kept, not refused.
  if (fx < 0.0f || fz < 0.0f || fx >= static_cast<float>(grid.cols) || fz >= static_cast<float>(grid.rows)) {
    return std::nullopt;
  }
  const std::uint64_t col = std::min(saturating_cast<std::uint64_t>(fx), grid.cols - 1);
  const std::uint64_t row = std::min(saturating_cast<std::uint64_t>(fz), grid.rows - 1);
  const std::uint64_t i = row * grid.cols + col;
  if (grid.cells[i] != 0) return i;
  std::optional<std::uint64_t> best;
  float best_d = 0.0f;
  const auto r0 = static_cast<std::int64_t>(row);
  const auto c0 = static_cast<std::int64_t>(col);
  for (std::int64_t r = r0 - 3; r <= r0 + 3; ++r) {
    if (r < 0 || static_cast<std::uint64_t>(r) >= grid.rows) continue;
    for (std::int64_t c = c0 - 3; c <= c0 + 3; ++c) {
      if (c < 0 || static_cast<std::uint64_t>(c) >= grid.cols) continue;
      const std::uint64_t j = static_cast<std::uint64_t>(r) * grid.cols + static_cast<std::uint64_t>(c);
      if (grid.cells[j] == 0) continue;
      const P2 p = cell_centre(grid, j);
      const float dx = p.x - x;
      const float dz = p.z - z;
      const float d = dx * dx + dz * dz;
      // Strictly less, so of two equally near cells the one with the lower index is kept.
      if (!best || d < best_d) {
        best = j;
        best_d = d;
      }
    }
  }
  return best;
}

// Searches with integer costs in hundredths of a metre, so sums are exact and do not depend on
// float rounding. With heuristic off the estimate is 0 and this becomes Dijkstra's algorithm.
std::optional<NavPath> astar(const NavGrid& grid, P2 start, P2 goal, std::uint64_t budget, bool heuristic) {
  const auto s = nearest_walkable_cell(grid, start.x, start.z);
  const auto g = nearest_walkable_cell(grid, goal.x, goal.z);
  if (!s || !g) return std::nullopt;
  const std::uint64_t n = grid.cols * grid.rows;
  std::vector<std::uint64_t> best(static_cast<std::size_t>(n), NONE);
  std::vector<std::uint64_t> pred(static_cast<std::size_t>(n), NONE);
  best[*s] = 0;
  const std::uint64_t straight = saturating_cast<std::uint32_t>(100.0f * grid.cell);
  // The fraction is cut off: with a cell of 1 m a straight step costs 100 and a diagonal one 141.
  const std::uint64_t diagonal = saturating_cast<std::uint32_t>((100.0f * grid.cell) * 1.4142135f);
  const P2 gc = cell_centre(grid, *g);
  auto estimate = [&](std::uint64_t c) -> std::uint64_t {
    if (!heuristic) return 0;
    const P2 p = cell_centre(grid, c);
    const float dx = std::fabs(p.x - gc.x);
    const float dz = std::fabs(p.z - gc.z);
    const float hi = max_ignore_nan(dx, dz);
    const float lo = min_ignore_nan(dx, dz);
    // Length of the best route on open ground: the shorter axis is covered diagonally, the rest
    // straight. For dx = 3 and dz = 1 that is 1.414 + 2 = 3.414, or 341 after scaling and the
    // slight reduction.
    float t = lo * 1.4142135f;
    t = t + (hi - lo);
    t = t * 100.0f;
    t = t * 0.999f;
    return saturating_cast<std::uint64_t>(t);
  };
  using Entry = std::pair<std::uint64_t, std::uint64_t>;
  // Ordered by estimated total, then by cell index, so ties resolve the same way on each run.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  open.push({estimate(*s), *s});
  std::uint64_t expansions = 0;
  const std::uint64_t cols = grid.cols;
  const std::uint64_t rows = grid.rows;
  // Takes signed coordinates so that -1 at the border is rejected before the conversion to
  // unsigned.
  auto walkable = [&](std::int64_t r, std::int64_t c) {
    return r >= 0 && c >= 0 && static_cast<std::uint64_t>(r) < rows && static_cast<std::uint64_t>(c) < cols &&
           grid.cells[static_cast<std::uint64_t>(r) * cols + static_cast<std::uint64_t>(c)] != 0;
  };
  bool found = false;
  while (!open.empty()) {
    const std::uint64_t cell = open.top().second;
    open.pop();
    // Tested before counting, so reaching the goal costs no budget, and a start in the goal's own
    // cell succeeds even with a budget of 0.
    if (cell == *g) {
      found = true;
      break;
    }
    // A cell queued again at a lower cost leaves its old entry behind. When that entry is popped
    // it improves nothing but still counts here.
    ++expansions;
    if (expansions > budget) return std::nullopt;
    const auto row = static_cast<std::int64_t>(cell / cols);
    const auto col = static_cast<std::int64_t>(cell % cols);
    const bool e = walkable(row, col + 1);
    const bool w = walkable(row, col - 1);
    const bool sn = walkable(row + 1, col);
    const bool nn = walkable(row - 1, col);
    struct Step {
      bool ok;
      std::int64_t r;
      std::int64_t c;
      std::uint64_t cost;
    };
    // A diagonal step needs both adjoining straight neighbours walkable too, so a route does not
    // cut across the corner of a blocked cell.
    const Step steps[8] = {
        {e, row, col + 1, straight},
        {w, row, col - 1, straight},
        {sn, row + 1, col, straight},
        {nn, row - 1, col, straight},
        {e && sn && walkable(row + 1, col + 1), row + 1, col + 1, diagonal},
        {e && nn && walkable(row - 1, col + 1), row - 1, col + 1, diagonal},
        {w && sn && walkable(row + 1, col - 1), row + 1, col - 1, diagonal},
        {w && nn && walkable(row - 1, col - 1), row - 1, col - 1, diagonal},
    };
    for (const Step& st : steps) {
      if (!st.ok) continue;
      const std::uint64_t nb = static_cast<std::uint64_t>(st.r) * cols + static_cast<std::uint64_t>(st.c);
      const std::uint64_t t = best[cell] + st.cost;
      if (t < best[nb]) {
        best[nb] = t;
        pred[nb] = cell;
        open.push({t + estimate(nb), nb});
      }
    }
  }
  if (!found) return std::nullopt;
  NavPath path;
  std::vector<std::uint64_t> chain;
  // Ends at the start cell: its cost of 0 can never be improved, so its predecessor remains NONE.
  for (std::uint64_t c = *g; c != NONE; c = pred[c]) chain.push_back(c);
  std::reverse(chain.begin(), chain.end());
  path.points.reserve(chain.size());
  for (const std::uint64_t c : chain) path.points.push_back(cell_centre(grid, c));
  path.cost = static_cast<float>(best[*g]) / 100.0f;
  return path;
}

std::optional<std::vector<P2>> grid_path(const NavGrid& grid, P2 start, P2 goal, std::uint64_t budget) {
  auto p = astar(grid, start, goal, budget, true);
  if (!p) return std::nullopt;
  return std::move(p->points);
}

// Runs without the estimate, so the cost is the lowest the grid allows, at the price of visiting
// more cells than a guided search would.
std::optional<float> path_cost(const NavGrid& grid, P2 start, P2 goal) {
  const auto p = astar(grid, start, goal, NONE, false);
  if (!p) return std::nullopt;
  return p->cost;
}

std::uint64_t walkable_cell_count(const NavGrid& grid) {
  std::uint64_t n = 0;
  for (const std::uint8_t c : grid.cells) n += c;
  return n;
}

std::optional<std::vector<P2>> find_path(const World& world, P2 from, P2 to) {
  const NavGrid& grid = nav_grid(world);
  auto path = astar(grid, from, to, FIND_PATH_BUDGET, true);
  if (!path) return std::nullopt;
  std::vector<P2>& p = path->points;
  // An exact end replaces its cell centre only if the straight line between them is walkable;
  // otherwise the route begins or ends at the centre. If both ends share a cell there is one
  // point, and the second assignment overrides the first.
  if (corridor_walkable(world, from, p.front(), 0.0f)) p.front() = from;
  if (corridor_walkable(world, p.back(), to, 0.0f)) p.back() = to;
  return straighten_path(world, p);
}

bool corridor_walkable(const World& world, P2 a, P2 b, float half_width) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float len = ground_length(dx, dz);
  // At least four samples per metre: a length of 1.1 gives 5 steps of 0.22 m. Both ends are
  // tested, and a zero length still tests its point.
  std::uint64_t m = saturating_cast<std::uint64_t>(std::ceil(4.0f * len));
  if (m < 1) m = 1;
  P2 o{0.0f, 0.0f};
  if (len > 1e-6f) {
    const float inv = 1.0f / len;
    // The direction turned by 90 degrees and scaled to half_width, giving the offset to the two
    // edges of the corridor.
    o = P2{inv * -dz * half_width, inv * dx * half_width};
  }
  const bool sides = half_width > 0.0f;
  auto sample_ok = [&](P2 s) {
    if (!is_walkable(world, s.x, s.z)) return false;
    if (sides) {
      if (!is_walkable(world, s.x + o.x, s.z + o.z)) return false;
      if (!is_walkable(world, s.x - o.x, s.z - o.z)) return false;
    }
    return true;
  };
  const float mf = static_cast<float>(m);
  for (std::uint64_t i = 0; i < m; ++i) {
    const float t = static_cast<float>(i) / mf;
    if (!sample_ok(P2{a.x + dx * t, a.z + dz * t})) return false;
  }
  const float t = mf / mf;
  return sample_ok(P2{a.x + dx * t, a.z + dz * t});
}

// Greedy: from each kept point it jumps to the farthest of the next 64 that a corridor 0.8 m wide
// can reach. The first and last points are retained.
std::vector<P2> straighten_path(const World& world, const std::vector<P2>& points) {
  if (points.size() <= 2) return points;
  std::vector<P2> out{points.front()};
  const std::size_t last = points.size() - 1;
  std::size_t anchor = 0;
  for (;;) {
    std::size_t j = std::min(last, anchor + 64);
    // Stops at the next point without testing it, so the anchor moves forward on each round and
    // the loop ends.
    while (j > anchor + 1) {
      if (corridor_walkable(world, points[anchor], points[j], 0.4f)) break;
      --j;
    }
    out.push_back(points[j]);
    if (j == last) return out;
    anchor = j;
  }
}

}  // namespace tw::world
