#pragma once
// The rendered world view that the frame benchmarks measure: the sample
// world's scenery under the default palette's sky, fog and light, seen by a
// camera, on an off-screen window of 1600 × 900 without vertical sync.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench_world_sample.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/render/render_plugin.hpp"

namespace tw::client::bench {

inline constexpr const char* BENCH_ASSETS = "build/release/assets";

// The sample world, loaded once per process.
inline std::shared_ptr<const tw::world::World> shared_sample_world() {
  static const std::shared_ptr<const tw::world::World> world = [] {
    auto loaded = tw::world::load_world_without_spawns(tw::world::bench::sample_world_dir());
    return std::make_shared<const tw::world::World>(std::move(*loaded));
  }();
  return world;
}

inline tw::engine::DefaultPlugins world_view_window(std::string title) {
  tw::engine::DefaultPlugins plugins;
  plugins.window.title = std::move(title);
  plugins.window.width = 1600;
  plugins.window.height = 900;
  plugins.window.present_mode = tw::engine::PresentMode::AutoNoVsync;
  plugins.assets.root = BENCH_ASSETS;
  return plugins;
}

// The sky dome and a camera at `eye` looking along `look`, with fog and
// ambient light.
inline void spawn_camera_view(tw::engine::Commands& commands, tw::engine::Assets<tw::engine::Mesh>& meshes,
                              tw::engine::Assets<tw::engine::StandardMaterial>& materials, tw::engine::Vec3 eye,
                              tw::engine::Vec3 look) {
  namespace engine = tw::engine;
  const auto sky = palette_color(nullptr);
  spawn_sky_dome(commands, meshes, materials, engine::Vec3{0.8f, 0.7f, 0.45f}, sky);
  engine::DistanceFog fog;
  fog.color = engine::Color::srgb(sky[0], sky[1], sky[2]);
  commands.spawn(engine::Camera3d{}, engine::Camera{},
                 engine::Transform::from_translation(eye).looking_at(eye + look, {0, 1, 0}), fog,
                 engine::AmbientLight{engine::Color::srgb(0.78f, 0.80f, 0.88f), 360.0f});
}

// The world's resources and the scenery's per-frame systems (veil walls,
// mip chains, sky and water motion). The start-up systems are the caller's.
inline void add_world_view(tw::engine::App& app) {
  namespace engine = tw::engine;
  app.insert_resource(engine::ClearColor{CLEAR_COLOR});
  app.insert_resource(WorldHandle{shared_sample_world()});
  app.insert_resource(AssetDir{BENCH_ASSETS});
  app.insert_resource(ModelCache{});
  app.add_systems(engine::Update, engine::chain(engine::sys<update_veil_walls>, engine::sys<generate_mipmaps>));
  app.add_systems(engine::Update, engine::sys<follow_camera_sky>);
  app.add_systems(engine::Update, engine::sys<animate_water_uv>);
}

// Start-up, uploads and mip chains, then the ground textures from the loader
// thread: the frames measured after this have them.
inline void settle_world_view(tw::engine::App& app) {
  for (int i = 0; i < 3; ++i) app.update();
  for (int i = 0; i < 2000 && app.world().get_resource<tw::engine::AssetServer>()->pending() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.update();
  }
  app.update();
}

}  // namespace tw::client::bench
