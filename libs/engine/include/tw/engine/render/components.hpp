#pragma once
// What an entity needs to be drawn: Mesh3d + MeshMaterial3d + Transform.
// GlobalTransform, InheritedVisibility and ViewVisibility are added by the
// engine when missing, so a game system spawns just
//   commands.spawn(Mesh3d{mesh}, MeshMaterial3d{material}, Transform::from_xyz(x, y, z));

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine {

struct Mesh3d {
  Handle<Mesh> mesh;
};
struct MeshMaterial3d {
  Handle<StandardMaterial> material;
};

// The entity casts no shadow / receives no shadow from the sun.
struct NotShadowCaster {};
struct NotShadowReceiver {};

// An opaque mesh drawn after every other opaque mesh (a sky around the
// camera): only the pixels that nothing else covers are shaded for it.
struct Background {};

// Exempts the entity from frustum culling (meshes moved by skinning beyond their bounds).
struct NoFrustumCulling {};

}  // namespace tw::engine
