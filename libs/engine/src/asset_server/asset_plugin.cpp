// Spawning loaded scenes under their SceneRoot entities, and the asset plugin.

#include <vector>

#include "tw/engine/app/app.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::engine {
namespace {

void spawn_scene(World& world, Entity root, const Scene& scene, SceneInstance& instance) {
  instance.nodes.reserve(scene.nodes.size());
  for (const SceneNode& n : scene.nodes) {
    Entity e = world.spawn(Name{n.name}, n.transform, Visibility::Inherited);
    Entity parent = n.parent >= 0 ? instance.nodes[static_cast<std::size_t>(n.parent)] : root;
    world.set_parent(e, parent);
    instance.nodes.push_back(e);
  }
  for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
    const SceneNode& n = scene.nodes[i];
    for (const ScenePrimitive& p : n.primitives) {
      Entity pe = world.spawn(Mesh3d{p.mesh}, MeshMaterial3d{p.material}, Transform{}, Visibility::Inherited);
      if (n.skin >= 0 && static_cast<std::size_t>(n.skin) < scene.skins.size()) {
        const SceneSkin& s = scene.skins[static_cast<std::size_t>(n.skin)];
        SkinnedMesh skin;
        skin.inverse_bindposes = s.inverse_bindposes;
        for (int j : s.joints) skin.joints.push_back(instance.nodes[static_cast<std::size_t>(j)]);
        world.insert(pe, std::move(skin));
      }
      world.set_parent(pe, instance.nodes[i]);
    }
  }
  if (!scene.animated) return;
  // Which subtrees hold an animated node (children come after their parents).
  std::vector<bool> moves(scene.nodes.size());
  for (std::size_t i = scene.nodes.size(); i-- > 0;) {
    const SceneNode& n = scene.nodes[i];
    if (n.animated) moves[i] = true;
    if (moves[i] && n.parent >= 0) moves[static_cast<std::size_t>(n.parent)] = true;
  }
  // One player per top-level node that a clip moves; every node below it (and
  // itself) a target named by the chain of names from that node. A mesh that
  // sits beside its armature gets none: a game that links the model's player
  // must find the one that drives the bones.
  std::vector<std::vector<std::string>> paths(scene.nodes.size());
  std::vector<Entity> player_of(scene.nodes.size());
  for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
    const SceneNode& n = scene.nodes[i];
    if (n.parent < 0) {
      if (!moves[i]) continue;
      paths[i] = {n.name};
      player_of[i] = instance.nodes[i];
      world.insert(instance.nodes[i], AnimationPlayer{});
    } else {
      auto p = static_cast<std::size_t>(n.parent);
      if (paths[p].empty()) continue;  // under a top-level node without a player
      paths[i] = paths[p];
      paths[i].push_back(n.name);
      player_of[i] = player_of[p];
    }
    world.insert(instance.nodes[i], AnimationTarget{AnimationTargetId::from_names(paths[i]), player_of[i]});
  }
}

void apply_loaded_assets(World& world) {
  if (auto* server = world.get_resource_unmarked<AssetServer>()) server->apply_finished(world);
}

void spawn_scene_roots(World& world) {
  auto* roots = world.storage<SceneRoot>();
  if (!roots || roots->size() == 0) return;
  const auto* scenes = world.get_resource<Assets<Scene>>();
  const auto* server = world.get_resource<AssetServer>();
  std::vector<Entity> waiting;
  for (Entity e : roots->entities()) {
    if (!world.has<SceneInstance>(e)) waiting.push_back(e);
  }
  for (Entity e : waiting) {
    Handle<Scene> h = world.get<SceneRoot>(e)->scene;
    const Scene* scene = scenes ? scenes->get(h) : nullptr;
    if (scene) {
      SceneInstance instance;
      instance.spawned = true;
      Scene copy = *scene;  // the store may not be touched while entities are spawned
      spawn_scene(world, e, copy, instance);
      world.insert(e, std::move(instance));
    } else if (!server || server->load_state(h) == LoadState::Failed || server->load_state(h) == LoadState::NotLoaded) {
      // Nothing will come: the root stays empty (and is not looked at again).
      world.insert(e, SceneInstance{});
    }
  }
}

}  // namespace

void AssetPlugin::build(App& app) const {
  app.insert_resource(AssetServer(root));
  app.init_resource<Assets<Image>>();
  app.init_resource<Assets<Mesh>>();
  app.init_resource<Assets<StandardMaterial>>();
  app.init_resource<Assets<SkinnedMeshInverseBindposes>>();
  app.init_resource<Assets<AnimationClip>>();
  app.init_resource<Assets<AnimationGraph>>();
  app.init_resource<Assets<Scene>>();
  app.init_resource<Assets<Gltf>>();
  app.add_systems(First, chain(sys<apply_loaded_assets>, sys<spawn_scene_roots>));
}

}  // namespace tw::engine
