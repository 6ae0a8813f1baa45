// Interface kit: one rebuild of the largest window body, a 120-row list
// with icons and buttons inside the full chrome, followed by a layout pass
// (new nodes, so every text is shaped again, as after a real rebuild).
#include <benchmark/benchmark.h>

#include "kit_fixture.hpp"
#include "sample_window.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace {

using namespace tw;
using namespace tw::client::ui;

void rebuild(benchmark::State& state, bool layout) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  engine::App app;
  app.add_plugins(engine::ui::UiPlugin{});
  load_ui_fonts(*app.world().get_resource_unmarked<engine::ui::FontSet>());
  engine::World& world = app.world();
  world.insert_resource(engine::ui::UiTarget{1600, 900, 1.0f});
  client::GameState gs;
  gs.phase = client::GamePhase::World;
  gs.open_window = client::open_window::Npc{EntityId{9}, protocol::NpcRole::Grocer, {}};
  const UiImages images = test::full_registry();
  const SkinTextures skin{ImageRef{1}, ImageRef{2}, ImageRef{3}, ImageRef{4}, ImageRef{5}};
  const WindowPlaces places;
  const engine::Entity root = test::spawn_sample_root(world, 560.0f, 720.0f);
  std::size_t nodes = 0;
  for (auto _ : state) {
    const std::vector<engine::Entity> old(world.children_of(root).begin(), world.children_of(root).end());
    for (engine::Entity e : old) world.despawn_recursive(e);
    const std::size_t before = world.entity_count();
    test::build_sample(world, root, gs, skin, images, places, rows);
    nodes = world.entity_count() - before;
    if (layout) engine::ui::ui_layout_system(world);
    // Each frame ages the event buffers (the removed-component logs among
    // them); without it the despawns' logs would grow without end.
    world.update_events();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_RebuildWindowBody(benchmark::State& state) { rebuild(state, true); }
BENCHMARK(BM_RebuildWindowBody)->Arg(20)->Arg(120)->Unit(benchmark::kMicrosecond);

// The node building alone (the kit's share of a rebuild).
void BM_BuildWindowNodesOnly(benchmark::State& state) { rebuild(state, false); }
BENCHMARK(BM_BuildWindowNodesOnly)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
