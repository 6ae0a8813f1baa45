/*
 * Turns mesh assets, shader sources and per-frame arrays into GL objects held in RenderState.
 * init_render_state has to succeed first, since it makes the instance buffer that prepare_mesh
 * wires into each vertex array and the joint texture that upload_joints refills. Programs are
 * built on first request and cached by feature bits, and failures are remembered too. Meshes are
 * uploaded again only when their asset version changes, and render targets only when their size
 * does. Once the views have filled the instance and joint lists, the two upload functions send
 * them, enlarging GPU storage when needed.
 */
#include "gpu_assets.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "shaders.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::engine::render {
namespace {

constexpr std::string_view LOG_TARGET = "tw::engine::render";

template <class T>
std::size_t bytes_of(const std::vector<T>& v) {
  // Counts capacity, not size, because that is what freeing the vector releases: 100 elements of
  // 12 bytes in room for 128 count as 1536.
  return v.capacity() * sizeof(T);
}

std::size_t mesh_bytes(const Mesh& m) {
  std::size_t n = bytes_of(m.positions) + bytes_of(m.normals) + bytes_of(m.uvs) + bytes_of(m.colors) +
                  bytes_of(m.tangents) + bytes_of(m.joint_indices) + bytes_of(m.joint_weights);
  if (const auto* i16 = std::get_if<std::vector<std::uint16_t>>(&m.indices)) n += bytes_of(*i16);
  if (const auto* i32 = std::get_if<std::vector<std::uint32_t>>(&m.indices)) n += bytes_of(*i32);
  return n;
}

// Adds the array as one block and returns the byte offset where it starts. With 100 vertices,
// positions start at 0 and normals at 1200; an empty array adds nothing, so the next one gets the
// same offset.
template <class T>
std::size_t append(std::vector<std::uint8_t>& out, const std::vector<T>& v) {
  std::size_t at = out.size();
  out.resize(at + v.size() * sizeof(T));
  if (!v.empty()) std::memcpy(out.data() + at, v.data(), v.size() * sizeof(T));
  return at;
}

// Both stages get the same feature bits, so their conditional inputs and outputs agree at link
// time.
Result<gpu::Program, std::string> build_variant(const char* vertex, const char* fragment, std::uint32_t features) {
  const std::string vs = shaders::variant_source(vertex, features);
  const std::string fs = shaders::variant_source(fragment, features);
  return gpu::build_program(vs.c_str(), fs.c_str());
}

// Looks up or builds the program for a feature set, returning null if it cannot be built. The
// pointer stays valid as more variants are added, because unordered_map does not move its elements
// on insertion.
gpu::Program* variant(RenderState& state, std::unordered_map<std::uint32_t, gpu::Program>& programs,
                      std::uint32_t features, const char* vertex, const char* fragment, std::uint32_t failure_tag) {
  auto it = programs.find(features);
  if (it != programs.end()) return &it->second;
  // A failed variant is neither compiled nor logged again on later frames.
  if (state.failed_programs.count(features | failure_tag)) return nullptr;
  auto built = build_variant(vertex, fragment, features);
  if (!built) {
    state.failed_programs.insert(features | failure_tag);
    tw::log::error(LOG_TARGET, "a shader variant does not build; what needs it is not drawn",
                   {{"features", features}, {"error", built.error()}});
    return nullptr;
  }
  return &programs.emplace(features, std::move(built).value()).first->second;
}

}  // namespace

gpu::Program* mesh_program(RenderState& state, std::uint32_t features) {
  return variant(state, state.mesh_programs, features, shaders::MESH_VERTEX, shaders::MESH_FRAGMENT, 0);
}

// Mesh and shadow failures share one set, so bit 31 tells them apart: features 5 is recorded as 5
// for a mesh and 0x80000005 for a shadow. Feature bits must therefore leave bit 31 free.
gpu::Program* shadow_program(RenderState& state, std::uint32_t features) {
  return variant(state, state.shadow_programs, features, shaders::SHADOW_VERTEX, shaders::SHADOW_FRAGMENT, 1u << 31);
}

// Needs a current GL context. ready_render_state calls this only when it creates the state, so a
// failure is not retried on the next frame.
bool init_render_state(RenderState& state) {
  // The plain variants and the tone map prove the sources build on this driver.
  auto tone = build_variant(shaders::TONEMAP_VERTEX, shaders::TONEMAP_FRAGMENT, 0);
  auto mesh = build_variant(shaders::MESH_VERTEX, shaders::MESH_FRAGMENT, 0);
  auto shadow = build_variant(shaders::SHADOW_VERTEX, shaders::SHADOW_FRAGMENT, 0);
  if (!tone || !mesh || !shadow) {
    const std::string& error = !tone ? tone.error() : !mesh ? mesh.error() : shadow.error();
    tw::log::error(LOG_TARGET, "the renderer's shaders do not build; nothing will be drawn", {{"error", error}});
    return false;
  }
  state.mesh_programs.emplace(0u, std::move(mesh).value());
  state.shadow_programs.emplace(0u, std::move(shadow).value());
  state.tonemap_program = std::move(tone).value();
  state.empty_vao = gpu::VertexArray::create();
  state.instance_vbo = gpu::Buffer::create();
  // Under the usual 2c - 1 decoding, 128 of 255 gives about 0 and 255 gives 1, a normal pointing
  // straight out of the surface.
  state.flat_normal_texture = make_texture_1x1({128, 128, 255, 255});
  // A 1x1 map gives the shadow texture defined storage before any light asks for shadows;
  // extract_frame later requests the real size.
  ensure_shadow_maps(state, 1);
  state.joint_texture = gpu::Texture::create();
  glBindTexture(GL_TEXTURE_2D, state.joint_texture.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // One full row of identity matrices, matching joint_rows = 1, so the texture has contents before
  // the first skinned mesh.
  std::vector<Mat4> identity(JOINT_TEXELS_PER_ROW / 4, Mat4::identity());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(JOINT_TEXELS_PER_ROW), 1, 0, GL_RGBA, GL_FLOAT,
               identity.data());
  state.joint_rows = 1;
  state.ready = true;
  return true;
}

// Brings the GPU copy of a mesh up to date and returns it, or null if there is nothing drawable.
// The version stored in the entry decides whether any work is needed.
GpuMesh* prepare_mesh(RenderState& state, Assets<Mesh>& meshes, Handle<Mesh> h, MeshBounds* bounds) {
  std::uint64_t version = meshes.version(h);
  if (version == 0) return nullptr;
  GpuMesh& g = state.meshes[h.id];
  // A rejected mesh keeps its version too, so it is not validated again until the asset changes.
  if (g.version == version) return g.valid ? &g : nullptr;
  if (auto problem = meshes.get(h)->validate()) {
    // insert reports true only for a new id, so each mesh is warned about once, even if a later
    // version is also invalid.
    if (state.warned_meshes.insert(h.id).second) {
      tw::log::warn(LOG_TARGET, "a mesh is not drawn", {{"mesh", h.id}, {"problem", *problem}});
    }
    g = GpuMesh{};
    g.version = version;
    g.valid = false;
    return nullptr;
  }
  gpu::ensure(g.vao);
  gpu::ensure(g.vbo);
  const std::optional<Mesh> welded = weld_identical_vertices(*meshes.get(h));
  // Without a weld, m refers to the store's own mesh, so everything read from m has to come before
  // that mesh is emptied below.
  const Mesh& m = welded ? *welded : *meshes.get(h);
  std::vector<std::uint8_t> bytes;
  std::size_t n = m.positions.size();
  // Room for 88 bytes per vertex, the total when every attribute is present, so the appends need
  // not reallocate.
  bytes.reserve(n * (12 + 12 + 8 + 16 + 16 + 8 + 16));
  std::size_t pos = append(bytes, m.positions);
  std::size_t nrm = append(bytes, m.normals);
  std::size_t uv = append(bytes, m.uvs);
  std::size_t col = append(bytes, m.colors);
  std::size_t tan = append(bytes, m.tangents);
  std::size_t jnt = append(bytes, m.joint_indices);
  std::size_t wgt = append(bytes, m.joint_weights);
  glBindVertexArray(g.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
  auto attrib = [&](GLuint loc, bool present, GLint comps, GLenum type, std::size_t offset, const float* fallback) {
    // Stride 0 fits because each attribute is its own tightly packed block. GL_FALSE leaves
    // integers unscaled, so joint index 7 reaches the shader as 7.0.
    if (present) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, comps, type, GL_FALSE, 0, gpu::offset_ptr(offset));
    } else {
      // The vertex array is reused on re-upload, so an attribute the new version lacks must be
      // switched off explicitly.
      glDisableVertexAttribArray(loc);
      glVertexAttrib4fv(loc, fallback);
    }
  };
  const float up[4] = {0, 1, 0, 0}, zero[4] = {0, 0, 0, 0}, one[4] = {1, 1, 1, 1}, tx[4] = {1, 0, 0, 1};
  attrib(0, true, 3, GL_FLOAT, pos, zero);
  attrib(1, !m.normals.empty(), 3, GL_FLOAT, nrm, up);
  attrib(2, !m.uvs.empty(), 2, GL_FLOAT, uv, zero);
  attrib(3, !m.colors.empty(), 4, GL_FLOAT, col, one);
  attrib(4, !m.tangents.empty(), 4, GL_FLOAT, tan, tx);
  attrib(5, !m.joint_indices.empty(), 4, GL_UNSIGNED_SHORT, jnt, zero);
  // Without weights, the whole influence goes to the first joint slot.
  const float first_joint[4] = {1, 0, 0, 0};
  attrib(6, !m.joint_weights.empty(), 4, GL_FLOAT, wgt, first_joint);
  // The instance attributes (model matrix) come from the shared instance
  // buffer; the pointer is set per draw.
  glBindBuffer(GL_ARRAY_BUFFER, state.instance_vbo.get());
  // A mat4 attribute takes four locations, 7 to 10, one column each, and divisor 1 advances it
  // once per instance. glVertexAttribPointer captures the buffer bound at the call, hence the bind
  // just above. upload_instances keeps the same buffer name, so this link survives its
  // reallocations.
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(7 + i);
    glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), gpu::offset_ptr(i * sizeof(Vec4)));
    glVertexAttribDivisor(7 + i, 1);
  }
  // Zero means not indexed; the reset matters when a new version drops its indices.
  g.index_type = 0;
  if (auto* i16 = std::get_if<std::vector<std::uint16_t>>(&m.indices)) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu::ensure(g.ebo));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i16->size() * 2), i16->data(), GL_STATIC_DRAW);
    g.index_type = GL_UNSIGNED_SHORT;
  } else if (auto* i32 = std::get_if<std::vector<std::uint32_t>>(&m.indices)) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu::ensure(g.ebo));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i32->size() * 4), i32->data(), GL_STATIC_DRAW);
    g.index_type = GL_UNSIGNED_INT;
  }
  // The index buffer binding belongs to the vertex array, so it is unbound only after that buffer
  // is attached, and later binds cannot alter it.
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.element_count());
  g.aabb = m.compute_aabb();
  g.skinnable = !m.joint_indices.empty() && !m.joint_weights.empty();
  g.version = version;
  g.valid = true;
  if (!meshes.get(h)->keep_cpu_copy) {
    // The store's copy goes; the emptied value gets a new version, which the
    // upload then carries so it is not uploaded again.
    state.freed_mesh_bytes += mesh_bytes(*meshes.get(h));
    *meshes.get_mut(h) = Mesh{};
    g.version = meshes.version(h);
    // With the arrays gone, the box can no longer be computed from the store, so it is recorded
    // under the new version.
    if (bounds) bounds->by_mesh[h.id] = MeshBoundsEntry{g.version, g.aabb, g.skinnable};
  }
  return &g;
}

void drop_stale_meshes(RenderState& state, const Assets<Mesh>* meshes) {
  drop_uploads_of_removed(state.meshes, meshes, state.seen_mesh_removals);
}

// Returns the camera's floating-point colour and depth target, keyed by entity. A size change
// reallocates storage under the same GL names and attaches it again; the default framebuffer is
// left bound.
HdrTarget& hdr_target(RenderState& state, Entity camera, std::uint32_t w, std::uint32_t h) {
  HdrTarget& t = state.hdr_targets[camera.to_bits()];
  if (t.fbo && t.width == w && t.height == h) return t;
  glBindTexture(GL_TEXTURE_2D, gpu::ensure(t.color));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA, GL_FLOAT,
               nullptr);
  // The default minifying filter expects mipmaps, and with only level 0 the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, gpu::ensure(t.depth));
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glBindFramebuffer(GL_FRAMEBUFFER, gpu::ensure(t.fbo));
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.get(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  t.width = w;
  t.height = h;
  return t;
}

// Allocates a two-layer depth array, doing nothing if the size already matches. Reallocation
// discards the old depths, so it has to happen before the frame's shadows are drawn.
void ensure_shadow_maps(RenderState& state, std::uint32_t size) {
  if (state.shadow_texture && state.shadow_size == size) return;
  glBindTexture(GL_TEXTURE_2D_ARRAY, gpu::ensure(state.shadow_texture));
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(size), static_cast<GLsizei>(size), 2,
               0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of reference <= stored depth instead of the depth itself.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
  gpu::ensure(state.shadow_fbo);
  state.shadow_size = size;
}

void upload_instances(RenderState& state) {
  std::size_t bytes = state.instances.size() * sizeof(Mat4);
  glBindBuffer(GL_ARRAY_BUFFER, state.instance_vbo.get());
  if (bytes > state.instance_capacity) {
    // At least doubling keeps growth rare: with room for 100 matrices (6400 bytes), a frame of 101
    // needs 6464 and gets 12800.
    state.instance_capacity = std::max<std::size_t>(bytes, state.instance_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.instance_capacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.instance_capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), state.instances.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Pads state.joints in place, so it must run after the last skin has been appended. With no joints
// the texture keeps its earlier contents.
void upload_joints(RenderState& state) {
  if (state.joints.empty()) return;
  // 256 matrices (1024 texels) per row; the last row is padded.
  std::size_t per_row = JOINT_TEXELS_PER_ROW / 4;
  // Rounds up: 300 joints give (300 + 255) / 256 = 2 rows, padded to 512 matrices so the upload of
  // whole rows stays inside the vector.
  auto rows = static_cast<std::uint32_t>((state.joints.size() + per_row - 1) / per_row);
  state.joints.resize(rows * per_row, Mat4::identity());
  glBindTexture(GL_TEXTURE_2D, state.joint_texture.get());
  if (rows > state.joint_rows) {
    // New storage starts undefined, but the upload below rewrites every row this frame uses.
    state.joint_rows = std::max(rows, state.joint_rows * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(JOINT_TEXELS_PER_ROW),
                 static_cast<GLsizei>(state.joint_rows), 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(JOINT_TEXELS_PER_ROW), static_cast<GLsizei>(rows),
                  GL_RGBA, GL_FLOAT, state.joints.data());
}

}  // namespace tw::engine::render
