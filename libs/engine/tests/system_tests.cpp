/*
 * Exercises systems run through a SystemRunner or an App: change marks, deferred commands,
 * parameter aliasing, events, per-system locals and resources as parameters. Small systems write
 * what they observed as text lines into the Seen resource, and tests compare the whole list, which
 * checks both what was seen and in which order. A SystemRunner keeps its state between runs, so a
 * test reuses one runner wherever "since the last run" matters. Command tests either run systems
 * or fill a CommandQueue by hand and apply it. Seen has to be inserted before a system that
 * requires it runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system.hpp"

namespace tw::engine {
namespace {

struct Score {
  int value = 0;
  friend bool operator==(const Score&, const Score&) = default;
};
struct Seen {
  std::vector<std::string> lines;
};
struct Marker {
  int id = 0;
};
struct Ping {
  int n = 0;
};

// ---- change ticks ----

void write_score(ResMut<Score> s) { s.write().value += 1; }
// Writes back an equal value, which must leave no mark.
void write_same_score(ResMut<Score> s) { s.set_if_changed(Score{s.read().value}); }
void touch_without_mark(ResMut<Score> s) { s.bypass_change_detection().value += 100; }
// Goes through the three ways of reading a ResMut, none of which may mark it as changed.
void only_read_score(ResMut<Score> s) {
  const int a = s->value;
  const int b = (*s).value;
  const int c = s.read().value;
  if (a + b + c != 0) s.set_changed();  // never: the score is 0
}
void set_score(ResMut<Score> s) { s.set(Score{5}); }
// Adds one line per run. The answer is relative to this watcher's own previous run, so a write is
// reported once and then turns into "same".
void watch_score(Res<Score> s, ResMut<Seen> seen) { seen.write().lines.push_back(s.is_changed() ? "changed" : "same"); }

TEST(ChangeTicks, WritesMarkButUnchangedAndBypassedWritesDoNot) {
  struct Case {
    // A plain function pointer, since the writer is picked at run time from the table and so
    // cannot be a template argument of sys.
    void (*writer)(ResMut<Score>);
    const char* expect;
    int value;
  };
  // The final value is checked beside the mark, so "same" cannot pass merely because nothing was
  // written: the bypassed write leaves 100 and still reads as "same".
  for (const Case& c :
       {Case{write_score, "changed", 1}, Case{write_same_score, "same", 0}, Case{touch_without_mark, "same", 100},
        Case{only_read_score, "same", 0}, Case{set_score, "changed", 5}}) {
    World w;
    w.insert_resource(Score{});
    w.insert_resource(Seen{});
    SystemRunner watcher(watch_score, "watch_score");
    SystemRunner writer(c.writer, "writer");
    // Uses up the mark left by inserting the resource. Without this run the later one would report
    // "changed" for every writer.
    watcher.run(w);  // first run: the resource is new
    writer.run(w);
    watcher.run(w);
    EXPECT_EQ(w.resource<Seen>().lines, (std::vector<std::string>{"changed", c.expect})) << c.expect;
    EXPECT_EQ(w.resource<Score>().value, c.value);
  }
}

void mark_by_hand(ResMut<Score> s, Local<int> frame) {
  // Writes every frame, but counts as changed only on odd frames.
  s.bypass_change_detection().value = *frame;
  if (*frame % 2 == 1) s.set_changed();
  ++*frame;
}

TEST(ChangeTicks, ExplicitMarkAfterBypassIsSeenOnlyWhenMade) {
  World w;
  w.insert_resource(Score{});
  w.insert_resource(Seen{});
  SystemRunner writer(mark_by_hand, "mark_by_hand");
  SystemRunner watcher(watch_score, "watch_score");
  watcher.run(w);
  for (int i = 0; i < 4; ++i) {
    writer.run(w);
    watcher.run(w);
  }
  // The leading "changed" is the insertion. The four writer runs then see frame 0, 1, 2 and 3, and
  // the odd ones give "changed".
  EXPECT_EQ(w.resource<Seen>().lines, (std::vector<std::string>{"changed", "same", "changed", "same", "changed"}));
}

void count_added(Query<const Marker, Added<Marker>> q, ResMut<Seen> seen) {
  for (const Marker& m : q) seen.write().lines.push_back(fmt::format("A{}", m.id));
}
void count_added_too(Query<const Marker, Added<Marker>> q, ResMut<Seen> seen) {
  for (const Marker& m : q) seen.write().lines.push_back(fmt::format("B{}", m.id));
}

TEST(ChangeTicks, AddedIsSeenOnceByEachReader) {
  World w;
  w.insert_resource(Seen{});
  SystemRunner a(count_added, "count_added");
  SystemRunner b(count_added_too, "count_added_too");
  w.spawn(Marker{1});
  a.run(w);
  // This marker reaches the two readers at different times: b sees 1 and 2 together in its first
  // run, while a finds 2 in its second. The remaining runs add no lines because each reader has
  // already seen both.
  w.spawn(Marker{2});  // after a, before b
  b.run(w);
  a.run(w);
  b.run(w);
  a.run(w);
  EXPECT_EQ(w.resource<Seen>().lines, (std::vector<std::string>{"A1", "B1", "B2", "A2"}));
}

void read_markers_mutably(Query<Marker> q, ResMut<Seen> seen) {
  int sum = 0;
  // Reads each marker through all three accessors, then once more in for_each. With ids 1 to 4 the
  // sum is 3 * 10 + 10 = 40.
  for (Mut<Marker> m : q) sum += m->id + (*m).id + m.read().id;
  q.for_each([&](Mut<Marker> m) { sum += m->id; });
  seen.write().lines.push_back(fmt::format("sum {}", sum));
}
void bump_odd_markers(Query<Marker> q) {
  q.for_each([](Mut<Marker> m) {
    // The check reads through m-> and calls write() just for odd ids, so markers 2 and 4 are
    // visited mutably but stay unmarked. Calling write() before the check would mark all four.
    if (m->id % 2 == 1) m.write().id += 10;
  });
}
void list_changed_markers(Query<const Marker, Changed<Marker>> q, ResMut<Seen> seen) {
  std::string line = "changed";
  for (const Marker& m : q) line += fmt::format(" {}", m.id);
  // Writes a line even when no marker matched, so a bare "changed" means the watcher ran and found
  // nothing.
  seen.write().lines.push_back(line);
}

TEST(ChangeTicks, AReadOnlyWalkThroughAMutableQueryLeavesChangedFalse) {
  World w;
  w.insert_resource(Seen{});
  for (int i = 1; i <= 4; ++i) w.spawn(Marker{i});
  SystemRunner reader(read_markers_mutably, "read_markers_mutably");
  SystemRunner writer(bump_odd_markers, "bump_odd_markers");
  SystemRunner watcher(list_changed_markers, "list_changed_markers");
  watcher.run(w);  // the first run sees every marker as new
  reader.run(w);
  watcher.run(w);
  writer.run(w);
  watcher.run(w);
  EXPECT_EQ(w.resource<Seen>().lines,
            (std::vector<std::string>{"changed 1 2 3 4", "sum 40", "changed", "changed 11 13"}));
}

// ---- commands ----

void spawn_marker(Commands cmds, Local<int> n) { cmds.spawn(Marker{++*n}); }
void list_markers(Query<const Marker> q, ResMut<Seen> seen) {
  std::string line = "markers";
  for (const Marker& m : q) line += fmt::format(" {}", m.id);
  seen.write().lines.push_back(line);
}

TEST(Commands, AreAppliedBetweenChainedSystems) {
  App app;
  app.insert_resource(Seen{});
  // The before applies to the whole chain, although count_added is only added by the next call.
  app.add_systems(Update, chain(sys<list_markers>, sys<spawn_marker>).before(sys<count_added>));
  app.add_systems(Update, sys<count_added>);
  app.update();
  app.update();
  // list_markers runs first (sees the previous frame's spawns); count_added
  // runs after spawn_marker in the same frame and already sees the new one.
  EXPECT_EQ(app.world().resource<Seen>().lines, (std::vector<std::string>{"markers", "A1", "markers 1", "A2"}));
}

void despawn_all_markers(Query<Entity, With<Marker>> q, Commands cmds) {
  for (Entity e : q) cmds.entity(e).despawn_recursive();
}
void collect_removed(RemovedComponents<Marker> removed, ResMut<Seen> seen) {
  for (Entity e : removed.read()) seen.write().lines.push_back(fmt::format("removed {}", to_string(e)));
}

TEST(Commands, DespawnReachesRemovedComponentReadersOnce) {
  App app;
  app.insert_resource(Seen{});
  Entity parent = app.world().spawn(Marker{1});
  // Spawned without a Marker, so its despawn shows in is_alive but adds no line to the removal
  // list.
  Entity child = app.world().spawn();
  app.world().set_parent(child, parent);
  app.add_systems(Update, chain(sys<despawn_all_markers>, sys<collect_removed>));
  app.update();
  // The second frame finds no markers left and must not report the first frame's removal again.
  app.update();
  EXPECT_FALSE(app.world().is_alive(child));
  EXPECT_EQ(app.world().resource<Seen>().lines,
            (std::vector<std::string>{fmt::format("removed {}", to_string(parent))}));
}

TEST(Commands, OnAMissingEntityAreSkipped) {
  World w;
  CommandQueue q;
  // Filling a queue by hand defers the changes just as in a system; nothing reaches the world
  // until apply.
  Commands cmds(&w, &q);
  Entity e = w.spawn();
  w.despawn(e);
  cmds.entity(e).insert(Marker{1});
  cmds.entity(e).despawn();
  q.apply(w);  // warns, does not fail
  EXPECT_FALSE(w.is_alive(e));
  // No Marker was ever stored in this world, so a null storage shows that the insert was skipped
  // before it created one.
  EXPECT_EQ(w.storage<Marker>(), nullptr);
}

// Commands share reused blocks of memory: thousands of them, one larger
// than a block, a queue moved elsewhere and queues dropped unapplied must
// each run in order or be released, every capture destroyed once.
TEST(Commands, ManyAndLargeCommandsRunInOrderAndReleaseTheirCaptures) {
  World w;
  w.insert_resource(Seen{});
  auto held = std::make_shared<int>(0);
  auto note = [](std::string line) {
    return [line = std::move(line)](World& world) { world.resource_mut<Seen>().write().lines.push_back(line); };
  };
  CommandQueue q;
  Commands cmds(&w, &q);
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {  // the second round reuses the first one's blocks
    for (int i = 0; i < 3000; ++i) {
      std::string line = fmt::format("{}.{}", round, i);
      // Each command copies held, so the use count of that pointer tells how many captures are
      // still alive.
      cmds.add([line, held](World& world) { world.resource_mut<Seen>().write().lines.push_back(line); });
      expected.push_back(line);
      // Placed in the middle so that small commands lie on both sides of the large one. Its last
      // byte is what gets recorded, which shows that the capture arrived whole.
      if (i == 1500) {
        std::array<char, 40000> big{};
        big[39999] = 'z';
        cmds.add([big, held](World& world) {
          world.resource_mut<Seen>().write().lines.push_back(std::string(1, big[39999]));
        });
        expected.push_back("z");
      }
    }
    // 3000 small commands, the large one and held itself make 3002.
    EXPECT_EQ(held.use_count(), 3002);
    // Moves the queue away and back, since cmds keeps pointing at q. The commands have to survive
    // both moves without being copied, run or released.
    CommandQueue moved = std::move(q);
    q = std::move(moved);
    q.apply(w);
    EXPECT_EQ(held.use_count(), 1);
  }
  EXPECT_EQ(w.resource<Seen>().lines, expected);

  cmds.add([held](World&) {});
  cmds.add(note("never"));
  // Releases both captures without running them; the last size check shows that "never" was not
  // recorded.
  q.discard(w);
  EXPECT_EQ(held.use_count(), 1);
  {
    CommandQueue dropped;
    Commands later(&w, &dropped);
    later.add([held](World&) {});
    // One count for held and one for the capture in the queue. Leaving the scope destroys the
    // queue unapplied and has to bring the count back to 1.
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1);
  // Applying after discard must add no lines.
  q.apply(w);
  EXPECT_EQ(w.resource<Seen>().lines.size(), expected.size());
}

void spawn_family(Commands cmds) {
  cmds.spawn(Marker{10}).with_children([](ChildSpawner& c) {
    c.spawn(Marker{11});
    c.spawn(Marker{12});
  });
}

TEST(Commands, WithChildrenLinksBothSides) {
  World w;
  SystemRunner r(spawn_family, "spawn_family");
  r.run(w);
  // Builds the query directly on the world, as the test body is not a system and gets no
  // parameters passed in.
  Query<Entity, const Marker> q(w, 0, w.change_tick());
  Entity parent;
  for (auto [e, m] : q)
    if (m.id == 10) parent = e;
  ASSERT_TRUE(w.is_alive(parent));
  const auto& kids = w.children_of(parent);
  // Asserted rather than expected because the two entries are indexed next.
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(w.get<Marker>(kids[0])->id, 11);
  EXPECT_EQ(w.get<Marker>(kids[1])->id, 12);
  EXPECT_EQ(w.parent_of(kids[1]), parent);
}

void replace_markers(Query<Entity, const Marker> q, Commands cmds, ResMut<Seen> seen, Local<int> n) {
  std::vector<Entity> old;
  for (auto [e, m] : q) old.push_back(e);
  for (Entity e : old) cmds.entity(e).despawn();
  // The local counter gives each frame's marker its own id, 101 and then 102, so the lines tell
  // the frames apart.
  cmds.spawn(Marker{100 + ++*n});
  // Queued changes are not part of the world yet, not even for this system.
  std::string line = "own";
  for (auto [e, m] : q) line += fmt::format(" {}", m.id);
  seen.write().lines.push_back(line);
}

TEST(Commands, QueuedChangesStayInvisibleUntilAppliedAfterTheSystem) {
  App app;
  app.insert_resource(Seen{});
  app.world().spawn(Marker{1});
  app.world().spawn(Marker{2});
  app.add_systems(Update, chain(sys<replace_markers>, sys<list_markers>));
  app.update();
  app.update();
  // In the first frame replace_markers still sees 1 and 2 after queuing their despawn, and
  // list_markers then sees just 101. The second frame repeats this with 101 and 102.
  EXPECT_EQ(app.world().resource<Seen>().lines,
            (std::vector<std::string>{"own 1 2", "markers 101", "own 101", "markers 102"}));
}

TEST(Commands, DespawningTwiceOrInsideAnAlreadyDespawnedTreeIsSkipped) {
  World w;
  CommandQueue q;
  Commands cmds(&w, &q);
  Entity parent = w.spawn(Marker{1});
  Entity child = w.spawn(Marker{2});
  Entity lone = w.spawn(Marker{3});
  ASSERT_TRUE(w.set_parent(child, parent));
  // Everything below is queued while all three entities are alive, so whether a command still has
  // a target is decided during apply, one command at a time.
  cmds.entity(lone).despawn();
  cmds.entity(lone).despawn();
  cmds.entity(parent).despawn_recursive();
  cmds.entity(child).despawn();  // went with its parent
  // Both entities are gone when this runs, so it must be skipped as well.
  cmds.entity(child).set_parent(lone);
  cmds.entity(parent).despawn_recursive();
  q.apply(w);
  EXPECT_EQ(w.entity_count(), 0u);
  std::uint64_t cursor = 0;
  // Five despawns were queued, but just three entities held a Marker, so the log read from its
  // start holds three entries.
  EXPECT_EQ(w.removed_log(type_key<Marker>()).read(cursor).size(), 3u);  // each removal once

  // Slots are reused under new generations; the old handles reach nothing.
  Entity fresh = w.spawn(Marker{4});
  // Tries all three stale handles, so it does not matter which slot fresh took. A handle matched
  // by slot alone would overwrite its marker, despawn it or strip its component.
  cmds.entity(lone).insert(Marker{9});
  cmds.entity(child).despawn();
  cmds.entity(parent).remove<Marker>();
  q.apply(w);
  ASSERT_TRUE(w.is_alive(fresh));
  EXPECT_EQ(w.get<Marker>(fresh)->id, 4);
  EXPECT_EQ(w.storage<Marker>()->size(), 1u);
  EXPECT_EQ(w.entity_count(), 1u);
}

// A type of its own, so EXPECT_THROW cannot be satisfied by some other error.
struct Boom {};

void spawn_then_throw(Commands cmds, Query<Entity, const Marker> q, Local<int> runs) {
  // Counted before the throw and kept afterwards, so the second run sees 2 and gets through. If
  // the local were reset, that run would throw again.
  ++*runs;
  for (auto [e, m] : q) cmds.entity(e).despawn();
  cmds.spawn(Marker{100});
  cmds.spawn_empty();
  cmds.spawn(Marker{101}).with_children([](ChildSpawner& c) { c.spawn(Marker{102}); });
  cmds.insert_resource(Score{9});
  // Thrown after everything has been queued, so the whole batch is at stake: despawns, spawns,
  // children and a resource.
  if (*runs == 1) throw Boom{};
}

TEST(Commands, ASystemThatThrowsLeavesNoHalfAppliedCommandsAndNoEmptyEntities) {
  World w;
  Entity keep = w.spawn(Marker{1});
  SystemRunner r(spawn_then_throw, "spawn_then_throw");
  EXPECT_THROW(r.run(w), Boom);
  // Just keep remains: its queued despawn did not run, and the entities meant for the spawns are
  // gone too.
  EXPECT_EQ(w.entity_count(), 1u);
  EXPECT_TRUE(w.is_alive(keep));
  EXPECT_FALSE(w.contains_resource<Score>());
  // The next run applies its own commands only, once.
  r.run(w);
  EXPECT_FALSE(w.is_alive(keep));
  std::vector<int> ids;
  for (const Marker& m : Query<const Marker>(w, 0, w.change_tick())) ids.push_back(m.id);
  // Sorted so that the check does not depend on the order in which the query visits the markers.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 102}));
  // Markers 100, 101 and 102 plus the empty entity make 4. Leftovers of the first run would raise
  // this number.
  EXPECT_EQ(w.entity_count(), 4u);  // with the one spawned empty on purpose
  EXPECT_EQ(w.resource<Score>().value, 9);
}

TEST(Commands, ACommandThatThrowsDropsTheRestAndTheEntitiesLeftEmpty) {
  World w;
  CommandQueue q;
  Commands cmds(&w, &q);
  // id() returns the handle before anything is applied, so the test can ask about both entities
  // after the failure.
  Entity first = cmds.spawn(Marker{1}).id();
  cmds.add([](World&) { throw Boom{}; });
  Entity second = cmds.spawn(Marker{2}).id();
  EXPECT_THROW(q.apply(w), Boom);
  // Commands that ran before the throw keep their effect; there is no rollback. Those after it are
  // dropped, and the entity set aside for second goes with them.
  EXPECT_TRUE(w.is_alive(first));
  EXPECT_FALSE(w.is_alive(second));
  EXPECT_EQ(w.entity_count(), 1u);
  q.apply(w);  // nothing left over
  EXPECT_EQ(w.entity_count(), 1u);
}

void order_children(Query<Entity, const Marker, Without<Parent>> roots, Query<Entity, const Marker, With<Parent>> kids,
                    Commands cmds) {
  for (auto [root, rm] : roots) {
    // Starting from 1 2 3, moving 1 to the front changes nothing, moving 2 gives 2 1 3 and moving
    // 3 gives 3 2 1.
    for (auto [kid, km] : kids) cmds.entity(root).insert_child(0, kid);  // each in front: reversed
  }
}
void detach_children(Query<Entity, const Children> parents, Commands cmds) {
  for (auto [p, ch] : parents) {
    // The removal is queued, so the child list does not change while this loop walks it.
    for (Entity c : ch.entities) cmds.entity(c).remove_parent();
  }
}

TEST(Commands, HierarchyChangesThroughCommandsKeepBothSidesInStep) {
  World w;
  Entity root = w.spawn(Marker{0});
  std::vector<Entity> kids;
  for (int i = 1; i <= 3; ++i) {
    kids.push_back(w.spawn(Marker{i}));
    w.set_parent(kids.back(), root);
  }
  SystemRunner order(order_children, "order_children");
  order.run(w);
  auto view = w.children_of(root);
  EXPECT_EQ(std::vector<Entity>(view.begin(), view.end()), (std::vector<Entity>{kids[2], kids[1], kids[0]}));
  SystemRunner detach(detach_children, "detach_children");
  detach.run(w);
  // Once the last child has left, the Children component itself is gone and not kept as an empty
  // list.
  EXPECT_FALSE(w.has<Children>(root));
  for (Entity k : kids) EXPECT_FALSE(w.parent_of(k).has_value());
}

// ---- parameter access ----

void two_mutable_queries(Query<Marker>, Query<Entity, Marker>) {}
void mutable_beside_const(Query<Marker>, Query<const Marker>) {}
// Here the conflict lies within a single query, which names the same component mutably and as an
// optional const.
void one_query_twice(Query<Marker, Option<const Marker>>) {}
void resmut_beside_res(ResMut<Score>, Res<Score>) {}
// Option does not lift the rule, as both parameters would reach the same Score whenever it exists.
void resmut_twice(Option<ResMut<Score>>, ResMut<Score>) {}
// No entity can both have and lack a Ping, so the two mutable queries never meet on the same
// Marker.
void kept_apart(Query<Marker, With<Ping>>, Query<Marker, Without<Ping>>) {}
void reads_only(Query<const Marker>, Query<Entity, const Marker>, Res<Score>, Res<Score>) {}
void distinct_types(Query<Marker>, ResMut<Score>, Res<Seen>, Query<const Ping>) {}

// The systems above have empty bodies because only their parameter types matter. The check happens
// on the first update, when the schedule is built, and not when the system is added.
TEST(Access, AliasingParametersAreRefusedWhenTheScheduleIsBuilt) {
  struct Case {
    SystemConfig config;
    const char* problem;  // empty: accepted
  };
  // Each text is a fragment of the expected message. "Score> beside Res<" spans the end of one
  // parameter type and the start of the next, so the order of the two is checked as well.
  const Case cases[] = {
      {sys<two_mutable_queries>, "Marker, both mutably"},
      {sys<mutable_beside_const>, "Marker, one mutably"},
      {sys<one_query_twice>, "Marker twice, mutably"},
      {sys<resmut_beside_res>, "Score> beside Res<"},
      {sys<resmut_twice>, "Score> beside ResMut<"},
      {sys<kept_apart>, ""},
      {sys<reads_only>, ""},
      {sys<distinct_types>, ""},
  };
  for (const Case& c : cases) {
    // A new App per case keeps a refused system out of the next one. Both resources are inserted
    // so that a missing one cannot be the cause of a failure.
    App app;
    app.insert_resource(Score{});
    app.insert_resource(Seen{});
    app.add_systems(Update, c.config);
    const std::string problem = c.problem;
    if (problem.empty()) {
      EXPECT_NO_THROW(app.update()) << c.config.name();
      continue;
    }
    try {
      app.update();
      // Records the failure and goes on, so the remaining cases are still checked.
      ADD_FAILURE() << c.config.name() << " was accepted";
    } catch (const ScheduleBuildError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("schedule Update: system " + c.config.name() + " has parameters that alias"),
                std::string::npos)
          << msg;
      EXPECT_NE(msg.find(problem), std::string::npos) << msg;
    }
  }
  // A runner outside any schedule refuses the same way before the first run.
  World w;
  w.insert_resource(Score{});
  SystemRunner r(resmut_beside_res, "resmut_beside_res");
  // Without a schedule to name, the error type is SystemAccessError instead of ScheduleBuildError.
  EXPECT_THROW(r.run(w), SystemAccessError);
}

// ---- events ----

void send_ping(EventWriter<Ping> out, Local<int> n) { out.send(Ping{++*n}); }
// Each reader keeps its own position, so reading here takes nothing away from read_ping_b.
void read_ping_a(EventReader<Ping> in, ResMut<Seen> seen) {
  for (const Ping& p : in.read()) seen.write().lines.push_back(fmt::format("a{}", p.n));
}
void read_ping_b(EventReader<Ping> in, ResMut<Seen> seen) {
  for (const Ping& p : in.read()) seen.write().lines.push_back(fmt::format("b{}", p.n));
}

TEST(Events, EveryReaderSeesEveryEventOnceEvenWhenRunningBeforeTheWriter) {
  App app;
  app.insert_resource(Seen{});
  app.add_systems(Update, chain(sys<read_ping_a>, sys<send_ping>, sys<read_ping_b>));
  app.update();
  app.update();
  app.update();
  // In each frame b reads the ping just sent, while a, which runs before the writer, gets it one
  // frame later. An event therefore has to outlive the frame it was sent in. Ping 3 has no a3
  // because there is no fourth frame.
  EXPECT_EQ(app.world().resource<Seen>().lines, (std::vector<std::string>{"b1", "a1", "b2", "a2", "b3"}));
}

// ---- locals ----

void count_local(Local<int> n, ResMut<Seen> seen) { seen.write().lines.push_back(std::to_string(++*n)); }
void count_local_other(Local<int> n, ResMut<Seen> seen) { seen.write().lines.push_back(fmt::format("o{}", ++*n)); }

TEST(Locals, AreKeptPerSystem) {
  App app;
  app.insert_resource(Seen{});
  app.add_systems(Update, chain(sys<count_local>, sys<count_local_other>));
  app.add_systems(PostUpdate, sys<count_local>);  // the same function in another schedule: its own state
  app.update();
  app.update();
  // Each frame adds one line per registration: count_local, count_local_other, then count_local
  // again in PostUpdate. Sharing state between the two count_local registrations would give 1, o1,
  // 2 in the first frame.
  EXPECT_EQ(app.world().resource<Seen>().lines, (std::vector<std::string>{"1", "o1", "1", "2", "o2", "2"}));
}

// ---- resources as parameters ----

void needs_score(Res<Score>) {}
void maybe_score(Option<Res<Score>> s, Option<ResMut<Seen>> seen) {
  // Seen is optional too and has to be tested before use. Its absence leaves no line, while a
  // missing Score is written out as "no score".
  if (seen) (*seen).write().lines.push_back(s ? fmt::format("score {}", s->value) : "no score");
}

TEST(Resources, MissingRequiredResourceNamesSystemAndType) {
  World w;
  SystemRunner r(needs_score, "needs_score");
  try {
    r.run(w);
    FAIL() << "expected MissingError";
  } catch (const MissingError& e) {
    std::string msg = e.what();
    EXPECT_NE(msg.find("needs_score"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Score"), std::string::npos) << msg;
  }
}

void drop_score_once(Commands cmds, Local<bool> done) {
  // The flag is set on every run, so the Score that the test puts back later is not removed again.
  if (!*done) cmds.remove_resource<Score>();
  *done = true;
}

TEST(Resources, ARequiredResourceRemovedMidFrameGivesAClearErrorAndNoDamage) {
  App app;
  app.insert_resource(Score{1});
  // Chaining applies the queued removal between the two systems, so write_score finds its resource
  // gone within the same frame.
  app.add_systems(Update, chain(sys<drop_score_once>, sys<write_score>));
  try {
    app.update();
    FAIL() << "expected MissingError";
  } catch (const MissingError& e) {
    std::string msg = e.what();
    // The name comes from the function itself here and carries its namespace, unlike a runner's
    // name, which is passed in as text.
    EXPECT_NE(msg.find("system engine::write_score"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Score"), std::string::npos) << msg;
  }
  // With the resource back the next frame runs normally.
  app.insert_resource(Score{2});
  EXPECT_FALSE(app.update().has_value());
  // The failed frame left the schedule usable: write_score ran once and took the new value from 2
  // to 3.
  EXPECT_EQ(app.world().resource<Score>().value, 3);
}

TEST(Resources, OptionalResourcesMayBeAbsent) {
  World w;
  SystemRunner r(maybe_score, "maybe_score");
  r.run(w);  // neither exists: nothing happens
  w.insert_resource(Seen{});
  r.run(w);
  w.insert_resource(Score{7});
  r.run(w);
  EXPECT_EQ(w.resource<Seen>().lines, (std::vector<std::string>{"no score", "score 7"}));
}

}  // namespace
}  // namespace tw::engine
