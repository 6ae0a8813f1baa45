#pragma once
// Uploading meshes and images to the GPU, and their caches in RenderState.

#include "render_state.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine::render {

// The largest anisotropy any sampler gets.
inline constexpr std::uint16_t MAX_ANISOTROPY = 8;

// Creates programs and the fixed textures; false (and a log line) when the
// driver refuses them, after which the renderer stays idle.
bool init_render_state(RenderState& state);

// The mesh or shadow program with these features (shaders::Feature),
// compiled on first use; null when the driver refuses it (logged once).
gl::Program* mesh_program(RenderState& state, std::uint32_t features);
gl::Program* shadow_program(RenderState& state, std::uint32_t features);

// The uploaded mesh for a handle, uploading or replacing it when its version changed.
GpuMesh* prepare_mesh(RenderState& state, const Assets<Mesh>& meshes, Handle<Mesh> h);
// The texture for an image handle; white (and one log line) when the image
// is missing or its data is broken.
GLuint prepare_image(RenderState& state, const Assets<Image>* images, Handle<Image> h, GLuint fallback);
// A render-target image: its texture and framebuffer, made to the image's size.
GpuImage* prepare_target_image(RenderState& state, const Assets<Image>* images, Handle<Image> h);
// Forget uploads whose asset is gone.
void drop_stale(RenderState& state, const Assets<Mesh>* meshes, const Assets<Image>* images);

// The HDR colour + depth target of a camera, resized as needed.
HdrTarget& hdr_target(RenderState& state, Entity camera, std::uint32_t w, std::uint32_t h);
void ensure_shadow_maps(RenderState& state, std::uint32_t size);
void upload_instances(RenderState& state);
void upload_joints(RenderState& state);

}  // namespace tw::engine::render
