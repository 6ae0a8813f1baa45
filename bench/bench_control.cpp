// Per-frame CPU of the client's update schedule in the world with 200
// entities in the game state: a headless client application (no window,
// no drawing) over a small flat world, the hero walking with W held. The
// figure covers the whole headless frame, so it bounds the update chain.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tw/client/app/client_app.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/palette/palette.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/world/loader.hpp"

namespace {

using namespace tw;
using namespace tw::client;
namespace ek = protocol::entity_kind;

std::shared_ptr<const tw::world::World> small_world(const std::filesystem::path& dir) {
  // Creates dir as well, as the parent of "regions", so both files below have a folder to go into.
  // Each temporary stream closes at the end of its statement, before the loader reads the files.
  std::filesystem::create_directories(dir / "regions");
  std::ofstream(dir / "world.ron") << "(generator: 2, water_level: -5.0, regions: [\"0_0.ron\"])\n";
  std::ofstream(dir / "regions" / "0_0.ron")
      << "(id: (0, 0), name: \"Plain\", role: Road, open: Always,\n"
         " terrain: (seed: 1, base: 0.0, hills: 0.0, hill_scale: 100.0))\n";
  auto loaded = tw::world::load_world_without_spawns(dir);
  // A null result lets the benchmark report an error and skip its run.
  if (!loaded) return nullptr;
  return std::make_shared<const tw::world::World>(std::move(*loaded));
}

protocol::EntityKind kind_of(int i) {
  switch (i % 4) {
    case 0: return ek::Monster{"wolf"};
    case 1: return ek::Player{catalog::Race::Human, catalog::Class::Knight};
    case 2: return ek::Npc{protocol::NpcRole::Grocer};
    default: return ek::Bag{};
  }
}

void BM_UpdateFrame200Entities(benchmark::State& state) {
  // The process id keeps runs at the same time from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tw-bench-control-" + std::to_string(::getpid()));
  auto world = small_world(dir / "world");
  if (!world) {
    state.SkipWithError("the bench world does not load");
    return;
  }
  StartupValues values;
  values.world = world;
  ClientResources resources;
  resources.assets_folder = dir / "assets";
  resources.palette = default_palette();
  engine::App app;
  assemble_client_app(app, std::move(values), std::move(resources), AppSetup{true});
  app.insert_resource(engine::TimeUpdateStrategy::manual(std::chrono::milliseconds(16)));
  // The benchmark keeps the far ends, out_rx and in_tx, and plays the server: it sends no events
  // and only drains what the client sends.
  auto [out_tx, out_rx] = make_channel<protocol::C2S>();
  auto [in_tx, in_rx] = make_channel<NetEvent>();
  install_server_link(*app.world().get_resource_unmarked<ServerConnection>(),
                      ServerLink{nullptr, std::move(out_tx), std::move(in_rx)});
  // One frame runs before the game state is filled by hand, so nothing done in that first frame
  // can overwrite the values below.
  app.update();

  GameState& gs = *app.world().get_resource_unmarked<GameState>();
  gs.phase = GamePhase::World;
  gs.own_id = protocol::EntityId{1};
  gs.own_pos = P2{300.0f, 300.0f};
  gs.own_stats.capacity = 100;
  for (int i = 0; i < 200; ++i) {
    protocol::EntityInfo info;
    info.id = protocol::EntityId{static_cast<std::uint64_t>(i + 1)};
    // The first entity has id 1, the same as own_id, so it must be a player; kind_of(0) would make
    // it a wolf.
    info.kind = i == 0 ? protocol::EntityKind{ek::Player{catalog::Race::Human, catalog::Class::Knight}} : kind_of(i);
    info.name = "E" + std::to_string(i);
    info.size = 0.5f;
    EntityEntry e = new_entity_entry(info);
    e.state.id = info.id;
    // A grid of 20 by 10 with 5 units between neighbours: x from 250 to 345, z from 250 to 295.
    // Entity i = 45 stands at (275, 260).
    e.state.pos = P2{250.0f + static_cast<float>(i % 20) * 5.0f, 250.0f + static_cast<float>(i / 20) * 5.0f};
    e.samples.push_back(SnapshotSample{0.0, e.state.pos, 0.0f});
    gs.entities[info.id] = std::move(e);
  }
  // Id 5 is the entity made with i = 4, a wolf.
  gs.target = protocol::EntityId{5};
  // Sent once with no release after it, so W stays held for the whole run.
  engine::KeyboardInput w;
  w.key_code = engine::KeyCode::KeyW;
  app.world().send_event(w);
  // Ten frames outside the measurement let the new entities and the key press take effect first.
  for (int i = 0; i < 10; ++i) app.update();

  std::optional<protocol::C2S> sent;
  for (auto _ : state) {
    app.update();
    // Empties the channel each frame so that messages do not pile up over a long run; this small
    // cost is part of the measured time.
    while (out_rx.try_receive(sent) == TryReceive::Value) {
    }
    // Walk back and forth over the same ground.
    if (gs.own_pos.z < 200.0f) gs.own_pos.z = 300.0f;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_UpdateFrame200Entities)->Unit(benchmark::kMicrosecond);

}  // namespace
