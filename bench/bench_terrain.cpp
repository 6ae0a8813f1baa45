// Terrain generation cost: the height and ground grids of one region (each of
// the three terrain modes) and of the three-region fixture, and whole region
// builds with their props. Figures are per region.
#include <benchmark/benchmark.h>

#include "terrain_fixtures.hpp"
#include "tw/world/region_build.hpp"
#include "tw/world/terrain.hpp"

namespace {

using namespace tw::world;

// The argument picks one of the three specs. The border points come from all of them and are
// worked out once before the loop, so the timing covers only the context and the grid fill of the
// chosen region.
void BM_TerrainGridOneRegion(benchmark::State& state) {
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  const std::vector<P2> border = road_border_points(specs);
  const RegionSpec& spec = specs[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(spec.name);
  for (auto _ : state) {
    const TerrainContext ctx = fixtures::context_for(spec, fixtures::WATER_LEVEL, border);
    HeightGrid grid = fill_height_grid(ctx);
    // Both arrays are handed to the benchmark library so the compiler cannot drop the fill as
    // unused work.
    benchmark::DoNotOptimize(grid.heights.data());
    benchmark::DoNotOptimize(grid.ground.data());
  }
  // kIsRate divides the count by the elapsed time and kInvert turns the result over, giving
  // seconds per region: 100 iterations in 2 s are 50 per second, shown as 0.02 s.
  state.counters["per_region"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TerrainGridOneRegion)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Unlike the single-region case, the border points are computed inside the loop, so their cost is
// shared among the regions in the figure.
void BM_TerrainGridThreeRegions(benchmark::State& state) {
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  for (auto _ : state) {
    const std::vector<P2> border = road_border_points(specs);
    for (const RegionSpec& spec : specs) {
      const TerrainContext ctx = fixtures::context_for(spec, fixtures::WATER_LEVEL, border);
      HeightGrid grid = fill_height_grid(ctx);
      benchmark::DoNotOptimize(grid.heights.data());
    }
  }
  // One iteration handles every spec, so the count is iterations times specs: 10 iterations over 3
  // regions in 3 s give 30 / 3 = 10 per second, inverted to 0.1 s per region.
  state.counters["per_region"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(specs.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TerrainGridThreeRegions)->Unit(benchmark::kMillisecond);

// build_region takes the water level and border directly, so no context is prepared here.
void BM_BuildRegionThreeRegions(benchmark::State& state) {
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  for (auto _ : state) {
    const std::vector<P2> border = road_border_points(specs);
    for (const RegionSpec& spec : specs) {
      BuiltRegion built = build_region(spec, fixtures::WATER_LEVEL, border);
      benchmark::DoNotOptimize(built.region.landmarks.data());
    }
  }
  state.counters["per_region"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(specs.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildRegionThreeRegions)->Unit(benchmark::kMillisecond);

// Times single height queries against one context built beforehand.
void BM_TerrainHeightPoint(benchmark::State& state) {
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  const std::vector<P2> border = road_border_points(specs);
  const RegionSpec& spec = specs[static_cast<std::size_t>(state.range(0))];
  const TerrainContext ctx = fixtures::context_for(spec, fixtures::WATER_LEVEL, border);
  state.SetLabel(spec.name);
  float x = ctx.origin.x + 3.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(terrain_height(ctx, x, ctx.origin.z + 517.0f));
    x += 1.37f;
    // Steps of 1.37 from 3 up to 1020 give about 743 different points along one line of constant z
    // before x starts over, so the queries stay within that span however many iterations run.
    if (x > ctx.origin.x + 1020.0f) x = ctx.origin.x + 3.0f;
  }
}
BENCHMARK(BM_TerrainHeightPoint)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
