#pragma once
// Small worlds and helpers shared by the scenery tests.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "tw/client/models/model_cache.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/world/loader.hpp"
#include "tw/world/model.hpp"

namespace tw::client::testing {

inline tw::world::Region flat_region(std::int16_t x, std::int16_t z, float height = 2.0f,
                                     tw::world::Ground ground = tw::world::Ground::Grass) {
  tw::world::Region r;
  r.name = "Flat";
  r.id = tw::world::RegionId{x, z};
  r.open = tw::world::Always{};
  r.role = tw::world::RegionRole::Road;
  r.heights.assign(tw::world::GRID_POINTS, height);
  r.ground.assign(tw::world::GRID_POINTS, ground);
  return r;
}

inline void set_ground(tw::world::Region& r, int i, int k, tw::world::Ground g) {
  r.ground[tw::world::grid_index(i, k)] = g;
}

inline tw::world::World world_of(std::vector<tw::world::Region> regions, float water_level = 0.0f) {
  tw::world::World w;
  w.regions = std::move(regions);
  w.water_level = water_level;
  return w;
}

// The sample world, loaded once per test process.
inline const tw::world::World& sample_world() {
  static const std::shared_ptr<const tw::world::World> world = [] {
    auto loaded = tw::world::load_world_with_spawns("world");
    if (!loaded.has_value()) throw std::runtime_error(tw::world::world_error_text(loaded.error()));
    return std::make_shared<const tw::world::World>(std::move(*loaded));
  }();
  return *world;
}

// A cache holding every catalogued prop under fresh handles that never load.
inline ModelCache full_cache(engine::Assets<engine::Mesh>& meshes, engine::Assets<engine::StandardMaterial>& mats) {
  ModelCache cache;
  fill_model_cache(cache, reserving_loader(meshes, mats));
  return cache;
}

// A world and command queue to run placement code against.
struct Stage {
  engine::World world;
  engine::CommandQueue queue;
  engine::Commands commands{&world, &queue};
  engine::Assets<engine::Mesh> meshes;
  engine::Assets<engine::StandardMaterial> materials;
  engine::Assets<engine::Image> images;
  void apply() { queue.apply(world); }
};

}  // namespace tw::client::testing
