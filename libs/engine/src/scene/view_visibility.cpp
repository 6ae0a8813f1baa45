// Which mesh entities some camera sees: its frustum and the entity's
// visibility range, over the mesh's box, for every active 3D camera. Run in
// the visibility set after the camera targets are sized, so game systems of
// the next frame read what this frame draws.

#include <vector>

#include "frustum.hpp"
#include "scene_systems.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/skin.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::engine {

MeshBoundsEntry mesh_bounds_entry(const Mesh& mesh, std::uint64_t version) {
  MeshBoundsEntry out;
  out.version = version;
  if (!mesh.validate()) out.aabb = mesh.compute_aabb();
  out.skinnable = !mesh.joint_indices.empty() && !mesh.joint_weights.empty();
  return out;
}

namespace {

struct CameraReach {
  Vec3 position;
  Frustum planes;
};

// The entry for a mesh's current version, taken from its arrays when the
// cache holds an older one (the renderer records the box of a mesh whose
// arrays it frees).
const MeshBoundsEntry* bounds_of(MeshBounds& bounds, const Assets<Mesh>& meshes, Handle<Mesh> h) {
  if (const MeshBoundsEntry* known = bounds.current(meshes, h)) return known;
  const Mesh* mesh = meshes.get(h);
  if (!mesh) return nullptr;
  MeshBoundsEntry& entry = bounds.by_mesh[h.id];
  entry = mesh_bounds_entry(*mesh, meshes.version(h));
  return &entry;
}

void forget_removed_meshes(MeshBounds& bounds, const Assets<Mesh>& meshes) {
  if (bounds.seen_removals == meshes.removals()) return;
  bounds.seen_removals = meshes.removals();
  std::erase_if(bounds.by_mesh, [&](const auto& kv) { return meshes.version(Handle<Mesh>{kv.first}) == 0; });
}

}  // namespace

void update_view_visibility(
    Query<const Mesh3d, const GlobalTransform, ViewVisibility, Option<const InheritedVisibility>,
          Option<const SkinnedMesh>, Option<const NoFrustumCulling>, Option<const VisibilityRange>>
        drawables,
    Query<const Camera, const GlobalTransform, Option<const PerspectiveProjection>, With<Camera3d>> cameras,
    Option<Res<Assets<Mesh>>> mesh_store, ResMut<MeshBounds> bounds_res) {
  std::vector<CameraReach> reach;
  cameras.for_each([&](const Camera& cam, const GlobalTransform& at, const PerspectiveProjection* proj) {
    if (!cam.is_active || cam.physical_width == 0 || cam.physical_height == 0) return;
    const CameraMatrices m = camera_matrices(cam, at, proj ? *proj : PerspectiveProjection{});
    reach.push_back(CameraReach{at.translation(), frustum_planes(m.view_proj)});
  });
  const Assets<Mesh>* meshes = mesh_store.get();
  MeshBounds* bounds = meshes ? &bounds_res.bypass_change_detection() : nullptr;
  if (bounds) forget_removed_meshes(*bounds, *meshes);
  drawables.for_each([&](const Mesh3d& mesh, const GlobalTransform& at, Mut<ViewVisibility> seen,
                         const InheritedVisibility* inherited, const SkinnedMesh* skin, const NoFrustumCulling* no_cull,
                         const VisibilityRange* range) {
    bool visible = false;
    const MeshBoundsEntry* entry = bounds ? bounds_of(*bounds, *meshes, mesh.mesh) : nullptr;
    if (entry && entry->aabb && (!inherited || inherited->visible)) {
      // Skinned vertices move beyond the mesh's own box: never culled.
      const bool skinned = skin && entry->skinnable && !skin->joints.empty();
      const bool culls = !skinned && !no_cull;
      const Aabb box = world_aabb(*entry->aabb, at.matrix);
      const Vec3 origin = at.translation();
      for (const CameraReach& c : reach) {
        if (range && !range->contains(distance(c.position, origin))) continue;
        if (culls && !inside(c.planes, box)) continue;
        visible = true;
        break;
      }
    }
    seen.set_if_changed(ViewVisibility{visible});
  });
}

}  // namespace tw::engine
