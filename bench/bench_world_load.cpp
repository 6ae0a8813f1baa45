// Loading the sample world: the whole load, serial and parallel, and its
// phases (heights, ground, props, sight) over all regions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "bench_world_sample.hpp"
#include "tw/world/parse.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"
#include "tw/world/sight.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world::bench {
namespace {

struct Specs {
  float water_level = 0.0f;
  std::vector<RegionSpec> regions;
  std::vector<P2> border_points;
};

const Specs& specs() {
  static const Specs s = [] {
    Specs out;
    const auto dir = sample_world_dir();
    const auto world = parse_world_file("world.ron", *read_world_text(dir / "world.ron"));
    out.water_level = world->water_level;
    for (const std::string& name : world->regions) {
      out.regions.push_back(*parse_region_file(name, *read_world_text(dir / "regions" / name)));
    }
    out.border_points = road_border_points(out.regions);
    return out;
  }();
  return s;
}

TerrainContext context_of(const RegionSpec& spec, std::optional<TownBuild>& town) {
  const P2 origin = region_origin(RegionId{spec.id.first, spec.id.second});
  std::vector<RoadLine> roads;
  for (const RoadSpec& r : spec.roads) roads.push_back(make_road_line(r.points, origin, r.width, r.round, true));
  if (spec.town) town = place_town_props(origin, *spec.town, spec.landmarks);
  return terrain_context(spec, specs().water_level, std::move(roads),
                         town ? std::optional<TownTerrain>(town->terrain) : std::nullopt, specs().border_points);
}

void BM_LoadWorld(benchmark::State& state) {
  const auto dir = sample_world_dir();
  const LoadOptions options{static_cast<unsigned>(state.range(0))};
  for (auto _ : state) {
    auto w = load_world(dir, false, options);
    benchmark::DoNotOptimize(w);
  }
}
// The whole load on 1, 2, 4 and 8 threads and on one per core (0): how far it
// scales.
BENCHMARK(BM_LoadWorld)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->ArgName("threads")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The serial and the parallel load, one after the other in every iteration,
// and the parallel time as a share of the serial one.
//
// What the machine itself allows is measured in the same iteration: a serial
// load on every core at once. When each of those takes k times as long as one
// load alone, all cores together do cores / k loads in the time of one, so no
// split of a load over them can take less than k / cores of the serial time
// (`machine_floor`; a shared or busy host makes k large). `parallel_over_floor`
// says how far the parallel load stays from that limit (1 = at it).
void BM_LoadParallelOverSerial(benchmark::State& state) {
  const auto dir = sample_world_dir();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  double serial = 0.0;
  double parallel = 0.0;
  double all_cores = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto a = load_world(dir, false, LoadOptions{1, {}});
    const auto t1 = std::chrono::steady_clock::now();
    auto b = load_world(dir, false, LoadOptions{0, {}});
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    serial += std::chrono::duration<double, std::milli>(t1 - t0).count();
    parallel += std::chrono::duration<double, std::milli>(t2 - t1).count();

    // Every thread starts its load at the same moment and is timed alone.
    std::vector<double> each(cores, 0.0);
    std::atomic<unsigned> ready{0};
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < cores; ++k) {
      threads.emplace_back([&, k] {
        ready.fetch_add(1);
        while (ready.load() < cores) std::this_thread::yield();
        const auto s0 = std::chrono::steady_clock::now();
        auto w = load_world(dir, false, LoadOptions{1, {}});
        each[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
        benchmark::DoNotOptimize(w);
      });
    }
    for (std::thread& t : threads) t.join();
    all_cores += std::accumulate(each.begin(), each.end(), 0.0) / static_cast<double>(cores);
  }
  const double n = static_cast<double>(state.iterations());
  const double floor = all_cores / (static_cast<double>(cores) * serial);
  state.counters["serial_ms"] = serial / n;
  state.counters["parallel_ms"] = parallel / n;
  state.counters["parallel_over_serial"] = parallel / serial;
  state.counters["machine_floor"] = floor;
  state.counters["parallel_over_floor"] = parallel / serial / floor;
}
BENCHMARK(BM_LoadParallelOverSerial)->UseRealTime()->Unit(benchmark::kMillisecond);

// build_region on every region of the sample world, one after the other;
// per_region is the mean time of one region.
void BM_BuildSampleRegions(benchmark::State& state) {
  for (auto _ : state) {
    for (const RegionSpec& spec : specs().regions) {
      BuiltRegion built = build_region(spec, specs().water_level, specs().border_points);
      benchmark::DoNotOptimize(built.region.heights.data());
    }
  }
  state.counters["per_region"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(specs().regions.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildSampleRegions)->Unit(benchmark::kMillisecond);

// Heights only: the height function at every grid point of every region.
void BM_PhaseHeights(benchmark::State& state) {
  for (auto _ : state) {
    for (const RegionSpec& spec : specs().regions) {
      std::optional<TownBuild> town;
      const TerrainContext ctx = context_of(spec, town);
      float sum = 0.0f;
      for (int iz = 0; iz <= 256; ++iz) {
        const float z = ctx.origin.z + static_cast<float>(iz) * 4.0f;
        for (int ix = 0; ix <= 256; ++ix) sum += terrain_height(ctx, ctx.origin.x + static_cast<float>(ix) * 4.0f, z);
      }
      benchmark::DoNotOptimize(sum);
    }
  }
}
BENCHMARK(BM_PhaseHeights)->Unit(benchmark::kMillisecond);

// Heights and ground together (the ground phase is the difference).
void BM_PhaseHeightsAndGround(benchmark::State& state) {
  for (auto _ : state) {
    for (const RegionSpec& spec : specs().regions) {
      std::optional<TownBuild> town;
      const TerrainContext ctx = context_of(spec, town);
      HeightGrid g = fill_height_grid(ctx);
      benchmark::DoNotOptimize(g);
    }
  }
}
BENCHMARK(BM_PhaseHeightsAndGround)->Unit(benchmark::kMillisecond);

// Every generated prop of every region.
void BM_PhaseProps(benchmark::State& state) {
  for (auto _ : state) {
    for (const RegionSpec& spec : specs().regions) {
      std::optional<TownBuild> town;
      const TerrainContext ctx = context_of(spec, town);
      std::size_t n = town ? town->props.size() : 0;
      n += place_waystones(ctx).size();
      n += place_road_rocks(ctx).size();
      n += camp_landmarks(ctx).size();
      n += place_forest_trees(ctx).size();
      n += scatter_rocks(ctx).size();
      benchmark::DoNotOptimize(n);
    }
  }
}
BENCHMARK(BM_PhaseProps)->Unit(benchmark::kMillisecond);

void BM_PhaseSight(benchmark::State& state) {
  const World& w = sample_world();
  for (auto _ : state) {
    for (const Region& r : w.regions) {
      SightIndex index = build_sight_index(r);
      benchmark::DoNotOptimize(index);
    }
  }
}
BENCHMARK(BM_PhaseSight)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::world::bench
