#pragma once
// Animation of the actor models: one vocabulary of standard clip names
// mapped to each rig family's own clips, one graph per loaded model, and the
// clip each actor plays, chosen from the game state every frame.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/client/actors/actor_components.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/engine/anim/animation.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/gltf/gltf.hpp"
#include "tw/engine/gltf/scene.hpp"

namespace tw::client {

// The 18 standard clip names in table order.
std::span<const std::string_view> standard_clip_names();

std::optional<ClipPick> clip_for_family(ModelFamily family, std::string_view standard_name);
// Clip names of every pick of every family, duplicates kept.
std::vector<std::string_view> collect_model_clips(std::span<const ModelFamily> families);

// Cross-fade between clips.
inline constexpr float CLIP_FADE_S = 0.18f;

// Builds the animation part of a loaded model entry (nothing when the file
// has not loaded). Returns whether it was built.
bool build_model_animation(std::string_view key, ModelEntry& entry, const engine::Gltf& file,
                           const engine::Assets<engine::AnimationClip>& clips,
                           engine::Assets<engine::AnimationGraph>& graphs);

void build_animation_graphs(engine::ResMut<ModelCache> cache,
                            engine::Option<engine::Res<engine::Assets<engine::Gltf>>> files,
                            engine::Res<engine::Assets<engine::AnimationClip>> clips,
                            engine::ResMut<engine::Assets<engine::AnimationGraph>> graphs);

// What the chooser decided for one actor this frame (exposed for tests).
struct AnimationChoice {
  std::string_view standard;
  bool attacking = false;
  double start = 0.0;
  std::optional<float> speed_own;
};
AnimationChoice choose_animation(const GameState& gs, protocol::EntityId id, const EntityEntry& entry,
                                 const Animated& animated, const ModelAnimation& anim);

using ReportedClips = std::set<std::pair<std::string, std::string>>;

void play_actor_animations(engine::Query<const Visual, Animated> actors,
                           engine::Query<engine::AnimationPlayer, engine::AnimationTransitions> players,
                           engine::Res<GameState> game, engine::Res<ModelCache> cache,
                           engine::Local<ReportedClips> reported);

void attach_gear(engine::Commands commands,
                 engine::Query<engine::Entity, engine::Added<engine::AnimationPlayer>> new_players,
                 engine::Query<engine::Entity, const engine::Name, engine::Added<engine::Name>> new_names,
                 engine::Query<const engine::Parent> parents, engine::Res<ModelCache> cache,
                 engine::Option<engine::ResMut<engine::AssetServer>> server,
                 engine::Query<Animated, engine::Option<const Gear>, engine::Option<const HeroWeapons>> roots);

// Gear node names a model scene may carry.
bool is_gear_node_name(std::string_view name);
inline constexpr std::string_view BONE_PREFIX = "mixamorig:";

}  // namespace tw::client
