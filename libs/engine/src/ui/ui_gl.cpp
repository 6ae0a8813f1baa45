// The interface's GL pass. Every quad is one instance of a four-vertex
// strip; the fragment shader draws rounded boxes with per-side borders as
// signed distances (anti-aliased over one pixel), gradients from ramp rows,
// blurred shadows, images and glyph coverage. Output is premultiplied.

#include "tw/engine/ui/ui_gl.hpp"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/window/gl_context.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/ui/text_pipeline.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine::ui {
namespace {

constexpr const char* LOG_TARGET = "tw::engine::ui";

const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec4 i_m0;
layout(location = 1) in vec4 i_m1;
layout(location = 2) in vec4 i_uv;
layout(location = 3) in vec4 i_color;
layout(location = 4) in vec4 i_radii;
layout(location = 5) in vec4 i_border;
layout(location = 6) in vec4 i_bc0;
layout(location = 7) in vec4 i_bc1;
layout(location = 8) in vec4 i_bc2;
layout(location = 9) in vec4 i_bc3;
layout(location = 10) in vec4 i_clip;
layout(location = 11) in vec4 i_params;
uniform vec2 u_target;
out vec2 v_local;
out vec2 v_uv;
out vec2 v_target;
flat out vec4 f_color;
flat out vec4 f_radii;
flat out vec4 f_border;
flat out vec4 f_bc0;
flat out vec4 f_bc1;
flat out vec4 f_bc2;
flat out vec4 f_bc3;
flat out vec4 f_clip;
flat out vec4 f_params;
flat out vec2 f_size;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vec2 size = i_m1.zw;
  vec2 local = corner * size;
  vec2 t = vec2(i_m0.x * local.x + i_m0.z * local.y + i_m1.x, i_m0.y * local.x + i_m0.w * local.y + i_m1.y);
  v_local = local;
  v_target = t;
  v_uv = mix(i_uv.xy, i_uv.zw, corner);
  f_color = i_color;
  f_radii = i_radii;
  f_border = i_border;
  f_bc0 = i_bc0;
  f_bc1 = i_bc1;
  f_bc2 = i_bc2;
  f_bc3 = i_bc3;
  f_clip = i_clip;
  f_params = i_params;
  f_size = size;
  gl_Position = vec4(t.x / u_target.x * 2.0 - 1.0, 1.0 - t.y / u_target.y * 2.0, 0.0, 1.0);
}
)";

const char* FRAGMENT_SHADER = R"(#version 330 core
in vec2 v_local;
in vec2 v_uv;
in vec2 v_target;
flat in vec4 f_color;
flat in vec4 f_radii;
flat in vec4 f_border;
flat in vec4 f_bc0;
flat in vec4 f_bc1;
flat in vec4 f_bc2;
flat in vec4 f_bc3;
flat in vec4 f_clip;
flat in vec4 f_params;
flat in vec2 f_size;
uniform sampler2D u_image;
uniform sampler2D u_atlas;
uniform sampler2D u_ramp;
uniform float u_ramp_rows;
uniform int u_image_srgb;
out vec4 o_color;

// Signed distance to a box with per-corner radii (top-left, top-right,
// bottom-right, bottom-left), p from the centre, y down.
float sd_box(vec2 p, vec2 half_size, vec4 r) {
  float rad = p.x < 0.0 ? (p.y < 0.0 ? r.x : r.w) : (p.y < 0.0 ? r.y : r.z);
  vec2 q = abs(p) - half_size + rad;
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - rad;
}
vec4 ramp(float t) {
  float x = (clamp(t, 0.0, 1.0) * 255.0 + 0.5) / 256.0;
  float y = (f_params.y + 0.5) / max(u_ramp_rows, 1.0);
  return texture(u_ramp, vec2(x, y));
}
vec4 premul(vec4 c, float coverage) {
  float a = clamp(c.a, 0.0, 1.0) * coverage;
  return vec4(clamp(c.rgb, 0.0, 1.0) * a, a);
}
void main() {
  if (v_target.x < f_clip.x || v_target.y < f_clip.y || v_target.x >= f_clip.z || v_target.y >= f_clip.w) discard;
  int mode = int(f_params.x + 0.5);
  vec2 half_size = f_size * 0.5;
  vec2 p = v_local - half_size;
  vec4 result;
  if (mode == 4) {
    vec4 t = texture(u_image, v_uv);
    // sRGB textures sample as linear light; the interface blends in sRGB.
    if (u_image_srgb == 1) {
      vec3 lo = t.rgb * 12.92;
      vec3 hi = 1.055 * pow(t.rgb, vec3(1.0 / 2.4)) - 0.055;
      t.rgb = mix(hi, lo, vec3(lessThanEqual(t.rgb, vec3(0.0031308))));
    }
    result = premul(t * f_color, 1.0);
  } else if (mode == 5) {
    result = premul(f_color, texture(u_atlas, v_uv).r);
  } else if (mode == 3) {
    float blur = f_params.z;
    float d = sd_box(p, max(half_size - f_params.w, vec2(0.0)) + (f_params.w - blur), f_radii);
    float a = blur > 0.0 ? 1.0 - smoothstep(-blur * 0.5, blur * 0.5, d) : clamp(0.5 - d, 0.0, 1.0);
    vec2 nc = (f_border.xy + f_border.zw) * 0.5;
    vec2 nh = (f_border.zw - f_border.xy) * 0.5;
    a *= clamp(0.5 + sd_box(v_local - nc, nh, f_bc0), 0.0, 1.0);
    result = premul(f_color, a);
  } else {
    float outer = clamp(0.5 - sd_box(p, half_size, f_radii), 0.0, 1.0);
    vec4 bw = f_border;
    vec2 imin = bw.xy;
    vec2 imax = f_size - bw.zw;
    vec2 ih = max((imax - imin) * 0.5, vec2(0.0));
    vec2 ic = (imin + imax) * 0.5;
    vec4 ir = max(f_radii - vec4(max(bw.x, bw.y), max(bw.z, bw.y), max(bw.z, bw.w), max(bw.x, bw.w)), 0.0);
    bool no_border = bw == vec4(0.0);
    float inner = no_border ? outer : clamp(0.5 - sd_box(v_local - ic, ih, ir), 0.0, 1.0) * outer;
    float ring = max(outer - inner, 0.0);
    vec4 fill = f_color;
    if (mode == 1) {
      float ang = f_params.z;
      vec2 dir = vec2(sin(ang), -cos(ang));
      float len = abs(2.0 * ih.x * dir.x) + abs(2.0 * ih.y * dir.y);
      fill = ramp(dot(v_local - ic, dir) / max(len, 0.0001) + 0.5);
    } else if (mode == 2) {
      fill = vec4(0.0);
    }
    vec4 side;
    if (mode == 2) {
      float ang = atan(p.x, -p.y) - f_params.z;
      side = ramp(fract(ang / 6.28318530718));
    } else if (mode == 1) {
      side = vec4(0.0);
    } else {
      vec4 dist = vec4(bw.y > 0.0 ? v_local.y / bw.y : 1e9, bw.z > 0.0 ? (f_size.x - v_local.x) / bw.z : 1e9,
                       bw.w > 0.0 ? (f_size.y - v_local.y) / bw.w : 1e9, bw.x > 0.0 ? v_local.x / bw.x : 1e9);
      side = f_bc0;
      float best = dist.x;
      if (dist.y < best) { best = dist.y; side = f_bc1; }
      if (dist.z < best) { best = dist.z; side = f_bc2; }
      if (dist.w < best) { best = dist.w; side = f_bc3; }
    }
    result = premul(fill, inner) + premul(side, ring);
  }
  if (result.a <= 0.0) discard;
  o_color = result;
}
)";

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    tw::log::error(LOG_TARGET, "the interface shader does not compile", {{"log", std::string(log)}});
  }
  return s;
}

GLuint make_texture() {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

struct UiGlState {
  GLuint program = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint white = 0;
  GLuint atlas = 0;
  GLuint ramp = 0;
  std::uint64_t atlas_revision = 0;
  int atlas_w = 0;
  int atlas_h = 0;
  GLint u_target = -1;
  GLint u_ramp_rows = -1;
  GLint u_image_srgb = -1;
  std::size_t vbo_capacity = 0;
  struct ImageTexture {
    GLuint texture = 0;
    std::uint64_t revision = 0;
  };
  std::unordered_map<std::uint64_t, ImageTexture> images;
  // Framebuffers over the renderer's target textures, by texture name.
  std::unordered_map<GLuint, GLuint> target_fbos;

  ~UiGlState() {
    for (auto& [id, t] : images) glDeleteTextures(1, &t.texture);
    for (auto& [tex, fbo] : target_fbos) glDeleteFramebuffers(1, &fbo);
    GLuint textures[] = {white, atlas, ramp};
    glDeleteTextures(3, textures);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }
};

namespace {

// An image uploaded by the interface itself (when no renderer runs).
GLuint own_texture(UiGlState& s, const Image& im, Handle<Image> h, std::uint64_t version) {
  if (im.format == ImageFormat::Rgba32Float || im.render_target) return s.white;
  if (im.data.size() < static_cast<std::size_t>(im.width) * im.height * 4) return s.white;
  auto& entry = s.images[h.id];
  if (entry.texture == 0) entry.texture = make_texture();
  if (entry.revision != version) {
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    GLint internal = im.format == ImageFormat::Rgba8UnormSrgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(im.width), static_cast<GLsizei>(im.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, im.data.data());
    entry.revision = version;
  }
  return entry.texture;
}

}  // namespace

UiGlRenderer::UiGlRenderer() : state_(std::make_unique<UiGlState>()) {
  UiGlState& s = *state_;
  GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
  GLuint fs = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
  s.program = glCreateProgram();
  glAttachShader(s.program, vs);
  glAttachShader(s.program, fs);
  glLinkProgram(s.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(s.program, sizeof(log), nullptr, log);
    tw::log::error(LOG_TARGET, "the interface shader does not link", {{"log", std::string(log)}});
  }
  s.u_target = glGetUniformLocation(s.program, "u_target");
  s.u_ramp_rows = glGetUniformLocation(s.program, "u_ramp_rows");
  s.u_image_srgb = glGetUniformLocation(s.program, "u_image_srgb");
  glUseProgram(s.program);
  glUniform1i(glGetUniformLocation(s.program, "u_image"), 0);
  glUniform1i(glGetUniformLocation(s.program, "u_atlas"), 1);
  glUniform1i(glGetUniformLocation(s.program, "u_ramp"), 2);
  glUseProgram(0);
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  for (GLuint i = 0; i < 12; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  s.white = make_texture();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  s.atlas = make_texture();
  s.ramp = make_texture();
}

UiGlRenderer::~UiGlRenderer() = default;
UiGlRenderer::UiGlRenderer(UiGlRenderer&&) noexcept = default;
UiGlRenderer& UiGlRenderer::operator=(UiGlRenderer&&) noexcept = default;

void UiGlRenderer::draw(World& world, const UiDrawList& list, const GlyphAtlas& atlas, int target_width,
                        int target_height) {
  if (list.quads.empty() || !state_) return;
  UiGlState& s = *state_;
  const auto* images = world.get_resource<Assets<Image>>();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (atlas.revision() != s.atlas_revision) {
    glBindTexture(GL_TEXTURE_2D, s.atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    s.atlas_revision = atlas.revision();
  }
  if (list.ramp_rows > 0) {
    glBindTexture(GL_TEXTURE_2D, s.ramp);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, RAMP_WIDTH, list.ramp_rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 list.ramps.data());
  }
  const std::size_t bytes = list.quads.size() * sizeof(UiQuad);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  if (bytes > s.vbo_capacity) {
    s.vbo_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vbo_capacity), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vbo_capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.quads.data());

  glUseProgram(s.program);
  glUniform2f(s.u_target, static_cast<float>(target_width), static_cast<float>(target_height));
  glUniform1f(s.u_ramp_rows, static_cast<float>(list.ramp_rows));
  glViewport(0, 0, target_width, target_height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.atlas);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, s.ramp);

  for (const UiBatch& batch : list.batches) {
    GLuint tex = s.white;
    bool srgb = false;
    const Image* im = images ? images->get(batch.image) : nullptr;
    if (im) {
      srgb = im->format == ImageFormat::Rgba8UnormSrgb;
      // The renderer's upload of the image (render targets included) when
      // it runs; the interface's own otherwise.
      tex = image_texture(world, batch.image);
      if (tex == 0) tex = own_texture(s, *im, batch.image, images->version(batch.image));
      if (tex == s.white) srgb = false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(s.u_image_srgb, srgb ? 1 : 0);
    const std::size_t base = static_cast<std::size_t>(batch.first) * sizeof(UiQuad);
    const std::size_t offsets[12] = {offsetof(UiQuad, m),
                                     offsetof(UiQuad, m) + 4 * sizeof(float),
                                     offsetof(UiQuad, uv),
                                     offsetof(UiQuad, color),
                                     offsetof(UiQuad, radii),
                                     offsetof(UiQuad, border),
                                     offsetof(UiQuad, border_color),
                                     offsetof(UiQuad, border_color) + 16,
                                     offsetof(UiQuad, border_color) + 32,
                                     offsetof(UiQuad, border_color) + 48,
                                     offsetof(UiQuad, clip),
                                     offsetof(UiQuad, params)};
    for (GLuint i = 0; i < 12; ++i) {
      // GL takes buffer offsets as pointers.
      glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(UiQuad),
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + offsets[i])));
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
}

GLuint UiGlRenderer::target_framebuffer(GLuint texture) {
  if (!state_) return 0;
  GLuint& fbo = state_->target_fbos[texture];
  if (fbo == 0) glGenFramebuffers(1, &fbo);
  // Attached again every time: a texture name the renderer freed and reused
  // must not leave this framebuffer on the old texture.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    tw::log::warn(LOG_TARGET, "the interface cannot draw into a camera's image", {{"status", std::uint64_t{status}}});
    glDeleteFramebuffers(1, &fbo);
    state_->target_fbos.erase(texture);
    return 0;
  }
  return fbo;
}

void draw_ui_now(World& world, int target_width, int target_height) {
  if (!world.contains_resource<UiDrawList>()) world.insert_resource(UiDrawList{});
  UiDrawList& list = *world.get_resource_unmarked<UiDrawList>();
  build_ui_draw_list(world, list);
  if (list.quads.empty()) return;
  if (!world.contains_resource<UiGlRenderer>()) world.insert_resource(UiGlRenderer{});
  const TextPipeline* pipeline = world.get_resource<TextPipeline>();
  world.get_resource_unmarked<UiGlRenderer>()->draw(world, list, pipeline->atlas, target_width, target_height);
}

void ui_draw_system(World& world) {
  const GlContext* ctx = world.get_resource<GlContext>();
  if (!ctx) return;
  GLuint fbo = 0;
  int w = static_cast<int>(ctx->drawable_width);
  int h = static_cast<int>(ctx->drawable_height);
  if (const UiTarget* t = world.get_resource<UiTarget>()) {
    w = static_cast<int>(t->physical_width);
    h = static_cast<int>(t->physical_height);
  } else if (auto* marked = world.storage<IsDefaultUiCamera>()) {
    for (Entity e : marked->entities()) {
      const Camera* cam = world.get<Camera>(e);
      if (!cam || !cam->is_active) continue;
      if (const auto* it = std::get_if<ImageTarget>(&cam->target)) {
        const auto* images = world.get_resource<Assets<Image>>();
        const Image* img = images ? images->get(it->image) : nullptr;
        GLuint tex = img ? image_texture(world, it->image) : 0;
        if (tex == 0) return;
        if (!world.contains_resource<UiGlRenderer>()) world.insert_resource(UiGlRenderer{});
        fbo = world.get_resource_unmarked<UiGlRenderer>()->target_framebuffer(tex);
        if (fbo == 0) return;
        w = static_cast<int>(img->width);
        h = static_cast<int>(img->height);
      }
      break;
    }
  }
  if (w <= 0 || h <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  draw_ui_now(world, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(ctx->drawable_width), static_cast<GLsizei>(ctx->drawable_height));
}

void UiRenderPlugin::build(App& app) const { app.add_systems(Render, sys<ui_draw_system>.in_set(sets::DrawUi)); }

}  // namespace tw::engine::ui
