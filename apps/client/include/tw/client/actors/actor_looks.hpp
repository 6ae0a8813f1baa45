#pragma once
// The finishing looks of actors: the engaged ring under the enemy being
// attacked, the white flash of a hit, tinted materials under tinted models,
// and the thinning of far models' pose evaluation.

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "tw/client/actors/actor_components.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/engine/anim/animation.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::client {

// The mesh's own material while it shows a flash copy.
struct Flashed {
  engine::Handle<engine::StandardMaterial> own;
};

struct FlashState {
  std::unordered_set<std::uint64_t> previous;
  std::unordered_map<std::uint64_t, engine::Handle<engine::StandardMaterial>> copies;  // source id → flash copy
};

struct TintCache {
  std::map<std::tuple<std::uint64_t, float, float, float, float>, engine::Handle<engine::StandardMaterial>> copies;
};

// Alpha of the engaged ring at a clock time.
float engaged_ring_alpha(double clock);
// Whether a model at distance d with entity index i evaluates its pose on frame n.
bool updates_this_frame(float distance, std::uint32_t frame, std::uint32_t index);
// A tinted copy's base colour: base and tint in linear light, multiplied, alpha 1.
engine::Color tinted_color(engine::Color base, std::array<float, 4> tint);

void update_target_rings(
    engine::Res<GameState> game, engine::Option<engine::Res<WorldHandle>> world,
    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
    engine::Query<engine::Transform, engine::Visibility, const EngagedRing, engine::Without<TargetRing>> engaged,
    engine::Query<engine::Visibility, engine::With<TargetRing>, engine::Without<EngagedRing>> target_ring);

void flash_hit_actors(
    engine::Commands commands, engine::Res<GameState> game, engine::Res<ActorVisuals> visuals,
    engine::Query<const engine::Children> children,
    engine::Query<engine::MeshMaterial3d, engine::Option<const Flashed>, engine::Without<Pillar>> meshes,
    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials, engine::Local<FlashState> state);

void apply_model_tints(
    engine::Query<engine::Entity, engine::MeshMaterial3d, engine::Added<engine::MeshMaterial3d>> added,
    engine::Query<const engine::Parent> parents, engine::Query<const Tint> tints,
    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials, engine::Local<TintCache> cache);

void actor_update_rate(
    engine::Query<const engine::GlobalTransform, engine::With<engine::Camera3d>> cameras,
    engine::Query<engine::Entity, const engine::GlobalTransform, engine::AnimationPlayer,
                  engine::Option<const engine::AnimationTransitions>, engine::Without<engine::Camera3d>>
        players,
    engine::Local<std::uint32_t> frame);

}  // namespace tw::client
