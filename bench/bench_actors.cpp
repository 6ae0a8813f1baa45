// Per-frame CPU of the actor systems with 200 animated actors in view, from
// the generated asset pack (run from a build folder that holds "assets",
// or set TW_ASSETS). The skinning matrices the renderer uploads are
// measured on their own.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/plates.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/engine/anim/animation.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/app/system_config.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/skin.hpp"
#include "tw/engine/time/time.hpp"

namespace {

using namespace tw;
using namespace tw::client;
namespace ek = protocol::entity_kind;

std::filesystem::path assets_root() {
  // A TW_ASSETS that is set wins, even when it is empty; otherwise the folder compiled into the
  // program is used.
  if (const char* a = std::getenv("TW_ASSETS")) return a;
  return TW_BENCH_ASSETS_DIR;
}

protocol::EntityKind kind_of(int i) {
  // The five kinds take turns, so 200 actors give 80 players, 80 monsters and 40 guards.
  switch (i % 5) {
    case 0: return ek::Player{catalog::Race::Human, catalog::Class::Knight};
    case 1: return ek::Player{catalog::Race::Orc, catalog::Class::Wizard};
    case 2: return ek::Monster{"skeleton"};
    case 3: return ek::Monster{"orc_raider"};
    default: return ek::Npc{protocol::NpcRole::Guard};
  }
}

// The actor systems over 200 actors on a 20 × 10 grid in front of the camera.
// With `evaluate` the engine's pose evaluation runs too.
std::unique_ptr<engine::App> make_app(bool evaluate) {
  auto app = std::make_unique<engine::App>();
  using engine::sys;
  app->add_plugins(engine::TimePlugin{}, engine::AssetPlugin{assets_root()});
  if (evaluate) {
    app->add_plugins(engine::AnimationPlugin{});
  } else {
    // Without AnimationPlugin the clip and graph stores are created by hand, so they exist in both
    // variants.
    app->init_resource<engine::Assets<engine::AnimationClip>>();
    app->init_resource<engine::Assets<engine::AnimationGraph>>();
  }
  // Each update advances engine time by the same 16,667 µs, however long the frame really takes,
  // so the simulated load does not depend on the machine's speed.
  app->insert_resource(engine::TimeUpdateStrategy::manual(std::chrono::microseconds(16667)));
  app->init_resource<engine::Assets<engine::Mesh>>();
  app->init_resource<engine::Assets<engine::StandardMaterial>>();
  app->insert_resource(make_game_state({}, {}, {}));
  app->insert_resource(ModelCache{});
  app->add_systems(engine::Startup, engine::chain(sys<load_model_catalog>, sys<setup_actor_assets>));
  // The chain fixes the order: visuals are synced before graphs are built and gear attached, and
  // animations are played before the plates update.
  app->add_systems(engine::Update,
                   engine::chain(sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>,
                                 sys<apply_model_tints>, sys<play_actor_animations>, sys<update_plates>));
  app->add_systems(engine::Update, sys<update_target_rings>.after(sys<sync_actor_visuals>));
  app->add_systems(engine::Update, sys<flash_hit_actors>.after(sys<apply_model_tints>));
  app->add_systems(engine::PostUpdate,
                   sys<actor_update_rate>.after(engine::sets::AnimationTransitions).before(engine::sets::Animation));
  engine::Camera cam;
  cam.physical_width = 1600;
  cam.physical_height = 900;
  engine::Transform eye = engine::Transform::from_xyz(0.0f, 12.0f, 30.0f).looking_at({0.0f, 0.0f, 0.0f}, {0, 1, 0});
  app->world().spawn(engine::Camera3d{}, cam, eye, engine::GlobalTransform::from(eye));

  GameState& gs = *app->world().get_resource_unmarked<GameState>();
  gs.phase = GamePhase::World;
  // The actors below take ids 1 to 200, so 1000 matches none of them and all 200 are other
  // entities.
  gs.own_id = protocol::EntityId{1000};
  for (int i = 0; i < 200; ++i) {
    protocol::EntityInfo info;
    info.id = protocol::EntityId{static_cast<std::uint64_t>(i + 1)};
    info.kind = kind_of(i);
    info.name = "Actor";
    info.level = 5;
    info.size = 1.0f;
    EntityEntry e = new_entity_entry(std::move(info));
    // Columns run from x = -19 to 19 in steps of 2, rows from z = 0 back to -22.5. Actor i = 45 is
    // in column 5 of row 2, at x = -9, z = -5.
    const float x = static_cast<float>(i % 20) * 2.0f - 19.0f;
    const float z = static_cast<float>(i / 20) * -2.5f;
    e.state.pos = P2{x, z};
    e.state.flags = i % 3 == 0 ? 0x01 : 0;
    e.samples.push_back(SnapshotSample{0.0, P2{x, z}, 0.0f});
    e.samples.push_back(SnapshotSample{0.1, P2{x + 0.1f, z}, 0.2f});
    gs.entities.emplace(protocol::EntityId{static_cast<std::uint64_t>(i + 1)}, std::move(e));
    if (i % 4 == 0) gs.action_times[protocol::EntityId{static_cast<std::uint64_t>(i + 1)}] = 0.0;
  }
  // Id 3 is the actor made with i = 2, a skeleton.
  gs.target = protocol::EntityId{3};
  gs.own_stats.attacking = protocol::EntityId{3};
  // Load everything, build the graphs and link every player.
  for (int f = 0; f < 2000; ++f) {
    gs.clock += 1.0 / 60.0;
    app->update();
    // The storage is looked up again each frame and may be null while no entity has an Animated
    // component yet.
    auto* s = app->world().storage<Animated>();
    std::size_t linked = 0;
    for (std::size_t k = 0; s && k < s->size(); ++k) linked += s->value_at(k).current ? 1u : 0u;
    if (linked >= 200 && f > 30) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return app;
}

// Times whole app updates. The game clock is moved by hand, since the app's manual time step does
// not touch it here.
void run_frames(benchmark::State& state, engine::App& app) {
  GameState& gs = *app.world().get_resource_unmarked<GameState>();
  // Counts frames across the run to choose who swings: frame 30 restarts id 31, frame 210 id 11.
  // The remainder plus one stays within 1 to 200, the ids that make_app created.
  int n = 0;
  for (auto _ : state) {
    gs.clock += 1.0 / 60.0;
    // A swing now and then keeps restarts in the mix.
    if (++n % 30 == 0) gs.action_times[protocol::EntityId{static_cast<std::uint64_t>(n % 200 + 1)}] = gs.clock;
    app.update();
  }
  // Counted after the timed loop, so it costs the measurement nothing. A value below 200 means
  // that the figure covers fewer animated actors than intended.
  auto* s = app.world().storage<Animated>();
  std::size_t linked = 0;
  for (std::size_t k = 0; s && k < s->size(); ++k) linked += s->value_at(k).current ? 1u : 0u;
  state.counters["animated_actors"] = static_cast<double>(linked);
}

// Building the app and waiting for its assets happen before the timed loop starts.
void BM_ActorSystems(benchmark::State& state) {
  auto app = make_app(false);
  run_frames(state, *app);
}
BENCHMARK(BM_ActorSystems)->Unit(benchmark::kMicrosecond);

// The same scene with AnimationPlugin added; the difference from BM_ActorSystems shows what the
// plugin's work costs.
void BM_ActorSystemsWithPoseEvaluation(benchmark::State& state) {
  auto app = make_app(true);
  run_frames(state, *app);
}
BENCHMARK(BM_ActorSystemsWithPoseEvaluation)->Unit(benchmark::kMicrosecond);

// The joint matrices of every skinned mesh: what the renderer uploads each frame.
void BM_SkinMatrices(benchmark::State& state) {
  // The app is not updated inside the loop, so each pass computes matrices from the same poses
  // that make_app left behind.
  auto app = make_app(true);
  const auto* skins = app->world().storage<engine::SkinnedMesh>();
  std::size_t joints = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the joints of one pass and not a sum over all
    // iterations.
    joints = 0;
    for (std::size_t k = 0; skins && k < skins->size(); ++k) {
      auto m = engine::skin_matrices(app->world(), skins->value_at(k));
      joints += m.size();
      // Keeps the compiler from dropping matrices that nothing else reads.
      benchmark::DoNotOptimize(m.data());
    }
  }
  state.counters["skinned_meshes"] = static_cast<double>(skins ? skins->size() : 0);
  state.counters["joints"] = static_cast<double>(joints);
}
BENCHMARK(BM_SkinMatrices)->Unit(benchmark::kMicrosecond);

}  // namespace
