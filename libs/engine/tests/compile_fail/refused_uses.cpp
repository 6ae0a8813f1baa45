// Uses of the engine that must not compile. Each case is built on its own
// by a test that expects the build to fail with the case's message; case 0,
// the accepted forms of the same uses, is part of the normal build.

#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace {

using namespace tw::engine;

struct Pos {
  int x = 0;
};

void exclusive(World& w) { w.spawn(Pos{}); }
void read_links(Query<const Parent>, Query<const Children>) {}
void queue_links(Commands cmds, Query<Entity, const Pos> q) {
  for (auto [e, p] : q) cmds.entity(e).remove_parent();
}

#if TW_CASE == 1
void exclusive_beside_query(World&, Query<Pos>) {}
#elif TW_CASE == 2
void mutable_parent(Query<Parent>) {}
#elif TW_CASE == 3
void optional_mutable_children(Query<Entity, Option<Children>>) {}
#elif TW_CASE == 4
void by_pointer(ResMut<Pos>) {}
#endif

}  // namespace

void tw_engine_compile_case(App& app) {
  app.add_systems(Update, sys<exclusive>);
  app.add_systems(Update, chain(sys<read_links>, sys<queue_links>));
#if TW_CASE == 1
  app.add_systems(Update, sys<exclusive_beside_query>);
#elif TW_CASE == 2
  app.add_systems(Update, sys<mutable_parent>);
#elif TW_CASE == 3
  app.add_systems(Update, sys<optional_mutable_children>);
#elif TW_CASE == 4
  app.add_systems(Update, by_pointer);
#elif TW_CASE == 5
  World& w = app.world();
  w.insert(w.spawn(), Parent{w.spawn()});
#elif TW_CASE == 6
  World& w = app.world();
  (void)w.remove<Children>(w.spawn());
#elif TW_CASE == 7
  CommandQueue queue;
  Commands cmds(&app.world(), &queue);
  cmds.spawn(Parent{});
#endif
}
