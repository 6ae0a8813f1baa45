// Paths on the sample world: building the 2 m raster once, and A* from the
// town to the far hunting grounds.
#include <benchmark/benchmark.h>

#include "bench_world_sample.hpp"
#include "tw/world/nav.hpp"

namespace tw::world::bench {
namespace {

// The world is loaded before the timed loop, so only the grid build counts.
void BM_BuildNavGrid(benchmark::State& state) {
  const World& w = sample_world();
  for (auto _ : state) {
    NavGrid g = build_nav_grid(w, 0.0f, 0.0f, 6144.0f, 2048.0f, 2.0f);
    benchmark::DoNotOptimize(g);
  }
}
// The fixed count of two replaces the library's own search for an iteration count, which keeps a
// long build from being repeated many times.
BENCHMARK(BM_BuildNavGrid)->Unit(benchmark::kMillisecond)->Iterations(2);

struct Route {
  const char* label;
  P2 from;
  P2 to;
};

// Both benchmarks below index this table by their argument. DenseRange(0, 2) includes both ends,
// so arguments 0, 1 and 2 reach the three rows; a fourth route needs both upper bounds raised to
// 3.
const Route ROUTES[] = {
    {"town gate to Greenmarch Crossing", P2{560.0f, 512.0f}, P2{4256.0f, 512.0f}},
    {"town gate to Standing Stones", P2{560.0f, 512.0f}, P2{5632.0f, 1324.0f}},
    {"town gate to Thorn Glade", P2{560.0f, 512.0f}, P2{4608.0f, 1324.0f}},
};

void BM_AstarAcrossWorld(benchmark::State& state) {
  const World& w = sample_world();
  // Fetched before the timed loop, so that getting the grid does not count as search time.
  const NavGrid& grid = nav_grid(w);
  const Route& r = ROUTES[state.range(0)];
  std::size_t points = 0;
  for (auto _ : state) {
    auto p = astar(grid, r.from, r.to, FIND_PATH_BUDGET, true);
    // A search without a result stores 0, which adds " (no path)" to the label; the last iteration
    // decides.
    points = p ? p->points.size() : 0;
    benchmark::DoNotOptimize(p);
  }
  state.SetLabel(std::string(r.label) + (points ? "" : " (no path)"));
}
BENCHMARK(BM_AstarAcrossWorld)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FindPathAcrossWorld(benchmark::State& state) {
  const World& w = sample_world();
  (void)nav_grid(w);
  const Route& r = ROUTES[state.range(0)];
  for (auto _ : state) {
    auto p = find_path(w, r.from, r.to);
    benchmark::DoNotOptimize(p);
  }
  state.SetLabel(r.label);
}
BENCHMARK(BM_FindPathAcrossWorld)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::world::bench
