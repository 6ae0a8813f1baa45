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
#include "tw/engine/render/gpu/gl_objects.hpp"
#include "tw/engine/render/gpu/program.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/window/gl_context.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/ui/text_pipeline.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine::ui {
namespace shaders {
// Embedded at build time from shaders/ui.vert and shaders/ui.frag.
extern const char* const UI_VERTEX;
extern const char* const UI_FRAGMENT;
}  // namespace shaders
namespace {

constexpr const char* LOG_TARGET = "tw::engine::ui";

// Returns with the texture still bound, which the constructor relies on when it uploads the white
// pixel. The default minifying filter expects mipmaps; without the linear one, these single-level
// textures would be incomplete.
gpu::Texture make_texture() {
  gpu::Texture t = gpu::Texture::create();
  glBindTexture(GL_TEXTURE_2D, t.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

struct UiGlState {
  gpu::Program program;  // empty when it does not build: nothing is drawn
  gpu::VertexArray vao;
  gpu::Buffer vbo;
  gpu::Texture white;
  gpu::Texture atlas;
  gpu::Texture ramp;
  // The revision last uploaded; draw sends the atlas again only when its revision differs.
  std::uint64_t atlas_revision = 0;
  GLint u_target = -1;
  GLint u_ramp_rows = -1;
  GLint u_image_srgb = -1;
  // Size of the buffer's storage in bytes, not in quads.
  std::size_t vbo_capacity = 0;
  // Framebuffers over the image cache's target textures, by texture name.
  std::unordered_map<GLuint, gpu::Framebuffer> target_fbos;
};

// Needs a current GL context. If the program does not build, the remaining objects are not
// created, and draw checks for the empty program before touching them.
UiGlRenderer::UiGlRenderer() : state_(std::make_unique<UiGlState>()) {
  UiGlState& s = *state_;
  auto program = gpu::build_program(gpu::shader_source(shaders::UI_VERTEX).c_str(),
                                    gpu::shader_source(shaders::UI_FRAGMENT).c_str());
  if (!program) {
    tw::log::error(LOG_TARGET, "the interface shader does not build; the interface is not drawn",
                   {{"error", program.error()}});
    return;
  }
  s.program = std::move(program).value();
  s.u_target = s.program.loc("u_target");
  s.u_ramp_rows = s.program.loc("u_ramp_rows");
  s.u_image_srgb = s.program.loc("u_image_srgb");
  glUseProgram(s.program.id());
  // Sampler uniforms are kept by the program, so they are set once here, while it is in use. The
  // units must match those draw binds: 0 for the image, 1 for the atlas, 2 for the ramps.
  glUniform1i(s.program.loc("u_image"), 0);
  glUniform1i(s.program.loc("u_atlas"), 1);
  glUniform1i(s.program.loc("u_ramp"), 2);
  glUseProgram(0);
  s.vao = gpu::VertexArray::create();
  s.vbo = gpu::Buffer::create();
  glBindVertexArray(s.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo.get());
  for (GLuint i = 0; i < 12; ++i) {
    glEnableVertexAttribArray(i);
    // A divisor of 1 advances every attribute once per quad, so all four vertices of the strip
    // read the same values. The vertex array keeps this setting; the pointers are set per batch in
    // draw.
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  s.white = make_texture();
  // One opaque white pixel stands in for batches that have no image.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  s.atlas = make_texture();
  s.ramp = make_texture();
}

// These are defaulted here, where UiGlState is complete, because destroying it through the
// unique_ptr needs the full type. A moved-from renderer has a null state_, which draw and
// target_framebuffer check.
UiGlRenderer::~UiGlRenderer() = default;
UiGlRenderer::UiGlRenderer(UiGlRenderer&&) noexcept = default;
UiGlRenderer& UiGlRenderer::operator=(UiGlRenderer&&) noexcept = default;

// Draws into whichever framebuffer the caller has bound. Batches go out in list order, which
// matters because depth testing is off and later quads blend over earlier ones.
void UiGlRenderer::draw(World& world, const UiDrawList& list, const GlyphAtlas& atlas, int target_width,
                        int target_height) {
  if (list.quads.empty() || !state_ || !state_->program) return;
  UiGlState& s = *state_;
  const auto* images = world.get_resource<Assets<Image>>();
  // Atlas rows are one byte per pixel and tightly packed. Under the default alignment of 4, a row
  // of 5 pixels would be read as 8 bytes and the glyphs would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (atlas.revision() != s.atlas_revision) {
    glBindTexture(GL_TEXTURE_2D, s.atlas.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    s.atlas_revision = atlas.revision();
  }
  if (list.ramp_rows > 0) {
    glBindTexture(GL_TEXTURE_2D, s.ramp.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, RAMP_WIDTH, list.ramp_rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 list.ramps.data());
  }
  const std::size_t bytes = list.quads.size() * sizeof(UiQuad);
  glBindVertexArray(s.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo.get());
  if (bytes > s.vbo_capacity) {
    // Doubling leaves room to grow: a list of 1000 bytes reserves 2000, so the capacity stays put
    // until a list exceeds that.
    s.vbo_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vbo_capacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Even at an unchanged size, a null upload gives the buffer fresh storage, so the driver need
    // not wait for earlier draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vbo_capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.quads.data());

  glUseProgram(s.program.id());
  glUniform2f(s.u_target, static_cast<float>(target_width), static_cast<float>(target_height));
  glUniform1f(s.u_ramp_rows, static_cast<float>(list.ramp_rows));
  glViewport(0, 0, target_width, target_height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Colors arrive already multiplied by alpha, so the source factor is one. Half-transparent white
  // is (0.5, 0.5, 0.5, 0.5) and gives 0.5 gray over black; multiplying by alpha again would darken
  // it to 0.25.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.atlas.get());
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, s.ramp.get());

  for (const UiBatch& batch : list.batches) {
    GLuint tex = s.white.get();
    bool srgb = false;
    const Image* im = images ? images->get(batch.image) : nullptr;
    if (im) {
      // The shared image cache's upload (render targets included); a broken
      // image comes back as its white texture, which reads the same either way.
      srgb = im->format == ImageFormat::Rgba8UnormSrgb;
      // A zero name means there is no texture to use, and the batch keeps the white pixel.
      if (GLuint cached = image_texture(world, batch.image)) tex = cached;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(s.u_image_srgb, srgb ? 1 : 0);
    // The batch's first quad is reached by shifting the attribute pointers instead of passing a
    // base instance: a batch starting at quad 10 begins 10 * sizeof(UiQuad) bytes in. The pointers
    // therefore have to be set again for each batch.
    const std::size_t base = static_cast<std::size_t>(batch.first) * sizeof(UiQuad);
    // Each entry is one attribute of four floats, so m takes two slots and border_color four, 16
    // bytes apart. The position in this list is the attribute index, so the order must agree with
    // the vertex shader's inputs.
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
  // Depth writes must come back on, because the mask also blocks depth clears. Depth testing,
  // culling and the scissor test stay disabled, so a later pass that needs them has to enable
  // them.
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
}

// Returns a framebuffer that draws into the texture, or 0 if it cannot be completed. Either way
// framebuffer 0 is bound on return, so the caller has to bind the result itself.
GLuint UiGlRenderer::target_framebuffer(GLuint texture) {
  if (!state_) return 0;
  gpu::Framebuffer& fbo = state_->target_fbos[texture];
  // Attached again every time: a texture name the cache freed and reused
  // must not leave this framebuffer on the old texture.
  glBindFramebuffer(GL_FRAMEBUFFER, gpu::ensure(fbo));
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    tw::log::warn(LOG_TARGET, "the interface cannot draw into a camera's image", {{"status", std::uint64_t{status}}});
    // Erasing destroys the object that fbo refers to, so fbo must not be used after this. The next
    // call for this texture starts with a new framebuffer.
    state_->target_fbos.erase(texture);
    return 0;
  }
  return fbo.get();
}

// Rebuilds the draw list and draws it into the bound framebuffer. The list stays in the world as a
// resource between calls, and the renderer is created only once there are quads to draw, so a GL
// context must be current by then.
void draw_ui_now(World& world, int target_width, int target_height) {
  if (!world.contains_resource<UiDrawList>()) world.insert_resource(UiDrawList{});
  UiDrawList& list = *world.get_resource_unmarked<UiDrawList>();
  build_ui_draw_list(world, list);
  if (list.quads.empty()) return;
  if (!world.contains_resource<UiGlRenderer>()) world.insert_resource(UiGlRenderer{});
  const TextPipeline* pipeline = world.get_resource<TextPipeline>();
  world.get_resource_unmarked<UiGlRenderer>()->draw(world, list, pipeline->atlas, target_width, target_height);
}

// Picks the framebuffer and size, then hands over to draw_ui_now. The window is the default; a
// UiTarget replaces only the size, and without one an active marked camera that targets an image
// redirects the drawing there.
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
      // Inactive cameras are passed over. The first active one settles the choice, even when it
      // does not target an image, because the loop breaks after it.
      if (!cam || !cam->is_active) continue;
      if (const auto* it = std::get_if<ImageTarget>(&cam->target)) {
        const auto* images = world.get_resource<Assets<Image>>();
        const Image* img = images ? images->get(it->image) : nullptr;
        GLuint tex = img ? image_texture(world, it->image) : 0;
        // Gives up for this frame instead of falling back, so an interface meant for an image does
        // not land on the window.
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
  // A window can have a zero-sized drawable, for example while minimized.
  if (w <= 0 || h <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  draw_ui_now(world, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // draw set the viewport to the target's size, which may be an image's, so the window's own size
  // is put back for whatever draws next.
  glViewport(0, 0, static_cast<GLsizei>(ctx->drawable_width), static_cast<GLsizei>(ctx->drawable_height));
}

void UiRenderPlugin::build(App& app) const { app.add_systems(Render, sys<ui_draw_system>.in_set(sets::DrawUi)); }

}  // namespace tw::engine::ui
