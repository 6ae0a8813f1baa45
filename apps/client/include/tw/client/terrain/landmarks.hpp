#pragma once
// Every landmark of the world as a catalogued prop or a procedural shape, and
// a marker disc on every named intersection.
#include <cstdint>

#include "tw/client/models/model_cache.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// Walls longer than this many segments are cut short, so a bad world file
// cannot stall start-up.
inline constexpr std::int32_t MAX_WALL_SEGMENTS = 4096;

// Picks derived from a landmark's position: which model variant (and the yaw
// of trees and rocks), and the colours of the procedural shapes.
struct LandmarkPicks {
  float model_pick = 0.0f;
  float shape_pick = 0.0f;
};
LandmarkPicks landmark_picks(tw::P2 pos);

void spawn_landmarks(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache,
                     engine::Assets<engine::Mesh>& meshes, engine::Assets<engine::StandardMaterial>& materials);

}  // namespace tw::client
