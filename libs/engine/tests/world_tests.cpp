#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "tw/engine/ecs/world.hpp"

namespace tw::engine {
namespace {

struct Pos {
  int x = 0;
};
struct Name {
  std::string text;
};
struct Res1 {
  int v = 0;
};

std::vector<Entity> children(const World& w, Entity e) {
  auto view = w.children_of(e);
  return std::vector<Entity>(view.begin(), view.end());
}

// Both sides of every link agree: each child names its parent, each parent lists its children once.
void expect_links_agree(const World& w, const std::vector<Entity>& all) {
  for (Entity e : all) {
    if (!w.is_alive(e)) continue;
    for (Entity c : w.children_of(e)) {
      EXPECT_EQ(w.parent_of(c), e) << to_string(c);
      EXPECT_EQ(std::count(w.children_of(e).begin(), w.children_of(e).end(), c), 1) << to_string(c);
    }
    if (auto p = w.parent_of(e)) {
      auto kids = children(w, *p);
      EXPECT_NE(std::find(kids.begin(), kids.end(), e), kids.end()) << to_string(e);
    }
    if (w.has<Children>(e)) {
      EXPECT_FALSE(w.children_of(e).empty()) << "an empty Children stays behind on " << to_string(e);
    }
  }
}

TEST(World, StaleHandlesNeverReachTheEntityThatReusesTheSlot) {
  World w;
  Entity a = w.spawn(Pos{1});
  ASSERT_TRUE(w.despawn(a));
  Entity b = w.spawn(Pos{2});
  EXPECT_EQ(a.index, b.index);
  EXPECT_NE(a.generation, b.generation);
  EXPECT_FALSE(w.is_alive(a));
  EXPECT_EQ(w.get<Pos>(a), nullptr);
  EXPECT_FALSE(w.insert(a, Name{"ghost"}));
  EXPECT_FALSE(w.despawn(a));
  ASSERT_NE(w.get<Pos>(b), nullptr);
  EXPECT_EQ(w.get<Pos>(b)->x, 2);
  EXPECT_EQ(to_string(b), fmt::format("{}v{}", b.index, b.generation));
}

TEST(World, RemovalKeepsEveryOtherValueWithItsEntity) {
  World w;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(w.spawn(Pos{i}, Name{fmt::format("n{}", i)}));
  // Remove from the middle, the front and the back: each swaps another value into the hole.
  for (std::size_t victim : {2u, 0u, 5u}) {
    ASSERT_TRUE(w.remove<Pos>(es[victim]).has_value());
  }
  for (int i = 0; i < 6; ++i) {
    const Entity e = es[static_cast<std::size_t>(i)];
    bool gone = i == 2 || i == 0 || i == 5;
    ASSERT_EQ(w.has<Pos>(e), !gone) << i;
    if (!gone) {
      EXPECT_EQ(w.get<Pos>(e)->x, i);
    }
    EXPECT_EQ(w.get<Name>(e)->text, fmt::format("n{}", i));
  }
  EXPECT_EQ(w.storage<Pos>()->size(), 3u);
}

TEST(World, ReinsertReplacesAndCountsAsChangedNotAdded) {
  World w;
  Entity e = w.spawn(Pos{1});
  Tick added = w.component_ticks<Pos>(e)->added;
  w.increment_change_tick();
  w.insert(e, Pos{5});
  EXPECT_EQ(w.get<Pos>(e)->x, 5);
  EXPECT_EQ(w.component_ticks<Pos>(e)->added, added);
  EXPECT_GT(w.component_ticks<Pos>(e)->changed, added);
}

TEST(World, RecursiveDespawnTakesTheWholeSubtreeOnly) {
  World w;
  Entity root = w.spawn();
  Entity a = w.spawn();
  Entity a1 = w.spawn();
  Entity a2 = w.spawn();
  Entity b = w.spawn();
  ASSERT_TRUE(w.set_parent(a, root));
  ASSERT_TRUE(w.set_parent(a1, a));
  ASSERT_TRUE(w.set_parent(a2, a));
  ASSERT_TRUE(w.set_parent(b, root));
  EXPECT_EQ(children(w, root), (std::vector<Entity>{a, b}));
  ASSERT_TRUE(w.despawn_recursive(a));
  EXPECT_FALSE(w.is_alive(a));
  EXPECT_FALSE(w.is_alive(a1));
  EXPECT_FALSE(w.is_alive(a2));
  EXPECT_TRUE(w.is_alive(b));
  EXPECT_EQ(children(w, root), (std::vector<Entity>{b}));
}

// A subtree leaves every storage in one sweep: the values left behind must
// sit packed exactly as despawning the entities one by one would leave them
// (iteration order decides, among other things, the order of UI roots), and
// each removal is logged once.
TEST(World, RecursiveDespawnPacksStoragesAsOneByOneDespawns) {
  auto build = [](World& w, std::vector<Entity>& tree) {
    Entity root = w.spawn(Pos{0}, Name{"root"});
    tree = {root};
    for (int i = 1; i <= 12; ++i) {
      Entity e = i % 3 == 0 ? w.spawn(Name{fmt::format("n{}", i)}) : w.spawn(Pos{i}, Name{fmt::format("n{}", i)});
      w.set_parent(e, tree[static_cast<std::size_t>(i / 3)]);
      tree.push_back(e);
    }
    // Outsiders before and after the tree in every storage.
    for (int i = 0; i < 4; ++i) w.spawn(Pos{100 + i}, Name{fmt::format("out{}", i)});
  };
  World batch;
  World single;
  std::vector<Entity> tree_b;
  std::vector<Entity> tree_s;
  build(batch, tree_b);
  build(single, tree_s);
  ASSERT_TRUE(batch.despawn_recursive(tree_b[0]));
  // The same entities in the same (depth-first) order, one at a time.
  std::vector<Entity> order;
  std::vector<Entity> stack{tree_s[0]};
  while (!stack.empty()) {
    Entity e = stack.back();
    stack.pop_back();
    order.push_back(e);
    auto kids = children(single, e);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  for (Entity e : order) ASSERT_TRUE(single.despawn(e));

  EXPECT_EQ(batch.entity_count(), single.entity_count());
  auto listed = [](std::span<const Entity> es) { return std::vector<Entity>(es.begin(), es.end()); };
  EXPECT_EQ(listed(batch.storage<Pos>()->entities()), listed(single.storage<Pos>()->entities()));
  EXPECT_EQ(listed(batch.storage<Name>()->entities()), listed(single.storage<Name>()->entities()));
  for (std::size_t i = 0; i < batch.storage<Name>()->size(); ++i) {
    EXPECT_EQ(batch.storage<Name>()->value_at(i).text, single.storage<Name>()->value_at(i).text);
  }
  for (TypeKey key : {type_key<Pos>(), type_key<Name>()}) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::vector<Entity> logged_b;
    std::vector<Entity> logged_s;
    for (Entity e : batch.removed_log(key).read(a)) logged_b.push_back(e);
    for (Entity e : single.removed_log(key).read(b)) logged_s.push_back(e);
    EXPECT_EQ(logged_b, logged_s);
  }
  // The freed slots come back in the same order too.
  EXPECT_EQ(batch.spawn(), single.spawn());
  for (Entity e : tree_b) EXPECT_FALSE(batch.is_alive(e));
}

// Many component types: the storages outgrow their first table and every
// one stays reachable, removable and logged.
template <int N>
struct Many {
  int v = N;
};

template <int... N>
void insert_many(World& w, Entity e, std::integer_sequence<int, N...>) {
  (w.insert(e, Many<N>{}), ...);
}

template <int... N>
int sum_many(const World& w, Entity e, std::integer_sequence<int, N...>) {
  return ((w.has<Many<N>>(e) ? w.get<Many<N>>(e)->v : -1000) + ...);
}

TEST(World, HundredsOfComponentTypesStayReachable) {
  constexpr auto types = std::make_integer_sequence<int, 150>{};
  World w;
  Entity a = w.spawn();
  Entity b = w.spawn(Pos{1});
  insert_many(w, a, types);
  insert_many(w, b, types);
  EXPECT_EQ(sum_many(w, a, types), 149 * 150 / 2);
  EXPECT_TRUE(w.has_components(a));
  ASSERT_TRUE(w.despawn(a));
  EXPECT_EQ(sum_many(w, b, types), 149 * 150 / 2);
  std::uint64_t cursor = 0;
  EXPECT_EQ(w.removed_log(type_key<Many<149>>()).read(cursor).size(), 1u);
  EXPECT_EQ(w.storage<Many<0>>()->size(), 1u);
  EXPECT_EQ(w.storage<Pos>()->size(), 1u);
}

TEST(World, PlainDespawnOrphansChildrenAndLeavesNoDanglingLinks) {
  World w;
  Entity p = w.spawn();
  Entity c = w.spawn();
  Entity g = w.spawn();
  w.set_parent(c, p);
  w.set_parent(g, c);
  ASSERT_TRUE(w.despawn(c));
  EXPECT_TRUE(w.is_alive(g));
  EXPECT_FALSE(w.parent_of(g).has_value());
  EXPECT_TRUE(w.children_of(p).empty());
  EXPECT_FALSE(w.has<Children>(p));
}

TEST(World, ParentLinksThatWouldFormALoopAreRefused) {
  World w;
  Entity a = w.spawn();
  Entity b = w.spawn();
  Entity c = w.spawn();
  w.set_parent(b, a);
  w.set_parent(c, b);
  EXPECT_FALSE(w.set_parent(a, c));
  EXPECT_FALSE(w.set_parent(a, a));
  // Moving a child to another parent leaves the old parent.
  ASSERT_TRUE(w.set_parent(c, a));
  EXPECT_TRUE(w.children_of(b).empty());
  EXPECT_EQ(children(w, a), (std::vector<Entity>{b, c}));
  // The recursive despawn terminates and takes all three.
  EXPECT_TRUE(w.despawn_recursive(a));
  EXPECT_EQ(w.entity_count(), 0u);
}

TEST(World, InsertChildPlacesChildrenInTheOrderAsked) {
  World w;
  Entity p = w.spawn();
  Entity q = w.spawn();
  Entity a = w.spawn(), b = w.spawn(), c = w.spawn(), d = w.spawn();
  std::vector<Entity> all{p, q, a, b, c, d};
  ASSERT_TRUE(w.insert_child(p, 0, a));
  ASSERT_TRUE(w.insert_child(p, 0, b));   // in front
  ASSERT_TRUE(w.insert_child(p, 99, c));  // past the end: last
  ASSERT_TRUE(w.insert_child(p, 1, d));
  EXPECT_EQ(children(w, p), (std::vector<Entity>{b, d, a, c}));
  ASSERT_TRUE(w.insert_child(p, 3, b));  // a move within the same parent
  EXPECT_EQ(children(w, p), (std::vector<Entity>{d, a, c, b}));
  ASSERT_TRUE(w.insert_child(q, 0, a));  // a move to another parent
  EXPECT_EQ(children(w, p), (std::vector<Entity>{d, c, b}));
  EXPECT_EQ(children(w, q), (std::vector<Entity>{a}));
  EXPECT_FALSE(w.insert_child(a, 0, q));  // q is a's parent: a loop
  EXPECT_FALSE(w.insert_child(p, 0, p));
  expect_links_agree(w, all);
}

TEST(World, DetachingEveryChildWhileWalkingACopyLeavesNoneLinked) {
  World w;
  Entity p = w.spawn();
  std::vector<Entity> kids;
  for (int i = 0; i < 5; ++i) {
    kids.push_back(w.spawn(Pos{i}));
    w.set_parent(kids.back(), p);
  }
  auto view = w.children_of(p);
  std::vector<Entity> copy(view.begin(), view.end());
  for (Entity c : copy) EXPECT_TRUE(w.remove_parent(c));
  EXPECT_FALSE(w.has<Children>(p));
  EXPECT_TRUE(w.children_of(p).empty());
  for (Entity c : kids) EXPECT_FALSE(w.parent_of(c).has_value());
  // A recursive despawn of the former parent leaves the former children alone.
  w.despawn_recursive(p);
  for (Entity c : kids) EXPECT_TRUE(w.is_alive(c));
}

TEST(World, ResourcesAreOptionalUntilRequired) {
  World w;
  EXPECT_EQ(w.get_resource<Res1>(), nullptr);
  EXPECT_FALSE(w.get_resource_mut<Res1>().has_value());
  try {
    (void)w.resource<Res1>();
    FAIL() << "expected MissingError";
  } catch (const MissingError& e) {
    EXPECT_NE(std::string(e.what()).find("Res1"), std::string::npos) << e.what();
  }
  w.insert_resource(Res1{4});
  EXPECT_EQ(w.resource<Res1>().v, 4);
  w.init_resource<Res1>();  // keeps the existing value
  EXPECT_EQ(w.resource<Res1>().v, 4);
  EXPECT_EQ(w.remove_resource<Res1>()->v, 4);
  EXPECT_FALSE(w.contains_resource<Res1>());
}

template <int N>
struct Tracked {
  std::vector<int>* log = nullptr;
  Tracked(std::vector<int>* l) : log(l) {}
  Tracked(Tracked&& o) noexcept : log(std::exchange(o.log, nullptr)) {}
  Tracked& operator=(Tracked&& o) noexcept {
    log = std::exchange(o.log, nullptr);
    return *this;
  }
  ~Tracked() {
    if (log) log->push_back(N);
  }
};

TEST(World, ResourcesAreReleasedInTheReverseOfTheirInsertion) {
  std::vector<int> order;
  {
    World w;
    w.insert_resource(Tracked<1>(&order));
    w.insert_resource(Tracked<2>(&order));
    w.insert_resource(Tracked<3>(&order));
    w.insert_resource(Tracked<4>(&order));
    w.remove_resource<Tracked<2>>();  // released here
    w.insert_resource(Tracked<2>(&order));
  }
  EXPECT_EQ(order, (std::vector<int>{2, 2, 4, 3, 1}));
}

TEST(World, RemovedLogsNameEntitiesThatLostTheComponent) {
  World w;
  Entity a = w.spawn(Pos{1});
  Entity b = w.spawn(Pos{2}, Name{"b"});
  Entity c = w.spawn(Name{"c"});
  w.remove<Pos>(a);
  w.despawn(b);
  w.despawn(c);
  std::uint64_t cursor = 0;
  std::vector<Entity> seen;
  for (Entity e : w.removed_log(type_key<Pos>()).read(cursor)) seen.push_back(e);
  EXPECT_EQ(seen, (std::vector<Entity>{a, b}));
  // Logs live for two frames.
  w.update_events();
  std::uint64_t late = 0;
  EXPECT_EQ(w.removed_log(type_key<Pos>()).read(late).size(), 2u);
  w.update_events();
  std::uint64_t later = 0;
  EXPECT_EQ(w.removed_log(type_key<Pos>()).read(later).size(), 0u);
}

struct Ping {
  int n = 0;
};

std::size_t readable(World& w) {
  std::uint64_t cursor = 0;
  return w.add_event<Ping>().read(cursor).size();
}

TEST(World, EventBuffersAgeOnceAFrameHoweverTheirStoreWasMade) {
  {
    // A store put in place as a plain resource still ages with the frames.
    World w;
    w.insert_resource(Events<Ping>{});
    w.send_event(Ping{1});
    w.update_events();
    EXPECT_EQ(readable(w), 1u);
    w.update_events();
    EXPECT_EQ(readable(w), 0u);
  }
  {
    // Removing a registered store must not break the frame's ageing step,
    // and a store made again keeps the two-frame lifetime (not one frame).
    World w;
    w.add_event<Ping>();
    w.remove_resource<Events<Ping>>();
    w.update_events();
    w.send_event(Ping{2});
    w.update_events();
    EXPECT_EQ(readable(w), 1u);
    w.update_events();
    EXPECT_EQ(readable(w), 0u);
  }
}

TEST(World, EventsSentWhileAReadIsWalkedBelongToTheNextRead) {
  World w;
  w.send_event(Ping{1});
  std::uint64_t cursor = 0;
  std::vector<int> first;
  auto range = w.add_event<Ping>().read(cursor);
  for (auto it = range.begin(); it != range.end() && first.size() < 10; ++it) {
    first.push_back(it->n);
    w.send_event(Ping{it->n + 10});  // an answer of the same type
  }
  EXPECT_EQ(first, (std::vector<int>{1}));
  EXPECT_EQ(range.size(), 1u);
  std::vector<int> second;
  for (const Ping& p : w.add_event<Ping>().read(cursor)) second.push_back(p.n);
  EXPECT_EQ(second, (std::vector<int>{11}));
}

}  // namespace
}  // namespace tw::engine
