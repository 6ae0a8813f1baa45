#pragma once
// Uploading meshes to the GPU and their cache in RenderState; programs,
// render targets and the per-frame buffers. Images: image_cache.hpp.

#include "render_state.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/render/mesh_bounds.hpp"

namespace tw::engine::render {

// Creates programs and the fixed textures; false (and a log line) when the
// driver refuses them, after which the renderer stays idle.
bool init_render_state(RenderState& state);

// The mesh or shadow program with these features (shaders::Feature),
// compiled on first use; null when the driver refuses it (logged once).
gpu::Program* mesh_program(RenderState& state, std::uint32_t features);
gpu::Program* shadow_program(RenderState& state, std::uint32_t features);

// The uploaded mesh for a handle, uploading or replacing it when its version
// changed; after the upload the mesh's arrays are freed unless it keeps them
// (Mesh::keep_cpu_copy), and the mesh's box is kept in `bounds`.
GpuMesh* prepare_mesh(RenderState& state, Assets<Mesh>& meshes, Handle<Mesh> h, MeshBounds* bounds);
// Forgets uploads whose mesh is gone (cheap when nothing was removed).
void drop_stale_meshes(RenderState& state, const Assets<Mesh>* meshes);

// The HDR colour + depth target of a camera, resized as needed.
HdrTarget& hdr_target(RenderState& state, Entity camera, std::uint32_t w, std::uint32_t h);
void ensure_shadow_maps(RenderState& state, std::uint32_t size);
void upload_instances(RenderState& state);
void upload_joints(RenderState& state);

}  // namespace tw::engine::render
