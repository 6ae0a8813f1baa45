#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tw/engine/ecs/query.hpp"

namespace tw::engine {
namespace {

struct A {
  int v = 0;
};
struct B {
  int v = 0;
};
struct C {};
struct Never {};

std::set<int> values_of(const Query<const A>& q) {
  std::set<int> out;
  for (const A& a : q) out.insert(a.v);
  return out;
}

TEST(Query, FiltersSelectTheMatchingEntities) {
  World w;
  w.spawn(A{1});
  w.spawn(A{2}, B{20});
  w.spawn(A{3}, C{});
  w.spawn(A{4}, B{40}, C{});
  w.spawn(B{50});
  Tick last = 0, now = w.increment_change_tick();

  auto collect = [&](auto q) {
    std::set<int> out;
    for (auto item : q) out.insert(std::get<0>(std::tuple(item)).v);
    return out;
  };
  EXPECT_EQ(values_of(Query<const A>(w, last, now)), (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(collect(Query<const A, With<B>>(w, last, now)), (std::set<int>{2, 4}));
  EXPECT_EQ(collect(Query<const A, Without<B>>(w, last, now)), (std::set<int>{1, 3}));
  EXPECT_EQ(collect(Query<const A, With<B>, Without<C>>(w, last, now)), (std::set<int>{2}));
  EXPECT_EQ(collect(Query<const A, With<C>, With<B>>(w, last, now)), (std::set<int>{4}));

  // Optional terms do not restrict the match.
  int with_b = 0, total = 0;
  for (auto [e, a, b] : Query<Entity, const A, Option<const B>>(w, last, now)) {
    ++total;
    if (b) {
      ++with_b;
      EXPECT_EQ(b->v, a.v * 10);
    }
    EXPECT_TRUE(w.is_alive(e));
  }
  EXPECT_EQ(total, 4);
  EXPECT_EQ(with_b, 2);

  // A component type no entity ever had gives an empty query, not a failure.
  EXPECT_TRUE((Query<const A, With<Never>>(w, last, now).is_empty()));
  EXPECT_EQ((Query<const A, Without<Never>>(w, last, now).count()), 4u);
}

TEST(Query, MutableTermsWriteThroughAndMarkChanged) {
  World w;
  Entity e = w.spawn(A{1}, B{2});
  Tick t0 = w.increment_change_tick();
  Tick t1 = w.increment_change_tick();
  for (auto [a, b] : Query<A, const B>(w, t0, t1)) a.write().v += b.v;
  EXPECT_EQ(w.get<A>(e)->v, 3);
  EXPECT_EQ(w.component_ticks<A>(e)->changed, t1);
  // Only A was written.
  EXPECT_LT(w.component_ticks<B>(e)->changed, t1);
  Tick t2 = w.increment_change_tick();
  EXPECT_EQ((Query<const A, Changed<A>>(w, t0, t2).count()), 1u);
  EXPECT_EQ((Query<const A, Changed<B>>(w, t0, t2).count()), 0u);
  EXPECT_EQ((Query<const A, Changed<A>>(w, t1, t2).count()), 0u);
}

TEST(Query, GetAndSingleAnswerForOneEntity) {
  World w;
  Entity a = w.spawn(A{1});
  Entity b = w.spawn(A{2}, B{});
  Tick now = w.increment_change_tick();
  Query<const A, With<B>> q(w, 0, now);
  ASSERT_TRUE(q.single().has_value());
  EXPECT_EQ(q.single()->get().v, 2);
  EXPECT_TRUE(q.get(b).has_value());
  EXPECT_FALSE(q.get(a).has_value());
  EXPECT_FALSE((Query<const A>(w, 0, now).single().has_value()));  // two matches
  w.despawn(b);
  EXPECT_FALSE(q.get(b).has_value());
}

TEST(Query, EntityOnlyQueriesVisitEveryLiveEntity) {
  World w;
  Entity a = w.spawn();
  Entity b = w.spawn(A{});
  Entity c = w.spawn();
  w.despawn(b);
  std::vector<Entity> seen;
  for (Entity e : Query<Entity>(w, 0, w.change_tick())) seen.push_back(e);
  EXPECT_EQ(seen, (std::vector<Entity>{a, c}));
}

TEST(Query, SpawningWhileWalkingVisitsOnlyTheEntitiesThereAtTheStart) {
  World w;
  Entity a = w.spawn();
  Entity b = w.spawn(A{1});
  Query<Entity, Option<const A>> q(w, 0, w.change_tick());
  std::vector<Entity> seen;
  // A hand-written loop asks for end() on every step while each visit adds
  // an entity (as Commands::spawn does): it must still stop.
  for (auto it = q.begin(); it != q.end() && seen.size() < 10; ++it) {
    auto [e, maybe_a] = *it;
    seen.push_back(e);
    w.spawn();
  }
  EXPECT_EQ(seen, (std::vector<Entity>{a, b}));
  EXPECT_EQ(q.count(), 4u);
}

TEST(Query, ForEachVisitsWhatTheIteratorVisits) {
  World w;
  std::vector<Entity> es;
  for (int i = 0; i < 40; ++i) {
    Entity e = w.spawn(A{i});
    if (i % 2 == 0) w.insert(e, B{i * 10});
    if (i % 3 == 0) w.insert(e, C{});
    es.push_back(e);
  }
  for (int i = 0; i < 40; i += 7) w.remove<A>(es[static_cast<std::size_t>(i)]);  // the storages' orders differ
  Tick now = w.increment_change_tick();
  auto walk = [&](auto q) {
    std::vector<Entity> by_iterator, by_for_each, by_tuple;
    for (auto item : q) by_iterator.push_back(std::get<0>(item));
    q.for_each([&](Entity e, auto&&...) { by_for_each.push_back(e); });
    q.for_each([&](const auto& item) { by_tuple.push_back(std::get<0>(item)); });
    EXPECT_EQ(by_for_each, by_iterator);
    EXPECT_EQ(by_tuple, by_iterator);
    return by_iterator.size();
  };
  EXPECT_EQ(walk(Query<Entity, const A>(w, 0, now)), 34u);
  EXPECT_EQ(walk(Query<Entity, const A, const B>(w, 0, now)), 17u);  // B's storage is smaller: it is walked
  EXPECT_EQ(walk(Query<Entity, A, Option<const B>, Without<C>>(w, 0, now)), 22u);
  EXPECT_EQ(walk(Query<Entity, const B, With<C>>(w, 0, now)), 7u);  // walked by the filter's storage
  EXPECT_EQ(walk(Query<Entity, Option<const A>>(w, 0, now)), 40u);  // by the entity slots
  EXPECT_EQ(walk(Query<Entity, const A, With<Never>>(w, 0, now)), 0u);
}

TEST(Query, DespawnAndInsertDuringAWalkStayInsideTheLiveStorage) {
  // Outside systems nothing stops a caller from changing the world mid-walk:
  // the walk must stop at the storage's live end (the sanitizer build
  // catches any read past it) and never visit an entity twice.
  enum class Change { DespawnCurrent, DespawnAll, SpawnWithA, InsertAOnOthers };
  for (Change change : {Change::DespawnCurrent, Change::DespawnAll, Change::SpawnWithA, Change::InsertAOnOthers}) {
    for (bool use_for_each : {false, true}) {
      World w;
      std::vector<Entity> es;
      for (int i = 0; i < 8; ++i) es.push_back(w.spawn(A{i}, B{i}));
      for (int i = 0; i < 8; ++i) w.spawn(B{100 + i});
      std::vector<Entity> seen;
      auto visit = [&](Entity e, Mut<A> a, const B&) {
        seen.push_back(e);
        ASSERT_LT(seen.size(), 100u);
        a.write().v += 1;
        switch (change) {
          case Change::DespawnCurrent: w.despawn(e); break;
          case Change::DespawnAll:
            for (Entity x : es) w.despawn(x);
            break;
          case Change::SpawnWithA:
            for (int k = 0; k < 50; ++k) w.spawn(A{-1});
            break;
          case Change::InsertAOnOthers:
            for (Entity x : Query<Entity, With<B>, Without<A>>(w, 0, w.change_tick())) w.insert(x, A{-2});
            break;
        }
      };
      Query<Entity, A, const B> q(w, 0, w.change_tick());
      if (use_for_each) {
        q.for_each(visit);
      } else {
        for (auto [e, a, b] : q) visit(e, a, b);
      }
      std::vector<Entity> unique = seen;
      std::sort(unique.begin(), unique.end());
      EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << static_cast<int>(change);
      for (Entity e : seen) EXPECT_NE(std::find(es.begin(), es.end(), e), es.end()) << "a newcomer was visited";
      if (change == Change::DespawnAll) {
        EXPECT_EQ(seen.size(), 1u);
      }
      if (change == Change::SpawnWithA || change == Change::InsertAOnOthers) {
        EXPECT_EQ(seen.size(), 8u);
      }
    }
  }
}

TEST(Query, AMutHeldAcrossAStructuralChangeIsCaught) {
#if TW_ENGINE_CHECK_REFERENCES
  World w;
  Entity e = w.spawn(A{1});
  auto a = w.get_mut<A>(e);
  ASSERT_TRUE(a.has_value());
  w.insert(e, A{2});  // a replacement moves nothing
  EXPECT_EQ(a->read().v, 2);
  w.spawn(A{3});  // an insert may move every A
  EXPECT_THROW((void)a->read(), StaleReferenceError);
  EXPECT_THROW(a->write(), StaleReferenceError);
  Entity f = w.spawn(A{4});
  auto fresh = Query<A>(w, 0, w.change_tick()).get(f);
  ASSERT_TRUE(fresh.has_value());
  w.remove<A>(e);  // a removal moves the last A into the hole
  EXPECT_THROW((void)fresh->read(), StaleReferenceError);
#else
  GTEST_SKIP() << "reference checks are part of debug builds";
#endif
}

#ifndef NDEBUG
// A system that holds what its query handed out across a spawn of the same
// type, then writes through it: the storage has grown and moved. The
// engine's own check must end the run naming the type, before the write
// lands in freed memory (which a build without the check would only show
// under a sanitizer, if at all).
TEST(QueryDeathTest, AMutOfAQueryHeldAcrossASpawnEndsTheRunNamingTheType) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto misuse = []() noexcept {
    World w;
    Entity e = w.spawn(A{1});
    Query<A> q(w, 0, w.change_tick());
    for (auto a : q) {
      for (int i = 0; i < 64; ++i) w.spawn(A{i});  // the storage grows and moves
      a.write().v = 2;
    }
    (void)e;
  };
  EXPECT_DEATH(misuse(), "a reference to a .*A was used after its storage changed");
}
#endif

}  // namespace
}  // namespace tw::engine
