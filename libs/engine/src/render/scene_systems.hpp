#pragma once
// The renderer's CPU-side systems. The transform pair works on typed
// parameters; compute_visibility and update_camera_targets take the world
// (see their definitions).

#include <cstdint>
#include <vector>

#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/mat4.hpp"
#include "tw/engine/math/transform.hpp"

namespace tw::engine {

class World;

// What propagate_transforms keeps between runs so a frame allocates nothing.
struct TransformPropagation {
  struct Pending {
    Entity entity;
    Mat4 parent;
    int depth;
  };
  std::vector<std::uint8_t> dirty;  // by entity slot
  std::vector<Entity> changed;
  std::vector<Pending> stack;
};

// Gives every entity with a Transform its GlobalTransform (queued; applied
// before propagate_transforms runs).
void add_global_transforms(Query<Entity, With<Transform>, Without<GlobalTransform>> missing, Commands commands);
void propagate_transforms(Query<Entity, Changed<Transform>> moved, Query<Entity, Changed<GlobalTransform>> stamped,
                          Query<Entity, Changed<Parent>> relinked, RemovedComponents<Parent> unlinked,
                          RemovedComponents<Transform> unplaced, Query<const Transform> transforms,
                          Query<GlobalTransform> globals, Query<const Parent> parents, Query<const Children> children,
                          Local<TransformPropagation> scratch);
void compute_visibility(World& world);
void update_camera_targets(World& world);

}  // namespace tw::engine
