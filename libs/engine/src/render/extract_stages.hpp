#pragma once
// The stages of extraction, in the order extract_frame runs them: GPU copies
// of what will be drawn, the sun, the draw candidates (every visible mesh
// entity, with its bounds and flags), then each camera's view (culled, one
// sort key per item, batched).

#include <array>
#include <cstdint>
#include <vector>

#include "render_state.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh_bounds.hpp"
#include "tw/engine/render/skin.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::engine::render {

using DrawnMeshes = Query<const Mesh3d, With<GlobalTransform>, Option<const InheritedVisibility>>;
using Lights = Query<const DirectionalLight, Option<const InheritedVisibility>, Option<const GlobalTransform>,
                     Option<const CascadeShadowConfig>>;
using MeshEntities =
    Query<const Mesh3d, const GlobalTransform, Option<const InheritedVisibility>, Option<const MeshMaterial3d>,
          Option<const SkinnedMesh>, Option<const VisibilityRange>, Option<const NoFrustumCulling>,
          Option<const NotShadowCaster>, Option<const NotShadowReceiver>, Option<const Background>>;
using Cameras3d = Query<Entity, const Camera, const GlobalTransform, Option<const PerspectiveProjection>,
                        Option<const AmbientLight>, Option<const DistanceFog>, With<Camera3d>>;

// Frees the GPU copies of removed meshes and images, uploads every mesh a
// visible entity draws (recording the box of each whose arrays go) and the
// materials' textures, so a frame never samples half-made data.
void prepare_gpu_assets(RenderState& state, const DrawnMeshes& drawn, Assets<Mesh>* meshes,
                        const Assets<StandardMaterial>* materials, const Assets<Image>* images, MeshBounds* bounds);

// The first visible directional light, and its cascade settings.
Sun extract_sun(const Lights& lights, CascadeShadowConfig& cascades);

// Every visible mesh entity whose mesh is uploaded, with its world box, its
// flags and (skinned) its joints appended to the frame's joint rows.
void collect_candidates(RenderState& state, const MeshEntities& entities, const Assets<StandardMaterial>* materials,
                        const World& world, ExtractScratch& scratch);

// The frame-wide lighting a view starts from.
struct SceneLight {
  const ClearColor* clear = nullptr;
  const AmbientLight* ambient = nullptr;
  CascadeShadowConfig cascades;
  std::uint32_t shadow_size = 1024;
};

// One camera's view: its matrices, light and fog, cascades, and its opaque,
// transparent and shadow batches (instances appended to the frame's list).
CameraView build_view(RenderState& state, const ExtractScratch& scratch, Entity entity, const Camera& cam,
                      const GlobalTransform& at, const PerspectiveProjection& proj, const AmbientLight* own_ambient,
                      const DistanceFog* fog, const SceneLight& light);

}  // namespace tw::engine::render
