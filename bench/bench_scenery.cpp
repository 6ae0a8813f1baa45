// The world scenery build for the sample world, one region's terrain, and a
// frame of the town view at the game's window size (llvmpipe when run with
// SDL_VIDEODRIVER=offscreen), with its triangles and draw calls. The town
// frame is also given against the machine's floor, an empty frame at the same
// size measured in the same run (wall_vs_empty, cpu_vs_empty), and with the
// process's resident memory once the view is up. The town is drawn three
// ways: with every prop on its own as the client draws it (props:0), with the
// static props joined per material, view distance and cell (props:1), and
// without its static props at all (props:2), the most that joining them could
// save; each with the landmarks' stand-in shapes (models:0) and with the prop
// models of the asset pack, as the client shows them (models:1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "bench_world_sample.hpp"
#include "bench_world_view.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/client/terrain/prop_merge.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/terrain_mesh.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/render/render_plugin.hpp"

namespace {

using namespace tw::client;
namespace engine = tw::engine;

void BM_BuildWorldScenery(benchmark::State& state) {
  const auto& world = tw::world::bench::sample_world();
  std::size_t layers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto ecs = std::make_unique<engine::World>();
    engine::CommandQueue queue;
    engine::Commands commands(ecs.get(), &queue);
    engine::Assets<engine::Mesh> meshes;
    engine::Assets<engine::StandardMaterial> materials;
    engine::Assets<engine::Image> images;
    ModelCache cache;
    fill_model_cache(cache, reserving_loader(meshes, materials));
    TextureSource textures = [&images](const std::string&) { return images.reserve_handle(); };
    state.ResumeTiming();
    layers = build_scenery(commands, world, cache, textures, meshes, materials, images).terrain_layers;
    queue.apply(*ecs);
    state.PauseTiming();
    ecs.reset();
    state.ResumeTiming();
  }
  state.counters["regions"] = static_cast<double>(world.regions.size());
  state.counters["terrain_layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_BuildWorldScenery)->Unit(benchmark::kMillisecond);

void BM_TerrainRegion(benchmark::State& state) {
  const auto& region = tw::world::bench::sample_world().regions.front();
  const TerrainGrid grid(region);
  std::size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (std::int32_t cz = 0; cz < 4; ++cz)
      for (std::int32_t cx = 0; cx < 4; ++cx)
        for (const auto& [key, mesh] : build_terrain_chunk(grid, 64 * cx, 64 * cz)) vertices += mesh.vertex_count();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_TerrainRegion)->Unit(benchmark::kMillisecond);

void spawn_town_view(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                     engine::ResMut<engine::Assets<engine::StandardMaterial>> materials) {
  bench::spawn_camera_view(commands, meshes.write(), materials.write(), engine::Vec3{512.0f, 80.0f, 700.0f},
                           engine::Vec3{0.0f, -70.0f, -188.0f});
}

struct FrameCost {
  double wall_ms = 0.0;
  double cpu_ms = 0.0;  // the whole process, rasteriser threads included
};

// Wall and processor time per frame over `frames` updates.
FrameCost time_frames(engine::App& app, int frames) {
  const auto wall_start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  for (int i = 0; i < frames; ++i) app.update();
  const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start).count();
  return {wall_ms / frames, cpu_ms / frames};
}

// The machine's floor for a frame at this size: a camera over an empty
// scene (clear, tone map, present).
FrameCost empty_frame_cost() {
  engine::App app;
  app.add_plugins(bench::world_view_window("town view"));
  app.insert_resource(engine::ClearColor{CLEAR_COLOR});
  app.world().spawn(engine::Camera3d{}, engine::Camera{}, engine::Transform{});
  for (int i = 0; i < 3; ++i) app.update();
  return time_frames(app, 20);
}

// The process's resident memory in MB (0 where /proc is not there).
double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

void BM_TownViewFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const FrameCost floor = empty_frame_cost();
  engine::App app;
  app.add_plugins(bench::world_view_window("town view"));
  bench::add_world_view(app);
  app.insert_resource(make_game_state({}, {}, {}));
  const bool models = state.range(1) != 0;
  if (models) {
    app.add_systems(engine::Startup, engine::chain(engine::sys<load_model_catalog>, engine::sys<spawn_town_view>,
                                                   engine::sys<build_world_scenery>));
  } else {
    app.add_systems(engine::Startup, engine::chain(engine::sys<spawn_town_view>, engine::sys<build_world_scenery>));
  }
  const bool merged = state.range(0) == 1;
  if (merged) app.add_systems(engine::Update, engine::sys<merge_static_props>);
  const auto warm_start = std::chrono::steady_clock::now();
  bench::settle_world_view(app);
  if (state.range(0) == 2) {
    // The town without its static scenery: what joining props could save at the most.
    const auto& marked = app.world().storage<StaticProp>()->entities();
    const std::vector<engine::Entity> props(marked.begin(), marked.end());
    for (engine::Entity e : props) app.world().despawn(e);
    app.update();
  }
  const double warm_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - warm_start).count();
  // llvmpipe rasterises on its own threads: the process's processor time per
  // frame is the work done, which a busy shared machine disturbs less than
  // the wall time.
  const auto wall_start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  for (auto _ : state) app.update();
  const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start).count();
  const auto frames = static_cast<double>(state.iterations());
  const auto* stats = app.world().get_resource<engine::RenderStats>();
  state.counters["draw_calls"] = stats->draw_calls;
  state.counters["shadow_draw_calls"] = stats->shadow_draw_calls;
  state.counters["triangles"] = stats->triangles;
  state.counters["visible_entities"] = stats->visible_entities;
  state.counters["first_frames_ms"] = warm_ms;
  state.counters["process_cpu_ms"] = cpu_ms / frames;
  state.counters["empty_wall_ms"] = floor.wall_ms;
  state.counters["empty_cpu_ms"] = floor.cpu_ms;
  state.counters["wall_vs_empty"] = (wall_ms / frames) / floor.wall_ms;
  state.counters["cpu_vs_empty"] = (cpu_ms / frames) / floor.cpu_ms;
  state.counters["resident_mb"] = resident_mb();
  state.counters["wall_ms"] = wall_ms / frames;
  const auto* joined = app.world().storage<MergedProps>();
  state.counters["merged_meshes"] = joined ? static_cast<double>(joined->size()) : 0.0;
}
BENCHMARK(BM_TownViewFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"props", "models"});

}  // namespace
