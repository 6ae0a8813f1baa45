#include <gtest/gtest.h>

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
  struct Never {};
  EXPECT_TRUE((Query<const A, With<Never>>(w, last, now).is_empty()));
  EXPECT_EQ((Query<const A, Without<Never>>(w, last, now).count()), 4u);
}

TEST(Query, MutableTermsWriteThroughAndMarkChanged) {
  World w;
  Entity e = w.spawn(A{1}, B{2});
  Tick t0 = w.increment_change_tick();
  Tick t1 = w.increment_change_tick();
  for (auto [a, b] : Query<A, const B>(w, t0, t1)) a->v += b.v;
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

}  // namespace
}  // namespace tw::engine
