#pragma once
// Scenes: a spawnable description of entities (from a glTF file's scene),
// and SceneRoot, which spawns one copy of a scene as children of its entity
// once the scene has loaded:
//   commands.spawn(SceneRoot{assets.load_scene("models/knight.glb#Scene0")}, Transform{});
// Nodes become entities with Name, Transform, Visibility and parent links;
// each primitive of a node's mesh a child with Mesh3d and MeshMaterial3d
// (and SkinnedMesh when skinned). When the file has animations, every
// top-level node with an animated node at or below it (the armature, not a
// skinned mesh beside it) gets an AnimationPlayer and the nodes below it an
// AnimationTarget, so a game finds the player among the root's descendants.

#include <string>
#include <vector>

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/render/skin.hpp"

namespace tw::engine {

// A human-readable entity name (scene nodes carry theirs).
struct Name {
  std::string value;
  friend bool operator==(const Name&, const Name&) = default;
};

struct ScenePrimitive {
  Handle<Mesh> mesh;
  Handle<StandardMaterial> material;
};

struct SceneNode {
  std::string name;
  Transform transform;
  int parent = -1;  // index into Scene::nodes, -1 for a top-level node
  std::vector<ScenePrimitive> primitives;
  int skin = -1;          // index into Scene::skins
  bool animated = false;  // some clip of the file moves this node
};

struct SceneSkin {
  Handle<SkinnedMeshInverseBindposes> inverse_bindposes;
  std::vector<int> joints;  // node indices
};

struct Scene {
  std::vector<SceneNode> nodes;  // parents always before their children
  std::vector<SceneSkin> skins;
  bool animated = false;
};

struct SceneRoot {
  Handle<Scene> scene;
};

// Put on a SceneRoot entity once its scene has been spawned (or has failed
// to load, in which case nothing was spawned under it).
struct SceneInstance {
  bool spawned = false;
  std::vector<Entity> nodes;  // the spawned node entities, in Scene::nodes order
};

}  // namespace tw::engine
