// Query iteration cost: 10,000 entities with three components, one system
// that visits each of them, 1,000 frames per measured iteration. The
// "per_visit" counter is the time per entity visit.

#include <benchmark/benchmark.h>

#include "tw/engine/app/app.hpp"

namespace {

using namespace tw::engine;

struct Position {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Velocity {
  float x = 1.0f, y = 0.5f, z = 0.25f;
};
struct Drag {
  float factor = 0.99f;
};

constexpr int ENTITIES = 10'000;
constexpr int FRAMES = 1'000;

void integrate(Query<Position, const Velocity, const Drag> q) {
  for (auto [pos, vel, drag] : q) {
    Position& p = pos.write();
    p.x += vel.x * drag.factor;
    p.y += vel.y * drag.factor;
    p.z += vel.z * drag.factor;
  }
}

void BM_QuerySystemFrames(benchmark::State& state) {
  App app;
  for (int i = 0; i < ENTITIES; ++i) {
    app.world().spawn(Position{static_cast<float>(i), 0.0f, 0.0f}, Velocity{}, Drag{});
  }
  app.add_systems(Update, sys<integrate>);
  app.update();  // sort the schedules outside the measurement
  for (auto _ : state) {
    for (int f = 0; f < FRAMES; ++f) app.update();
  }
  benchmark::DoNotOptimize(app.world().storage<Position>()->value_at(0).x);
  state.counters["per_visit"] = benchmark::Counter(static_cast<double>(ENTITIES) * FRAMES,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuerySystemFrames)->Unit(benchmark::kMillisecond);

}  // namespace
