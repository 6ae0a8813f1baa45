#pragma once
// The scene's CPU-side systems, run in PostUpdate with or without a GPU:
// transform propagation, then visibility (through the hierarchy, camera
// target sizes, what each camera sees). All work on typed parameters.

#include <cstdint>
#include <vector>

#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/mat4.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/mesh_bounds.hpp"
#include "tw/engine/render/skin.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine {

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
// Gives what is shown or drawn its InheritedVisibility, and what is drawn
// its ViewVisibility (queued; applied before compute_visibility runs).
void add_visibility_components(Query<Entity, With<Visibility>, Without<InheritedVisibility>> shown,
                               Query<Entity, With<Mesh3d>, Without<Visibility>, Without<InheritedVisibility>> drawn,
                               Query<Entity, With<Mesh3d>, Without<ViewVisibility>> unviewed, Commands commands);
void compute_visibility(Query<Entity, InheritedVisibility> results, Query<const Visibility> asked,
                        Query<const Parent> parents);
// Sizes every camera from its target: the primary window or its image.
void update_camera_targets(Query<Camera> cameras, Query<const Window, With<PrimaryWindow>> primary_windows,
                           Option<Res<Assets<Image>>> image_store);
void update_view_visibility(
    Query<const Mesh3d, const GlobalTransform, ViewVisibility, Option<const InheritedVisibility>,
          Option<const SkinnedMesh>, Option<const NoFrustumCulling>, Option<const VisibilityRange>>
        drawables,
    Query<const Camera, const GlobalTransform, Option<const PerspectiveProjection>, With<Camera3d>> cameras,
    Option<Res<Assets<Mesh>>> mesh_store, ResMut<MeshBounds> bounds_res);

}  // namespace tw::engine
