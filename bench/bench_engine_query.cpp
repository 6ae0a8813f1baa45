// Query iteration cost per entity: a Position += Velocity * Drag step over
// three components, walked by Query::for_each, by the query's iterator and
// by a hand-written loop over the same storages (the floor that the query
// is measured against), on 10,000 entities whose storages share one order
// and on 100,000 entities whose storages were filled in three different
// shuffled orders. One more pair runs the step as a system in an App, with
// the frame's own costs. The "per_entity" counter is the time per visit.
//
// Reference figures of a sparse-set ECS with views (measured elsewhere, kept
// here to compare against; its code is not part of this project): a view's
// walk costs 17.5 ns per entity on the 100,000 shuffled entities, and for_each
// should stay within 1.05 times that; spawning 100,000 entities with three
// components takes 5.9 ms and inserting a component into 50,000 of them
// 0.7 ms, which BM_SpawnThree and BM_InsertHalf should stay within 1.2 times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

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

void step(Position& p, const Velocity& v, const Drag& d) {
  p.x += v.x * d.factor;
  p.y += v.y * d.factor;
  p.z += v.z * d.factor;
}

// The benchmark's world, built once per shape.
std::unique_ptr<World> make_world(int entities, bool shuffled) {
  auto w = std::make_unique<World>();
  std::vector<Entity> es;
  es.reserve(static_cast<std::size_t>(entities));
  for (int i = 0; i < entities; ++i) es.push_back(w->spawn());
  std::mt19937 rng(20261217);
  auto order = es;
  auto fill = [&](auto make) {
    if (shuffled) std::shuffle(order.begin(), order.end(), rng);
    for (Entity e : order) w->insert(e, make(e));
  };
  fill([](Entity e) { return Position{static_cast<float>(e.index), 0.0f, 0.0f}; });
  fill([](Entity) { return Velocity{}; });
  fill([](Entity) { return Drag{}; });
  return w;
}

World& world_for(int entities, bool shuffled) {
  static std::unique_ptr<World> in_order = make_world(10'000, false);
  static std::unique_ptr<World> mixed = make_world(100'000, true);
  (void)entities;
  return shuffled ? *mixed : *in_order;
}

// Time per visited entity, printed with its unit (e.g. "3.7ns").
void per_entity(benchmark::State& state, std::size_t entities) {
  state.counters["per_entity"] = benchmark::Counter(
      static_cast<double>(entities), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using StepQuery = Query<Position, const Velocity, const Drag>;

void BM_ForEach(benchmark::State& state) {
  World& w = world_for(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    StepQuery q(w, 0, w.change_tick());
    q.for_each([](Mut<Position> p, const Velocity& v, const Drag& d) { step(p.write(), v, d); });
    benchmark::ClobberMemory();
  }
  per_entity(state, w.storage<Position>()->size());
}

void BM_Iterator(benchmark::State& state) {
  World& w = world_for(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    StepQuery q(w, 0, w.change_tick());
    for (auto [p, v, d] : q) step(p.write(), v, d);
    benchmark::ClobberMemory();
  }
  per_entity(state, w.storage<Position>()->size());
}

// The same walk written by hand: the position storage in its own order,
// the other two looked up by entity, the change tick marked per write.
void BM_HandWritten(benchmark::State& state) {
  World& w = world_for(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    SparseSet<Position>& pos = *w.storage<Position>();
    const SparseSet<Velocity>& vel = *w.storage<Velocity>();
    const SparseSet<Drag>& drag = *w.storage<Drag>();
    const Tick now = w.change_tick();
    const auto& entities = pos.entities();
    for (std::size_t i = 0; i < entities.size(); ++i) {
      auto vi = vel.dense_index(entities[i]);
      auto di = drag.dense_index(entities[i]);
      if (!vi || !di) continue;
      pos.ticks_at(i).changed = now;
      step(pos.value_at(i), vel.value_at(*vi), drag.value_at(*di));
    }
    benchmark::ClobberMemory();
  }
  per_entity(state, w.storage<Position>()->size());
}

void args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entities", "shuffled"});
  b->Args({10'000, 0});
  b->Args({100'000, 1});
}
BENCHMARK(BM_HandWritten)->Apply(args);
BENCHMARK(BM_ForEach)->Apply(args);
BENCHMARK(BM_Iterator)->Apply(args);

// As systems: 10,000 in-order entities, one frame per iteration.
void integrate_for_each(Query<Position, const Velocity, const Drag> q) {
  q.for_each([](Mut<Position> p, const Velocity& v, const Drag& d) { step(p.write(), v, d); });
}
void integrate_iterator(Query<Position, const Velocity, const Drag> q) {
  for (auto [p, v, d] : q) step(p.write(), v, d);
}

template <auto System>
void BM_SystemFrame(benchmark::State& state) {
  App app;
  for (int i = 0; i < 10'000; ++i) {
    app.world().spawn(Position{static_cast<float>(i), 0.0f, 0.0f}, Velocity{}, Drag{});
  }
  app.add_systems(Update, sys<System>);
  app.update();  // sort the schedules outside the measurement
  for (auto _ : state) app.update();
  per_entity(state, 10'000);
}
BENCHMARK(BM_SystemFrame<integrate_for_each>)->Name("BM_SystemFrame/for_each");
BENCHMARK(BM_SystemFrame<integrate_iterator>)->Name("BM_SystemFrame/iterator");

// Structural churn on 100,000 entities: spawning each with three
// components into an empty world, and inserting a fourth component into
// every other entity of a world that already holds them. The "per_entity"
// counter is the time per spawn or insert; the whole run is the time of
// the batch.
struct Health {
  int points = 100;
};

void BM_SpawnThree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) w->spawn(Position{static_cast<float>(i), 0.0f, 0.0f}, Velocity{}, Drag{});
    benchmark::DoNotOptimize(w.get());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  per_entity(state, static_cast<std::size_t>(n));
}
BENCHMARK(BM_SpawnThree)->Arg(100'000)->ArgName("entities")->Unit(benchmark::kMillisecond);

void BM_InsertHalf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    std::vector<Entity> es;
    es.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) es.push_back(w->spawn(Position{}, Velocity{}, Drag{}));
    state.ResumeTiming();
    for (std::size_t i = 0; i < es.size(); i += 2) w->insert(es[i], Health{});
    benchmark::DoNotOptimize(w.get());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  per_entity(state, static_cast<std::size_t>(n / 2));
}
BENCHMARK(BM_InsertHalf)->Arg(100'000)->ArgName("entities")->Unit(benchmark::kMillisecond);

}  // namespace
