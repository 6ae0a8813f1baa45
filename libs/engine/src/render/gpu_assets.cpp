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

GLuint make_texture_1x1(const std::array<std::uint8_t, 4>& rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return t;
}

GLint wrap(AddressMode m) {
  switch (m) {
    case AddressMode::Repeat: return GL_REPEAT;
    case AddressMode::MirrorRepeat: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
  }
}

void delete_mesh(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ebo) glDeleteBuffers(1, &m.ebo);
  m = GpuMesh{};
}

void delete_image(GpuImage& i) {
  if (i.fbo) glDeleteFramebuffers(1, &i.fbo);
  if (i.texture) glDeleteTextures(1, &i.texture);
  i = GpuImage{};
}

template <class T>
std::size_t append(std::vector<std::uint8_t>& out, const std::vector<T>& v) {
  std::size_t at = out.size();
  out.resize(at + v.size() * sizeof(T));
  if (!v.empty()) std::memcpy(out.data() + at, v.data(), v.size() * sizeof(T));
  return at;
}

GLuint build_variant(const char* vertex, const char* fragment, std::uint32_t features, std::string* error) {
  const std::string vs = shaders::variant_source(vertex, features);
  const std::string fs = shaders::variant_source(fragment, features);
  return gl::build_program(vs.c_str(), fs.c_str(), error);
}

gl::Program* variant(RenderState& state, std::unordered_map<std::uint32_t, gl::Program>& programs,
                     std::uint32_t features, const char* vertex, const char* fragment, std::uint32_t failure_tag) {
  auto it = programs.find(features);
  if (it != programs.end()) return &it->second;
  if (state.failed_programs.count(features | failure_tag)) return nullptr;
  std::string error;
  GLuint id = build_variant(vertex, fragment, features, &error);
  if (!id) {
    state.failed_programs.insert(features | failure_tag);
    tw::log::error(LOG_TARGET, "a shader variant does not build; what needs it is not drawn",
                   {{"features", features}, {"error", error}});
    return nullptr;
  }
  return &programs.emplace(features, gl::Program(id)).first->second;
}

}  // namespace

gl::Program* mesh_program(RenderState& state, std::uint32_t features) {
  return variant(state, state.mesh_programs, features, shaders::MESH_VERTEX, shaders::MESH_FRAGMENT, 0);
}

gl::Program* shadow_program(RenderState& state, std::uint32_t features) {
  return variant(state, state.shadow_programs, features, shaders::SHADOW_VERTEX, shaders::SHADOW_FRAGMENT, 1u << 31);
}

RenderState::~RenderState() {
  for (auto& [id, m] : meshes) delete_mesh(m);
  for (auto& [id, i] : images) delete_image(i);
  for (auto& [id, t] : hdr_targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  GLuint textures[] = {white_texture, flat_normal_texture, shadow_texture, joint_texture};
  for (GLuint t : textures) {
    if (t) glDeleteTextures(1, &t);
  }
  if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
  if (instance_vbo) glDeleteBuffers(1, &instance_vbo);
  if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
}

bool init_render_state(RenderState& state) {
  // The plain variants and the tone map prove the sources build on this driver.
  std::string error;
  GLuint tone = gl::build_program(shaders::TONEMAP_VERTEX, shaders::TONEMAP_FRAGMENT, &error);
  GLuint mesh = tone ? build_variant(shaders::MESH_VERTEX, shaders::MESH_FRAGMENT, 0, &error) : 0;
  GLuint shadow = mesh ? build_variant(shaders::SHADOW_VERTEX, shaders::SHADOW_FRAGMENT, 0, &error) : 0;
  if (!shadow) {
    if (tone) glDeleteProgram(tone);
    if (mesh) glDeleteProgram(mesh);
    tw::log::error(LOG_TARGET, "the renderer's shaders do not build; nothing will be drawn", {{"error", error}});
    return false;
  }
  state.mesh_programs.emplace(0u, gl::Program(mesh));
  state.shadow_programs.emplace(0u, gl::Program(shadow));
  state.tonemap_program = gl::Program(tone);
  glGenVertexArrays(1, &state.empty_vao);
  glGenBuffers(1, &state.instance_vbo);
  state.white_texture = make_texture_1x1({255, 255, 255, 255});
  state.flat_normal_texture = make_texture_1x1({128, 128, 255, 255});
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  state.anisotropy_supported = major * 10 + minor >= 46 ||
                               epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                               epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = renderer ? renderer : "";
  state.shader_anisotropy = name.find("llvmpipe") != std::string_view::npos ||
                            name.find("softpipe") != std::string_view::npos ||
                            name.find("SwiftShader") != std::string_view::npos;
  ensure_shadow_maps(state, 1);
  glGenTextures(1, &state.joint_texture);
  glBindTexture(GL_TEXTURE_2D, state.joint_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  std::vector<Mat4> identity(JOINT_TEXELS_PER_ROW / 4, Mat4::identity());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(JOINT_TEXELS_PER_ROW), 1, 0, GL_RGBA, GL_FLOAT,
               identity.data());
  state.joint_rows = 1;
  state.ready = true;
  return true;
}

GpuMesh* prepare_mesh(RenderState& state, const Assets<Mesh>& meshes, Handle<Mesh> h) {
  std::uint64_t version = meshes.version(h);
  if (version == 0) return nullptr;
  GpuMesh& g = state.meshes[h.id];
  if (g.version == version) return g.valid ? &g : nullptr;
  if (auto problem = meshes.get(h)->validate()) {
    if (state.warned_meshes.insert(h.id).second) {
      tw::log::warn(LOG_TARGET, "a mesh is not drawn", {{"mesh", h.id}, {"problem", *problem}});
    }
    delete_mesh(g);
    g.version = version;
    g.valid = false;
    return nullptr;
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
  }
  const std::optional<Mesh> welded = weld_identical_vertices(*meshes.get(h));
  const Mesh& m = welded ? *welded : *meshes.get(h);
  std::vector<std::uint8_t> bytes;
  std::size_t n = m.positions.size();
  bytes.reserve(n * (12 + 12 + 8 + 16 + 16 + 8 + 16));
  std::size_t pos = append(bytes, m.positions);
  std::size_t nrm = append(bytes, m.normals);
  std::size_t uv = append(bytes, m.uvs);
  std::size_t col = append(bytes, m.colors);
  std::size_t tan = append(bytes, m.tangents);
  std::size_t jnt = append(bytes, m.joint_indices);
  std::size_t wgt = append(bytes, m.joint_weights);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
  auto attrib = [&](GLuint loc, bool present, GLint comps, GLenum type, std::size_t offset, const float* fallback) {
    if (present) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, comps, type, GL_FALSE, 0, gl::offset_ptr(offset));
    } else {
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
  const float first_joint[4] = {1, 0, 0, 0};
  attrib(6, !m.joint_weights.empty(), 4, GL_FLOAT, wgt, first_joint);
  // The instance attributes (model matrix) come from the shared instance
  // buffer; the pointer is set per draw.
  glBindBuffer(GL_ARRAY_BUFFER, state.instance_vbo);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(7 + i);
    glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), gl::offset_ptr(i * sizeof(Vec4)));
    glVertexAttribDivisor(7 + i, 1);
  }
  g.index_type = 0;
  if (auto* i16 = std::get_if<std::vector<std::uint16_t>>(&m.indices)) {
    if (!g.ebo) glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i16->size() * 2), i16->data(), GL_STATIC_DRAW);
    g.index_type = GL_UNSIGNED_SHORT;
  } else if (auto* i32 = std::get_if<std::vector<std::uint32_t>>(&m.indices)) {
    if (!g.ebo) glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i32->size() * 4), i32->data(), GL_STATIC_DRAW);
    g.index_type = GL_UNSIGNED_INT;
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.element_count());
  g.aabb = m.compute_aabb();
  g.skinnable = !m.joint_indices.empty() && !m.joint_weights.empty();
  g.version = version;
  g.valid = true;
  return &g;
}

namespace {

bool upload_image(GpuImage& g, const Image& img) {
  if (img.width == 0 || img.height == 0 || img.data.size() < img.expected_size_bytes()) return false;
  if (!g.texture) glGenTextures(1, &g.texture);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  GLint internal = GL_SRGB8_ALPHA8;
  GLenum type = GL_UNSIGNED_BYTE;
  if (img.format == ImageFormat::Rgba8Unorm) internal = GL_RGBA8;
  if (img.format == ImageFormat::Rgba32Float) {
    internal = GL_RGBA32F;
    type = GL_FLOAT;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::uint32_t levels = std::max<std::uint32_t>(1, img.mip_level_count);
  std::size_t offset = 0;
  for (std::uint32_t l = 0; l < levels; ++l) {
    GLsizei w = static_cast<GLsizei>(std::max<std::uint32_t>(1, img.width >> l));
    GLsizei h = static_cast<GLsizei>(std::max<std::uint32_t>(1, img.height >> l));
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), internal, w, h, 0, GL_RGBA, type, img.data.data() + offset);
    offset += img.level_size_bytes(l);
  }
  bool mips = levels > 1 || img.generate_mips;
  if (levels == 1 && img.generate_mips) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  }
  const ImageSampler& s = img.sampler;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(s.address_mode_u));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(s.address_mode_v));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, wrap(s.address_mode_w));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
  GLint min = s.min_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST;
  if (mips) {
    bool lin = s.min_filter == FilterMode::Linear, mlin = s.mipmap_filter == FilterMode::Linear;
    min = lin ? (mlin ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
              : (mlin ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, s.lod_min_clamp);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, s.lod_max_clamp);
  g.width = img.width;
  g.height = img.height;
  return true;
}

}  // namespace

GLuint prepare_image(RenderState& state, const Assets<Image>* images, Handle<Image> h, GLuint fallback) {
  std::uint64_t version = images ? images->version(h) : 0;
  // Not (yet) in the store: still loading, or its load failed (the asset
  // server logged that once); it draws white meanwhile.
  if (version == 0) return fallback;
  GpuImage& g = state.images[h.id];
  if (g.version != version) {
    const Image& img = *images->get(h);
    g.version = version;
    if (img.render_target) {
      prepare_target_image(state, images, h);
    } else if (!upload_image(g, img)) {
      if (state.warned_images.insert(h.id).second) {
        tw::log::warn(LOG_TARGET, "an image's data does not match its size; it draws white",
                      {{"image", h.id}, {"width", img.width}, {"height", img.height}, {"bytes", img.data.size()}});
      }
      if (g.texture) glDeleteTextures(1, &g.texture);
      g.texture = 0;
    } else {
      std::uint16_t aniso = std::min<std::uint16_t>(img.sampler.anisotropy_clamp, MAX_ANISOTROPY);
      if (aniso > 1 && state.anisotropy_supported && !state.shader_anisotropy) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(aniso));
      }
    }
  }
  return g.texture ? g.texture : fallback;
}

GpuImage* prepare_target_image(RenderState& state, const Assets<Image>* images, Handle<Image> h) {
  const Image* img = images ? images->get(h) : nullptr;
  if (!img || img->width == 0 || img->height == 0) return nullptr;
  GpuImage& g = state.images[h.id];
  if (g.texture && g.fbo && g.width == img->width && g.height == img->height) return &g;
  if (!g.texture) glGenTextures(1, &g.texture);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, static_cast<GLsizei>(img->width), static_cast<GLsizei>(img->height),
               0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!g.fbo) glGenFramebuffers(1, &g.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.width = img->width;
  g.height = img->height;
  g.render_target = true;
  g.version = images->version(h);
  return &g;
}

void drop_stale(RenderState& state, const Assets<Mesh>* meshes, const Assets<Image>* images) {
  for (auto it = state.meshes.begin(); it != state.meshes.end();) {
    if (!meshes || !meshes->contains(Handle<Mesh>{it->first})) {
      delete_mesh(it->second);
      it = state.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = state.images.begin(); it != state.images.end();) {
    if (!images || !images->contains(Handle<Image>{it->first})) {
      delete_image(it->second);
      it = state.images.erase(it);
    } else {
      ++it;
    }
  }
}

HdrTarget& hdr_target(RenderState& state, Entity camera, std::uint32_t w, std::uint32_t h) {
  HdrTarget& t = state.hdr_targets[camera.to_bits()];
  if (t.fbo && t.width == w && t.height == h) return t;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  t.width = w;
  t.height = h;
  return t;
}

void ensure_shadow_maps(RenderState& state, std::uint32_t size) {
  if (state.shadow_texture && state.shadow_size == size) return;
  if (!state.shadow_texture) glGenTextures(1, &state.shadow_texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, state.shadow_texture);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(size), static_cast<GLsizei>(size), 2,
               0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
  if (!state.shadow_fbo) glGenFramebuffers(1, &state.shadow_fbo);
  state.shadow_size = size;
}

void upload_instances(RenderState& state) {
  std::size_t bytes = state.instances.size() * sizeof(Mat4);
  glBindBuffer(GL_ARRAY_BUFFER, state.instance_vbo);
  if (bytes > state.instance_capacity) {
    state.instance_capacity = std::max<std::size_t>(bytes, state.instance_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.instance_capacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.instance_capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), state.instances.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void upload_joints(RenderState& state) {
  if (state.joints.empty()) return;
  // 256 matrices (1024 texels) per row; the last row is padded.
  std::size_t per_row = JOINT_TEXELS_PER_ROW / 4;
  auto rows = static_cast<std::uint32_t>((state.joints.size() + per_row - 1) / per_row);
  state.joints.resize(rows * per_row, Mat4::identity());
  glBindTexture(GL_TEXTURE_2D, state.joint_texture);
  if (rows > state.joint_rows) {
    state.joint_rows = std::max(rows, state.joint_rows * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(JOINT_TEXELS_PER_ROW),
                 static_cast<GLsizei>(state.joint_rows), 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(JOINT_TEXELS_PER_ROW), static_cast<GLsizei>(rows),
                  GL_RGBA, GL_FLOAT, state.joints.data());
}

}  // namespace tw::engine::render
