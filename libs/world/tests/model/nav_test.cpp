// Navigation: the raster, A* on it, and the smoothing against walkability.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "tw/world/builtin_world.hpp"
#include "tw/world/nav.hpp"
#include "tw/world/queries.hpp"
#include "tw/world/sight.hpp"

namespace tw::world {
namespace {

// A grid drawn as text: '.' walkable, '#' blocked; first line is row 0.
NavGrid grid_of(const std::vector<std::string>& rows, float cell = 2.0f) {
  NavGrid g;
  g.origin = P2{0.0f, 0.0f};
  g.cell = cell;
  g.rows = rows.size();
  g.cols = rows.front().size();
  for (const std::string& r : rows) {
    for (const char c : r) g.cells.push_back(c == '.' ? 1 : 0);
  }
  return g;
}

P2 centre(std::uint64_t col, std::uint64_t row) {
  return P2{(static_cast<float>(col) + 0.5f) * 2.0f, (static_cast<float>(row) + 0.5f) * 2.0f};
}

TEST(NavAstar, StraightAndDiagonalCosts) {
  const NavGrid g = grid_of({"............", "............", "............"});
  const auto run = astar(g, centre(0, 1), centre(10, 1), 1000, true);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->cost, 20.0f);
  EXPECT_EQ(run->points.size(), 11u);
  EXPECT_EQ(run->points.front(), centre(0, 1));
  EXPECT_EQ(run->points.back(), centre(10, 1));
  EXPECT_EQ(path_cost(g, centre(0, 1), centre(10, 1)), std::optional<float>(20.0f));

  const auto diag = astar(g, centre(0, 0), centre(1, 1), 1000, true);
  ASSERT_TRUE(diag.has_value());
  EXPECT_EQ(diag->cost, 2.82f);
  EXPECT_EQ(diag->points.size(), 2u);

  // A blocked side cell forbids the diagonal step: two straight steps.
  const NavGrid cut = grid_of({".#", ".."});
  EXPECT_EQ(path_cost(cut, centre(0, 0), centre(1, 1)), std::optional<float>(4.0f));
  EXPECT_EQ(walkable_cell_count(cut), 3u);
}

TEST(NavAstar, SameCellAndBudget) {
  const NavGrid g = grid_of({"....", "...."});
  const auto same = astar(g, P2{0.2f, 0.3f}, P2{1.9f, 1.1f}, 0, true);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->cost, 0.0f);
  EXPECT_EQ(same->points, std::vector<P2>{centre(0, 0)});
  EXPECT_FALSE(astar(g, centre(0, 0), centre(3, 1), 0, true).has_value());
  EXPECT_FALSE(astar(g, centre(0, 0), centre(3, 1), 1, true).has_value());
  EXPECT_TRUE(astar(g, centre(0, 0), centre(3, 1), 100, true).has_value());
  EXPECT_TRUE(grid_path(g, centre(0, 0), centre(3, 1), 100).has_value());
}

TEST(NavAstar, UnreachableAndOffGrid) {
  const NavGrid g = grid_of({"..#..", "..#..", "..#.."});
  EXPECT_FALSE(astar(g, centre(0, 0), centre(4, 0), 1000000, true).has_value());
  EXPECT_FALSE(path_cost(g, centre(0, 0), centre(4, 0)).has_value());
  EXPECT_FALSE(astar(g, P2{-1.0f, 1.0f}, centre(1, 0), 1000, true).has_value());
  EXPECT_FALSE(astar(g, centre(1, 0), P2{11.0f, 1.0f}, 1000, true).has_value());
  EXPECT_FALSE(nearest_walkable_cell(g, 1.0f, std::numeric_limits<float>::infinity()).has_value());
}

TEST(NavAstar, NanCoordinateFallsIntoColumnOrRowZero) {
  // A NaN fails none of the off-grid comparisons and truncates to 0, as on
  // the server; the blocked cell 0 then moves to its nearest walkable cell.
  const NavGrid g = grid_of({"#...", "....", "...."});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(nearest_walkable_cell(g, nan, 3.0f), std::optional<std::uint64_t>(4u));  // (col 0, row 1)
  EXPECT_EQ(nearest_walkable_cell(g, 5.0f, nan), std::optional<std::uint64_t>(2u));  // (col 2, row 0)
  // Every distance is NaN: the first walkable cell of the search block wins.
  EXPECT_EQ(nearest_walkable_cell(g, nan, nan), std::optional<std::uint64_t>(1u));
  const auto path = astar(g, P2{nan, 3.0f}, centre(0, 1), 10, true);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->points, std::vector<P2>{centre(0, 1)});
}

TEST(NavAstar, NearestWalkableCellReachesThreeCells) {
  struct Case {
    std::uint64_t blocked_run;  // blocked cells left of the one walkable cell
    bool found;
  };
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    std::string row(c.blocked_run, '#');
    row += ".";
    const NavGrid g = grid_of({row});
    const auto cell = nearest_walkable_cell(g, centre(0, 0).x, centre(0, 0).z);
    EXPECT_EQ(cell.has_value(), c.found) << c.blocked_run;
    if (cell) {
      EXPECT_EQ(*cell, c.blocked_run);
    }
  }
  // Ties keep the first in row, then column order.
  const NavGrid g = grid_of({".#.", "###", ".#."});
  EXPECT_EQ(nearest_walkable_cell(g, centre(1, 1).x, centre(1, 1).z), std::optional<std::uint64_t>(0));
}

TEST(NavAstar, EqualRoutesAreRepeatable) {
  const NavGrid g = grid_of({".....", ".#.#.", "....."});
  const auto a = astar(g, centre(0, 1), centre(4, 1), 10000, true);
  ASSERT_TRUE(a.has_value());
  for (int i = 0; i < 5; ++i) {
    const auto b = astar(g, centre(0, 1), centre(4, 1), 10000, true);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(a->points, b->points);
    EXPECT_EQ(a->cost, b->cost);
  }
}

const World& shared_builtin() {
  static const World w = builtin_world();
  return w;
}

TEST(NavGridBuild, ConcurrentFirstCallersShareOneBuild) {
  World w = builtin_world();
  std::atomic<int> builds{0};
  std::vector<const NavGrid*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      seen[static_cast<std::size_t>(i)] = &w.nav.get_or_build([&] {
        builds.fetch_add(1);
        return std::make_shared<const NavGrid>(build_nav_grid(w, 0.0f, 0.0f, 64.0f, 64.0f, 2.0f));
      });
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(builds.load(), 1);
  for (const NavGrid* g : seen) EXPECT_EQ(g, seen[0]);

  // The world's own grid, asked for by eight threads at once.
  const World& shared = shared_builtin();
  std::vector<const NavGrid*> grids(8, nullptr);
  threads.clear();
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { grids[static_cast<std::size_t>(i)] = &nav_grid(shared); });
  for (std::thread& t : threads) t.join();
  for (const NavGrid* g : grids) EXPECT_EQ(g, grids[0]);
  EXPECT_TRUE(shared.nav.is_built());
  EXPECT_EQ(&nav_grid(shared), grids[0]);
}

TEST(NavGridBuild, WorldGridCoversEveryRegion) {
  const NavGrid& g = nav_grid(shared_builtin());
  EXPECT_EQ(g.origin, (P2{0.0f, 0.0f}));
  EXPECT_EQ(g.cols, 3072u);
  EXPECT_EQ(g.rows, 1024u);
  EXPECT_EQ(g.cells.size(), 3072u * 1024u);
  // Regions (0..3, 1) do not exist; the shrine blocks 4 x 4 cell centres
  // (its footprint edges included) and the well 2 x 2.
  EXPECT_EQ(walkable_cell_count(g), 8u * 512u * 512u - 16u - 4u);
  EXPECT_EQ(g.cells[0], 1);
  EXPECT_EQ(g.cells[600 * 3072], 0);  // (1, 1201): region (0, 1) is missing

  World empty;
  const NavGrid& none = nav_grid(empty);
  EXPECT_EQ(none.cols, 1u);
  EXPECT_EQ(none.rows, 1u);
  EXPECT_EQ(none.cells, std::vector<std::uint8_t>{0});
  EXPECT_FALSE(find_path(empty, P2{0.0f, 0.0f}, P2{10.0f, 10.0f}).has_value());
}

TEST(NavFindPath, AcrossTheBuiltInWorld) {
  const World& w = shared_builtin();
  const P2 from{100.3f, 300.2f};
  const P2 to{5000.7f, 1500.1f};
  const auto path = find_path(w, from, to);
  ASSERT_TRUE(path.has_value());
  ASSERT_GE(path->size(), 2u);
  EXPECT_EQ(path->front(), from);
  EXPECT_EQ(path->back(), to);
  for (std::size_t i = 1; i < path->size(); ++i) EXPECT_TRUE(corridor_walkable(w, (*path)[i - 1], (*path)[i], 0.0f));
  // Into the missing regions of row 1 there is no way.
  EXPECT_FALSE(find_path(w, from, P2{1500.0f, 1500.0f}).has_value());

  const auto same = find_path(w, P2{700.3f, 700.3f}, P2{700.9f, 700.6f});
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, std::vector<P2>{(P2{700.9f, 700.6f})});
}

TEST(NavCorridor, SamplesEveryQuarterMetre) {
  // A 0.1 m post on the segment: missed between samples, hit on one.
  auto with_post = [](float x) {
    World w = builtin_world();
    Landmark post;
    post.kind = "post";
    post.pos = P2{x, 1300.0f};
    post.size = {0.1f, 2.0f, 0.1f};
    post.blocks = true;
    w.regions[6].landmarks.push_back(post);
    w.sight[6] = std::make_shared<const SightIndex>(build_sight_index(w.regions[6]));
    return w;
  };
  const World hit = with_post(4500.25f);
  const World miss = with_post(4500.125f);
  EXPECT_FALSE(corridor_walkable(hit, P2{4500.0f, 1300.0f}, P2{4501.0f, 1300.0f}, 0.0f));
  EXPECT_TRUE(corridor_walkable(miss, P2{4500.0f, 1300.0f}, P2{4501.0f, 1300.0f}, 0.0f));
  // The side lines: the post 0.4 m beside the centre line.
  const World side = with_post(4500.5f);
  EXPECT_FALSE(corridor_walkable(side, P2{4500.0f, 1300.4f}, P2{4501.0f, 1300.4f}, 0.4f));
  EXPECT_TRUE(corridor_walkable(side, P2{4500.0f, 1300.4f}, P2{4501.0f, 1300.4f}, 0.0f));
  // a == b tests a only.
  EXPECT_FALSE(corridor_walkable(hit, P2{4500.25f, 1300.0f}, P2{4500.25f, 1300.0f}, 1.0f));
  EXPECT_TRUE(corridor_walkable(hit, P2{4600.0f, 1300.0f}, P2{4600.0f, 1300.0f}, 1.0f));
}

TEST(NavStraighten, KeepsEverySixtyFourthPointOnAnOpenLine) {
  const World& w = shared_builtin();
  std::vector<P2> line;
  for (int i = 0; i < 200; ++i) line.push_back(P2{1100.0f + static_cast<float>(i), 300.0f});
  const std::vector<P2> got = straighten_path(w, line);
  EXPECT_EQ(got, (std::vector<P2>{line[0], line[64], line[128], line[192], line[199]}));
  const std::vector<P2> two{line[0], line[5]};
  EXPECT_EQ(straighten_path(w, two), two);
  // Around the shrine the strip is refused and the route keeps a corner.
  const std::vector<P2> bend{P2{505.0f, 420.0f}, P2{505.0f, 440.0f}, P2{520.0f, 440.0f}};
  EXPECT_EQ(straighten_path(w, bend), bend);
}

}  // namespace
}  // namespace tw::world
