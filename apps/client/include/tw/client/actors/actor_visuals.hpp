#pragma once
// Actor roots: one per entity of the game state's table, carrying the
// catalogued model (or a body of primitive meshes), placed on the terrain
// each frame, with the hero light pillars and the target ring.

#include <optional>
#include <vector>

#include "tw/client/actors/actor_components.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::client {

// Ground height under a point; 0 with no world loaded.
float ground_height(const engine::Option<engine::Res<WorldHandle>>& world, float x, float z);
float ground_height(const WorldHandle* world, float x, float z);

// Where an entity is drawn on the ground and which way it faces: the own
// hero at its predicted position, others at their interpolated snapshot.
InterpolatedPose displayed_pose(const GameState& gs, protocol::EntityId id, const EntityEntry& entry);

engine::Handle<engine::StandardMaterial> named_material(ActorAssets& cache,
                                                        engine::Assets<engine::StandardMaterial>& materials,
                                                        std::string_view name, std::array<float, 3> colour);

// Ids with a root whose entity the table no longer holds.
std::vector<std::uint64_t> vanished_entity_ids(const ActorVisuals& visuals, const GameState& gs);

// The file of a model key from the two model tables.
std::optional<std::string_view> model_file(std::string_view key);

// One part of a primitive body, relative to the root.
struct BodyPart {
  enum class Shape : std::uint8_t { Capsule, Sphere, Cube, Cone };
  Shape shape = Shape::Capsule;
  enum class Paint : std::uint8_t { Kind, Hat, Wood };
  Paint paint = Paint::Kind;
  engine::Transform transform;
};
std::vector<BodyPart> primitive_body(const protocol::EntityInfo& info);

void setup_actor_assets(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials);

// The roots that `sync_actor_visuals` places, the hero pillars and the target ring.
using ActorRootQuery = engine::Query<engine::Entity, const Visual, engine::Transform, engine::Option<const Animated>,
                                     engine::Without<TargetRing>>;
using PillarQuery =
    engine::Query<const engine::Parent, engine::Visibility, engine::With<Pillar>, engine::Without<TargetRing>>;
using TargetRingQuery = engine::Query<engine::Transform, engine::Visibility, engine::With<TargetRing>,
                                      engine::Without<Visual>, engine::Without<Pillar>>;

// Runs, in order: removal, spawning, placement, pillars, target ring.
void sync_actor_visuals(engine::Commands commands, engine::ResMut<ActorVisuals> visuals,
                        engine::ResMut<ActorAssets> assets, engine::Res<GameState> game,
                        engine::Option<engine::Res<WorldHandle>> world,
                        engine::Option<engine::ResMut<engine::AssetServer>> server,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials, ActorRootQuery roots,
                        PillarQuery pillars, TargetRingQuery target_ring);

}  // namespace tw::client
