#pragma once
// The renderer's GPU-side state (a resource that exists only with a GL
// context): uploaded meshes, programs, per-camera HDR targets, the shadow
// maps and this frame's extracted draw lists; images live in the shared
// image cache. Every GL object has an owner that releases it; the world
// drops this resource before the window (and its context) goes.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "draw_candidate.hpp"
#include "image_cache.hpp"
#include "tw/engine/render/gpu/gl_objects.hpp"
#include "tw/engine/render/gpu/program.hpp"
#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine {
class World;
}

namespace tw::engine::render {

// Width of the joint texture: four texels per matrix, 256 matrices a row.
inline constexpr std::size_t JOINT_TEXELS_PER_ROW = 1024;

struct GpuMesh {
  gpu::VertexArray vao;
  gpu::Buffer vbo;
  gpu::Buffer ebo;
  GLenum index_type = 0;  // 0: not indexed
  GLsizei count = 0;      // corners drawn
  std::uint64_t version = 0;
  std::optional<Aabb> aabb;
  bool skinnable = false;
  bool valid = false;  // false: the mesh's arrays disagree; nothing is drawn
};

struct HdrTarget {
  gpu::Framebuffer fbo;
  gpu::Texture color;
  gpu::Renderbuffer depth;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A run of instances of one mesh with one material, drawn in one call.
struct Batch {
  std::uint64_t mesh = 0;
  std::uint64_t material = 0;
  bool receive_shadows = true;
  int joint_base = -1;      // ≥ 0: skinned (each instance names its first joint), -1 when not
  std::uint32_t first = 0;  // into the frame's instance list
  std::uint32_t count = 0;
  float near_depth = 0.0f;  // opaque: the nearest view depth of its instances' bounds
  bool background = false;  // opaque: drawn after everything else
  bool fog_only = false;    // opaque and wholly beyond the fog's end
};

struct CameraView {
  Entity entity;
  int order = 0;
  RenderTarget target = WindowTarget{};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Mat4 view;
  Mat4 view_proj;
  Vec3 position;
  std::array<float, 3> clear{};  // scene values that display as the clear colour
  std::array<float, 3> ambient{};
  bool fog = false;
  std::array<float, 3> fog_color{};
  float fog_start = 0.0f;
  float fog_end = 0.0f;
  std::vector<Batch> opaque;
  std::vector<Batch> transparent;
  // Sun shadows for this view.
  int cascades = 0;
  std::array<Mat4, 2> cascade_vp{};
  std::array<float, 2> cascade_far{};
  std::array<float, 2> cascade_texel{};
  std::array<bool, 2> cascade_read{};  // some surface in view reads the cascade
  std::array<std::vector<Batch>, 2> shadow_batches;
  std::uint32_t visible_items = 0;  // drawn in the view (shadows aside)
};

struct Sun {
  bool present = false;
  Vec3 to_light{0.0f, 1.0f, 0.0f};
  std::array<float, 3> color{};  // linear × illuminance × exposure
  bool shadows = false;
  float depth_bias = 0.02f;
  float normal_bias = 1.8f;
};

struct RenderState {
  RenderState() = default;
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;
  RenderState(RenderState&&) = delete;
  RenderState& operator=(RenderState&&) = delete;
  ~RenderState() = default;

  bool ready = false;
  // Program variants by feature bits (shaders::Feature), built when first drawn.
  std::unordered_map<std::uint32_t, gpu::Program> mesh_programs;
  std::unordered_map<std::uint32_t, gpu::Program> shadow_programs;
  std::unordered_set<std::uint32_t> failed_programs;  // logged once, then skipped
  gpu::Program tonemap_program;
  gpu::VertexArray empty_vao;
  gpu::Buffer instance_vbo;
  std::size_t instance_capacity = 0;
  gpu::Texture flat_normal_texture;
  gpu::Texture shadow_texture;  // depth array, one layer per cascade
  gpu::Framebuffer shadow_fbo;
  std::uint32_t shadow_size = 0;
  gpu::Texture joint_texture;  // RGBA32F, 4 texels per joint matrix
  std::uint32_t joint_rows = 0;
  // The shared image cache (its own resource), fetched every frame.
  ImageCache* images = nullptr;

  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, HdrTarget> hdr_targets;  // by camera entity
  std::unordered_set<std::uint64_t> warned_meshes;
  std::uint64_t seen_mesh_removals = 0;  // the store's removal count at the last clean-up
  std::size_t freed_mesh_bytes = 0;      // meshes' arrays freed since memory was last handed back

  // This frame.
  Sun sun;
  std::vector<Mat4> instances;
  std::vector<Mat4> joints;
  std::vector<CameraView> views;
  ExtractScratch scratch;
};

// The resource: the state lives behind a pointer so its GL names never move or copy.
struct RenderStateResource {
  std::unique_ptr<RenderState> state;
};

// The white texture images fall back to.
inline GLuint white_texture(const RenderState& s) { return s.images->white.get(); }

// The state when the renderer is running, else null.
RenderState* render_state(World& world);

}  // namespace tw::engine::render
