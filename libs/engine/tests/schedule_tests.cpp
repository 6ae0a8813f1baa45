/*
 * Checks how a Schedule turns add order, chains, groups, sets and before/after constraints into
 * one run order, and what it reports when it cannot. The ordering cases register node<N> systems
 * that append N to a Trace resource; run_once runs the schedule on a fresh World and returns that
 * list, so an expected order is a plain vector of ints. The failure cases expect a
 * ScheduleBuildError, either from build() or from adding a system twice. The last test draws
 * random constraints from a known order and compares positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tw/engine/app/app.hpp"

namespace tw::engine {
namespace {

struct Trace {
  std::vector<int> order;
};

template <int N>
void node(ResMut<Trace> t) {
  t.write().order.push_back(N);
}

// Each call uses a new World, so no trace is left over from an earlier run. Trace has to be
// inserted first because the nodes take it as a required ResMut.
std::vector<int> run_once(Schedule& s) {
  World w;
  w.insert_resource(Trace{});
  s.run(w);
  return w.resource<Trace>().order;
}

TEST(Schedule, UnconstrainedSystemsKeepTheOrderTheyWereAdded) {
  Schedule s("Test");
  s.add_systems(sys<node<3>>);
  s.add_systems(group(sys<node<1>>, sys<node<2>>));
  s.add_systems(sys<node<0>>);
  EXPECT_EQ(run_once(s), (std::vector<int>{3, 1, 2, 0}));
}

TEST(Schedule, ChainsAndAfterBeforeAreHonoured) {
  Schedule s("Test");
  s.add_systems(chain(sys<node<1>>, sys<node<2>>, sys<node<3>>));
  // Added after the chain but has to run before its head, so 4 moves to the front. Node 5 is
  // squeezed between 2 and 3, and the unconstrained 6 keeps its place at the end.
  s.add_systems(sys<node<4>>.before(sys<node<1>>));
  s.add_systems(sys<node<5>>.after(sys<node<2>>).before(sys<node<3>>));
  s.add_systems(sys<node<6>>);
  EXPECT_EQ(run_once(s), (std::vector<int>{4, 1, 2, 5, 3, 6}));
}

TEST(Schedule, ConstraintsOnAGroupHoldForEveryMember) {
  Schedule s("Test");
  // Names node 2 two calls before that system is added, so targets can only be resolved once the
  // schedule is built. The edges give 1, then 5 and 6, then 2, then 7 and 8, almost the reverse of
  // the add order.
  s.add_systems(chain(sys<node<7>>, sys<node<8>>).after(sys<node<2>>));
  s.add_systems(group(sys<node<5>>, sys<node<6>>).after(sys<node<1>>).before(sys<node<2>>));
  s.add_systems(chain(sys<node<1>>, sys<node<2>>));
  EXPECT_EQ(run_once(s), (std::vector<int>{1, 5, 6, 2, 7, 8}));
}

TEST(Schedule, NamedSetsOrderTheirMembersEvenWhenEmptyInBetween) {
  constexpr SystemSet Early{"Early"}, Middle{"Middle"}, Late{"Late"};
  Schedule s("Test");
  for (const auto& c : chain_sets(Early, Middle, Late)) s.configure_set(c);
  s.add_systems(sys<node<3>>.in_set(Late));
  s.add_systems(sys<node<1>>.in_set(Early));
  // Belongs to no set itself; a set can serve as a target for systems outside it.
  s.add_systems(sys<node<2>>.after(Early).before(Late));
  // The order has to pass through the empty set: 4 precedes Middle and Middle precedes Late, so 4
  // must run before 3 even though 3 was added first.
  s.add_systems(sys<node<4>>.before(Middle));  // Middle has no members
  EXPECT_EQ(run_once(s), (std::vector<int>{1, 2, 4, 3}));
}

void pump(ResMut<Trace> t) { t.write().order.push_back(1); }
void chat(ResMut<Trace> t) { t.write().order.push_back(2); }
void dispatch(ResMut<Trace> t) { t.write().order.push_back(3); }
void bystander(ResMut<Trace> t) { t.write().order.push_back(4); }
void loop_back(ResMut<Trace> t) { t.write().order.push_back(5); }
void absent(ResMut<Trace> t) { t.write().order.push_back(6); }

TEST(Schedule, ACycleIsAnErrorThatNamesItsSystems) {
  Schedule s("Update");
  s.add_systems(chain(sys<pump>, sys<chat>, sys<dispatch>));
  s.add_systems(sys<bystander>);
  // Closes the loop from dispatch back to pump. The bystander has no constraints, so it must not
  // show up in the reported path.
  s.add_systems(sys<loop_back>.after(sys<dispatch>).before(sys<pump>));
  try {
    s.build();
    // FAIL returns from the test instead of throwing, so the handler below does not catch it.
    FAIL() << "expected ScheduleBuildError";
  } catch (const ScheduleBuildError& e) {
    std::string msg = e.what();
    EXPECT_EQ(msg,
              "schedule Update has an ordering cycle: engine::pump -> engine::chat -> engine::dispatch -> "
              "engine::loop_back -> engine::pump");
  }
}

TEST(Schedule, OrderingAgainstAnAbsentSystemOrATwiceAddedSystemIsAnError) {
  Schedule a("Update");
  // Adding this must succeed, as the target could still be added later; the error comes from
  // build(). A duplicate, by contrast, is refused by add_systems itself.
  a.add_systems(sys<pump>.after(sys<absent>));
  try {
    a.build();
    FAIL();
  } catch (const ScheduleBuildError& e) {
    EXPECT_STREQ(e.what(),
                 "schedule Update: engine::pump is ordered after engine::absent, which is not in this schedule");
  }
  Schedule b("Update");
  b.add_systems(sys<pump>);
  EXPECT_THROW(b.add_systems(sys<pump>), ScheduleBuildError);
}

// Identical bodies: a linker that folds identical code may give these one
// address (the ICF test program links this file so); they stay two systems.
void twin_a(ResMut<Trace> t) { t.write().order.push_back(7); }
void twin_b(ResMut<Trace> t) { t.write().order.push_back(7); }

TEST(Schedule, SystemsWithIdenticalBodiesStayTwoSystemsWithTheirOwnNames) {
  Schedule s("Test");
  // Added in reverse of the required order, so the result depends on twin_a and twin_b being told
  // apart as targets. If they were merged, twin_b would be ordered after itself.
  s.add_systems(sys<twin_b>.after(sys<twin_a>));
  s.add_systems(sys<twin_a>.after(sys<node<1>>));
  s.add_systems(sys<node<1>>);
  EXPECT_EQ(s.order(), (std::vector<std::string>{"engine::node<1>", "engine::twin_a", "engine::twin_b"}));
  EXPECT_EQ(run_once(s), (std::vector<int>{1, 7, 7}));
  EXPECT_NE(SystemConfig::to_target(sys<twin_a>).key, SystemConfig::to_target(sys<twin_b>).key);
  // Type keys are distinct objects as well, even for empty types.
  struct EmptyA {};
  struct EmptyB {};
  EXPECT_NE(type_key<EmptyA>(), type_key<EmptyB>());
  EXPECT_EQ(type_key<const EmptyA>(), type_key<EmptyA>());
}

TEST(Schedule, SystemNamesKeepTheirNamespacesBelowTheProjectRoot) {
  struct Case {
    const char* pretty;
    const char* name;
  };
  // Traces the shortening: a leading &, the tw:: root, anonymous namespace parts and the parameter
  // list go, while template arguments stay as written, including a tw:: inside them. A name
  // without the root is unchanged.
  for (const Case& c :
       {Case{"tw::client::app::net_pump", "client::app::net_pump"},
        Case{"&tw::engine::(anonymous namespace)::keyboard_input", "engine::keyboard_input"},
        Case{"tw::engine::{anonymous}::node<3>", "engine::node<3>"}, Case{"stand_in::net_pump", "stand_in::net_pump"},
        Case{"tw::ui::layout<tw::ui::Row>(int)", "ui::layout<tw::ui::Row>"}}) {
    EXPECT_EQ(detail::short_function_name(c.pretty), c.name);
  }
}

// Random constraint sets drawn from a hidden total order are always
// satisfiable; the sorted order must honour every one of them.
constexpr std::size_t N = 12;
// Expands to node<0> up to node<11>, so the array index equals the number that system records.
template <std::size_t... I>
std::array<SystemConfig, N> make_nodes(std::index_sequence<I...>) {
  return {SystemConfig(sys<node<static_cast<int>(I)>>)...};
}
template <std::size_t... I>
std::array<OrderTarget, N> make_targets(std::index_sequence<I...>) {
  return {SystemConfig::to_target(sys<node<static_cast<int>(I)>>)...};
}

TEST(Schedule, RandomValidConstraintSetsAreHonoured) {
  // The fixed seed repeats the same rounds on each run with one standard library. Another library
  // may draw differently, as shuffle and the distributions are not specified exactly.
  std::mt19937 rng(20261217);
  for (int round = 0; round < 200; ++round) {
    std::array<std::size_t, N> hidden;
    for (std::size_t i = 0; i < N; ++i) hidden[i] = i;
    std::shuffle(hidden.begin(), hidden.end(), rng);  // hidden[rank] = node
    // The inverse of hidden: if hidden[0] is 4, then rank[4] is 0.
    std::array<std::size_t, N> rank{};
    for (std::size_t r = 0; r < N; ++r) rank[hidden[r]] = r;

    auto nodes = make_nodes(std::make_index_sequence<N>{});
    auto targets = make_targets(std::make_index_sequence<N>{});
    std::vector<std::pair<std::size_t, std::size_t>> must;  // first before second
    std::uniform_int_distribution<std::size_t> pick(0, N - 1);
    int count = std::uniform_int_distribution<int>(0, 25)(rng);
    for (int k = 0; k < count; ++k) {
      std::size_t x = pick(rng), y = pick(rng);
      if (x == y) continue;
      // Turns each pair to follow the hidden order, so the constraints can never form a cycle.
      if (rank[x] > rank[y]) std::swap(x, y);
      must.emplace_back(x, y);
      // States the same edge from either end at random, so both before and after are exercised.
      if (rng() % 2) {
        nodes[x] = std::move(nodes[x]).before(targets[y]);
      } else {
        nodes[y] = std::move(nodes[y]).after(targets[x]);
      }
    }
    // Some members go in as chains that follow the hidden order.
    Schedule s("Random");
    std::vector<bool> added(N, false);
    std::size_t a = hidden[0], b = hidden[1], c = hidden[2];
    if (round % 3 == 0) {
      s.add_systems(chain(nodes[a], nodes[b], nodes[c]));
      added[a] = added[b] = added[c] = true;
      must.emplace_back(a, b);
      must.emplace_back(b, c);
    }
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < N; ++i)
      if (!added[i]) rest.push_back(i);
    // Shuffled so that add order alone cannot satisfy the constraints by luck.
    std::shuffle(rest.begin(), rest.end(), rng);
    for (std::size_t i : rest) s.add_systems(nodes[i]);

    std::vector<int> got = run_once(s);
    // Has to stop the test on a mismatch, since the loop below reads N entries of got.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(N));
    std::array<std::size_t, N> pos{};
    for (std::size_t i = 0; i < N; ++i) pos[static_cast<std::size_t>(got[i])] = i;
    for (auto [x, y] : must) {
      ASSERT_LT(pos[x], pos[y]) << "round " << round << ": node " << x << " must run before " << y;
    }
  }
}

}  // namespace
}  // namespace tw::engine
