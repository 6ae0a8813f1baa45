// Validating a world whose "world.ron" lists one region many times: every
// check must grow linearly with the number of entries, so a hostile world
// file is refused quickly. Compare the time per entry across the sizes.
#include <benchmark/benchmark.h>

#include "tw/world/parse.hpp"
#include "tw/world/validate.hpp"

namespace tw::world::bench {
namespace {

// A hunting region whose road ends on two borders, with a home and spots,
// so that the id, text id, border road and home checks all have work.
const char* const REGION =
    "(id: (0, 0), name: \"Field\", role: Hunting, level_band: Some((1, 7)), open: Always, home: Some((1, 0)),\n"
    " terrain: (seed: 3, base: 6.0, hills: 2.0, hill_scale: 200.0),\n"
    " roads: [(width: 6.0, points: [(0.0, 512.0), (1024.0, 512.0)])],\n"
    " intersections: [(id: \"x1\", name: \"X\", pos: (500.0, 512.0))],\n"
    " spots: [(id: \"a\", name: \"A\", center: (500.0, 300.0))])\n";

void BM_ValidateRepeatedRegion(benchmark::State& state) {
  const RegionSpec spec = *parse_region_file("0_0.ron", REGION);
  const std::vector<RegionFileEntry> entries(static_cast<std::size_t>(state.range(0)),
                                             RegionFileEntry{"0_0.ron", spec});
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto problems = validate_world(entries);
    lines = problems.size();
    benchmark::DoNotOptimize(join_capped(problems));
  }
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["problems"] = static_cast<double>(lines);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidateRepeatedRegion)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace tw::world::bench
