/*
 * Reacts to entities that have just gained an animation player or a name. Each one climbs its
 * parents to an actor root, and the components found there decide what happens to it. A player is
 * tied to its root and given the model's animation graph, gear nodes the root does not list are
 * hidden, and hero weapon scenes are spawned under matching bones. Both passes depend on Added
 * filters, so they do not scan the whole scene each frame.
 */
#include <algorithm>
#include <array>

#include "tw/asset_manifest/clips.hpp"
#include "tw/client/actors/actor_animation.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::client {
namespace {

using asset_manifest::GEAR_NODES;

// The entity itself and at most `limit - 1` ancestors, up to the first model root.
template <class Roots>
std::optional<engine::Entity> find_model_root(engine::Entity from, const engine::Query<const engine::Parent>& parents,
                                              const Roots& roots, int limit) {
  engine::Entity e = from;
  for (int i = 0; i < limit; ++i) {
    if (roots.contains(e)) return e;
    auto p = parents.get(e);
    if (!p) return std::nullopt;
    e = p->get().entity;
  }
  return std::nullopt;
}

}  // namespace

bool is_gear_node_name(std::string_view name) {
  return std::find(GEAR_NODES.begin(), GEAR_NODES.end(), name) != GEAR_NODES.end();
}

void attach_gear(engine::Commands commands,
                 engine::Query<engine::Entity, engine::Added<engine::AnimationPlayer>> new_players,
                 engine::Query<engine::Entity, const engine::Name, engine::Added<engine::Name>> new_names,
                 engine::Query<const engine::Parent> parents, engine::Res<ModelCache> cache,
                 engine::Option<engine::ResMut<engine::AssetServer>> server,
                 engine::Query<Animated, engine::Option<const Gear>, engine::Option<const HeroWeapons>> roots) {
  // 1. Link each new player to its model root.
  for (engine::Entity player : new_players) {
    // With a limit of 12, the player itself and up to eleven ancestors are tested. Anything
    // deeper, or outside an actor, is skipped.
    auto root = find_model_root(player, parents, roots, 12);
    if (!root) continue;
    auto item = roots.get(*root);
    auto [animated, gear, weapons] = *item;
    auto model = cache->models.find(animated->model);
    // The graph handle comes from the cached model, so that entry must already hold its animation
    // data.
    if (model == cache->models.end() || !model->second.animation) continue;
    Animated& a = animated.write();
    a.player = player;
    // A new player starts without the old one's playback state, so the remembered current value
    // must not carry over.
    a.current.reset();
    commands.entity(player).insert(
        engine::AnimationGraphHandle{engine::Handle<engine::AnimationGraph>{model->second.animation->graph}},
        engine::AnimationTransitions{});
  }

  // 2. Gear nodes hidden unless listed; hero weapons hung on their bones.
  for (auto [node, name] : new_names) {
    const bool gear_node = is_gear_node_name(name.value);
    const bool bone = name.value.size() >= BONE_PREFIX.size() && name.value.starts_with(BONE_PREFIX);
    if (!gear_node && !bone) continue;
    auto root = find_model_root(node, parents, roots, 12);
    if (!root) continue;
    auto [animated, gear, weapons] = *roots.get(*root);
    if (gear_node) {
      // A root without Gear lists nothing, so all its gear nodes end up hidden.
      const bool listed =
          gear != nullptr && std::find(gear->names.begin(), gear->names.end(), name.value) != gear->names.end();
      if (!listed) commands.entity(node).insert(engine::Visibility::Hidden);
    }
    if (weapons == nullptr || !server) continue;
    for (const HeroWeapon& w : weapons->weapons) {
      // The match is on the full node name, and several weapons may hang on one bone.
      if (w.bone != name.value) continue;
      auto scene = (*server).bypass_change_detection().load_scene(std::string(w.scene) + "#Scene0");
      // The identity transform and the parent link make the weapon follow the bone's pose.
      commands
          .spawn(engine::SceneRoot{scene}, engine::Transform::identity(), engine::Visibility::Inherited, HeroWeapon3d{})
          .set_parent(node);
    }
  }
}

}  // namespace tw::client
