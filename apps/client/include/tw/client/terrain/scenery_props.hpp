#pragma once
// Small scenery placed once at start-up: decor scattered over hunting
// regions, the starting town's dressing and its notice board.
#include <cstdint>

#include "tw/client/models/model_cache.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// Props placed over every hunting region by a jittered 14 m hash grid.
std::uint32_t scatter_decor(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache);

// The town's hand-placed props plus the notice board's parts.
std::uint32_t dress_town(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache,
                         engine::Assets<engine::StandardMaterial>& materials, engine::Assets<engine::Mesh>& meshes);

// The notice board alone: boxes of wood, paper, pins and ink lines.
std::uint32_t build_notice_board(engine::Commands& commands, const tw::world::World& world,
                                 engine::Assets<engine::StandardMaterial>& materials,
                                 engine::Assets<engine::Mesh>& meshes);

}  // namespace tw::client
