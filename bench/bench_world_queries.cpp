// Query rates on the sample world: heights and walkability at spread points,
// and a 100 m walkable corridor.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_world_sample.hpp"
#include "tw/world/nav.hpp"
#include "tw/world/queries.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world::bench {
namespace {

// Points spread over the covered box (some outside every region).
const std::vector<P2>& points() {
  static const std::vector<P2> pts = [] {
    std::vector<P2> out;
    for (std::uint32_t i = 0; i < 65536; ++i) {
      out.push_back(P2{unit(lattice_hash(11u, static_cast<std::int32_t>(i), 0)) * 6144.0f,
                       unit(lattice_hash(12u, static_cast<std::int32_t>(i), 0)) * 2048.0f});
    }
    return out;
  }();
  return pts;
}

void BM_HeightAt(benchmark::State& state) {
  const World& w = sample_world();
  const auto& pts = points();
  std::size_t i = 0;
  for (auto _ : state) {
    const P2 p = pts[i++ & 65535u];
    benchmark::DoNotOptimize(height_at(w, p.x, p.z));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeightAt);

void BM_IsWalkable(benchmark::State& state) {
  const World& w = sample_world();
  const auto& pts = points();
  std::size_t i = 0;
  for (auto _ : state) {
    const P2 p = pts[i++ & 65535u];
    benchmark::DoNotOptimize(is_walkable(w, p.x, p.z));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsWalkable);

// Inside the town, among its buildings: the most blockers per cell.
void BM_IsWalkableTown(benchmark::State& state) {
  const World& w = sample_world();
  const auto& pts = points();
  std::size_t i = 0;
  for (auto _ : state) {
    const P2 p = pts[i++ & 65535u];
    benchmark::DoNotOptimize(is_walkable(w, 362.0f + p.x * (300.0f / 6144.0f), 362.0f + p.z * (300.0f / 2048.0f)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsWalkableTown);

// 100 m along the long road of Greenmarch, 0.4 m each side.
void BM_Corridor100m(benchmark::State& state) {
  const World& w = sample_world();
  const P2 a{4296.0f, 512.0f};
  const P2 b{4396.0f, 512.0f};
  const float half = static_cast<float>(state.range(0)) * 0.1f;
  bool ok = true;
  for (auto _ : state) {
    ok = corridor_walkable(w, a, b, half);
    benchmark::DoNotOptimize(ok);
  }
  state.SetLabel(ok ? "walkable" : "blocked");
}
BENCHMARK(BM_Corridor100m)->Arg(0)->Arg(4)->ArgName("half_width_dm")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw::world::bench
