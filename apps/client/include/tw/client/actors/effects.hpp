#pragma once
// Short bursts of small spheres at points on the ground: sparks of a blow,
// the burst of a skill, the puffs of a death, the motes of a level-up.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client {

struct Fx {
  double start = 0.0;
  float duration = 0.0f;
  engine::Vec3 velocity;
  float gravity = 0.0f;
  float size = 0.0f;
  float growth = 0.0f;
  std::uint8_t level = 0;
  std::uint8_t colour = 0;
  std::uint8_t style = 0;
};

struct FxCache {
  std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, engine::Handle<engine::StandardMaterial>> materials;
  engine::Handle<engine::Mesh> mesh;  // made on the first frame with an event
};

inline constexpr std::size_t MAX_EFFECTS = 64;

// One piece of a burst, relative to the ground point under the event.
struct FxPiece {
  engine::Vec3 offset;
  Fx fx;
};
std::vector<FxPiece> effect_pieces(const EffectRequest& event, double now);
std::uint8_t effect_blend_mode(std::uint8_t style);
float effect_alpha(std::uint8_t style, float t);
std::uint8_t effect_level(float alpha);

engine::Handle<engine::StandardMaterial> effect_material(FxCache& cache,
                                                         engine::Assets<engine::StandardMaterial>& materials,
                                                         std::uint8_t colour, std::uint8_t mode, std::uint8_t level);

// Spawns the bursts of the effect requests sent this frame.
void update_effects(engine::Commands commands, engine::Res<GameState> game, engine::EventReader<EffectRequest> requests,
                    engine::Option<engine::Res<WorldHandle>> world, engine::ResMut<FxCache> cache,
                    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                    engine::Query<engine::Entity, const Fx> existing);

void fade_effects(engine::Commands commands, engine::Res<GameState> game, engine::Res<engine::Time> time,
                  engine::ResMut<FxCache> cache, engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                  engine::Query<engine::Entity, Fx, engine::Transform, engine::MeshMaterial3d> effects);

}  // namespace tw::client
