// Extraction's first stage: the GPU copies of what this frame may draw.

#include "extract_stages.hpp"
#include "gpu_assets.hpp"

namespace tw::engine::render {

// Brings the GPU copies up to date before drawing: stale uploads go first, then the meshes of
// entities not hidden by inheritance (one without InheritedVisibility counts as visible), then the
// textures of every stored material, drawn or not. state.images must already be set.
void prepare_gpu_assets(RenderState& state, const DrawnMeshes& drawn, Assets<Mesh>* meshes,
                        const Assets<StandardMaterial>* materials, const Assets<Image>* images, MeshBounds* bounds) {
  drop_stale_meshes(state, meshes);
  drop_stale_images(*state.images, images);
  if (meshes) {
    drawn.for_each([&](const Mesh3d& m, const InheritedVisibility* inherited) {
      if (!inherited || inherited->visible) prepare_mesh(state, *meshes, m.mesh, bounds);
    });
  }
  if (!images || !materials) return;
  materials->for_each([&](Handle<StandardMaterial>, const StandardMaterial& m) {
    if (m.base_color_texture) prepare_image(*state.images, images, *m.base_color_texture, white_texture(state));
    if (m.normal_map_texture) {
      // A normal map that cannot be used falls back to the flat normal, since white would tilt the
      // surface's normals.
      prepare_image(*state.images, images, *m.normal_map_texture, state.flat_normal_texture.get());
    }
  });
}

}  // namespace tw::engine::render
