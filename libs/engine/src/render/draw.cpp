// Drawing: for each camera the sun's shadow cascades, the HDR scene (opaque
// front to back by batch, then transparent back to front) and the tone map
// into the window or the camera's image.

#include <epoxy/gl.h>

#include <algorithm>

#include "gpu_assets.hpp"
#include "render_state.hpp"
#include "render_systems.hpp"
#include "shaders.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/window/gl_context.hpp"

namespace tw::engine::render {
namespace {

// Fixed texture units shared by the shadow and mesh programs. Since every variant points its
// samplers at the same units, the shadow map and joint texture can stay bound while programs
// change.
constexpr GLint UNIT_BASE = 0, UNIT_NORMAL = 1, UNIT_SHADOW = 2, UNIT_JOINTS = 3;

// The scene is handed to the driver in pieces of about this many triangles:
// a rasteriser that works on the CPU starts on the first piece while the
// rest is still being recorded, instead of waiting for the whole frame.
constexpr std::uint32_t FLUSH_TRIANGLES = 40000;

// Points attributes 7 to 10 at a batch's matrices, one column each, starting at instance `first`.
// The byte offset takes the place of a base instance in the draw call: with 16-byte columns, first
// = 3 puts column 1 at 3 * 64 + 16 = 208. The mesh's vertex array must be bound beforehand,
// because the pointers are recorded in it.
void bind_instances(GLuint instance_vbo, std::uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          gpu::offset_ptr(first * sizeof(Mat4) + i * sizeof(Vec4)));
  }
}

void draw_mesh(const GpuMesh& m, std::uint32_t count) {
  // A zero index type marks a mesh without indices; `count` then counts vertices instead of
  // indices.
  if (m.index_type) {
    glDrawElementsInstanced(GL_TRIANGLES, m.count, m.index_type, nullptr, static_cast<GLsizei>(count));
  } else {
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(count));
  }
}

// A material that is not in the store, or a missing store, draws with default values instead of
// dropping the batch. The reference points into the store or at the static fallback, so it must
// not outlive a change to the store.
const StandardMaterial& material_of(const Assets<StandardMaterial>* materials, std::uint64_t id) {
  static const StandardMaterial fallback{};
  const StandardMaterial* m = materials ? materials->get(Handle<StandardMaterial>{id}) : nullptr;
  return m ? *m : fallback;
}

// `cull_mode` names the face to drop, and empty means two-sided. Both branches set the enable
// flag, so nothing carries over from the previous material.
void apply_cull(const StandardMaterial& m) {
  if (!m.cull_mode) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(*m.cull_mode == Face::Back ? GL_BACK : GL_FRONT);
  }
}

// Depth depends on skinning and the alpha cut-out alone, so materials that differ in other ways
// share a program. MASK_TEX is set just when the base texture exists, which is what lets
// shadow_pass dereference it.
std::uint32_t shadow_features(const StandardMaterial& m, const Batch& b) {
  std::uint32_t f = 0;
  if (b.joint_base >= 0) f |= shaders::SKINNED;
  if (std::holds_alternative<alpha::Mask>(m.alpha_mode)) {
    f |= shaders::MASK;
    if (m.base_color_texture) f |= shaders::MASK_TEX;
  }
  return f;
}

// Draws the casters' depth into one array layer per cascade. A cascade that no surface reads is
// skipped and its layer keeps its old contents. The next camera reuses the same layers, so this
// has to run right before the scene pass of the camera it serves.
void shadow_pass(RenderState& s, const CameraView& view, const Assets<StandardMaterial>* materials,
                 const Assets<Image>* images, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadow_fbo.get());
  glViewport(0, 0, static_cast<GLsizei>(s.shadow_size), static_cast<GLsizei>(s.shadow_size));
  // The pass produces depth alone, so colour drawing and reading are turned off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask, so writes must be on before a layer is cleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Both sides of a surface cast, whatever the material's own cull mode.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep slopes, so that lit surfaces do not
  // shadow themselves.
  glPolygonOffset(1.5f, 2.0f);
  glActiveTexture(GL_TEXTURE0 + UNIT_JOINTS);
  glBindTexture(GL_TEXTURE_2D, s.joint_texture.get());
  for (int c = 0; c < view.cascades; ++c) {
    auto ci = static_cast<std::size_t>(c);
    if (!view.cascade_read[ci]) continue;
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, s.shadow_texture.get(), 0, c);
    glClear(GL_DEPTH_BUFFER_BIT);
    gpu::Program* p = nullptr;
    // All bits set differs from a real feature set, so the first batch selects a program.
    std::uint32_t bound_features = ~0u;
    for (const Batch& b : view.shadow_batches[ci]) {
      auto it = s.meshes.find(b.mesh);
      if (it == s.meshes.end() || !it->second.valid) continue;
      const StandardMaterial& m = material_of(materials, b.material);
      const std::uint32_t features = shadow_features(m, b);
      if (features != bound_features) {
        bound_features = features;
        p = shadow_program(s, features);
        // The features are already recorded, so later batches with the same set are skipped by the
        // null check below without another lookup.
        if (!p) continue;
        glUseProgram(p->id());
        glUniform1i(p->loc("u_base_tex"), UNIT_BASE);
        glUniform1i(p->loc("u_joints"), UNIT_JOINTS);
        // Set at every switch, because the matrix is stored in the program and changes with the
        // cascade.
        glUniformMatrix4fv(p->loc("u_view_proj"), 1, GL_FALSE, view.cascade_vp[ci].data());
      }
      if (!p) continue;
      // Set for each batch: two masked materials can share a program and still differ in cutoff,
      // alpha or texture.
      if (features & shaders::MASK) {
        glUniform1f(p->loc("u_alpha_cutoff"), std::get<alpha::Mask>(m.alpha_mode).cutoff);
        glUniform1f(p->loc("u_base_alpha"), m.base_color.a);
        if (features & shaders::MASK_TEX) {
          glActiveTexture(GL_TEXTURE0 + UNIT_BASE);
          glBindTexture(GL_TEXTURE_2D, prepare_image(*s.images, images, *m.base_color_texture, white_texture(s)));
        }
      }
      glBindVertexArray(it->second.vao.get());
      bind_instances(s.instance_vbo.get(), b.first);
      draw_mesh(it->second, b.count);
      ++stats.shadow_draw_calls;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Writes to the program in use, so the caller must have made `p` current. The values stay in that
// program and must be written again for the next camera.
void set_view_uniforms(RenderState& s, gpu::Program& p, const CameraView& view) {
  glUniformMatrix4fv(p.loc("u_view_proj"), 1, GL_FALSE, view.view_proj.data());
  glUniformMatrix4fv(p.loc("u_view"), 1, GL_FALSE, view.view.data());
  glUniform3f(p.loc("u_camera_pos"), view.position.x, view.position.y, view.position.z);
  const Sun& sun = s.sun;
  glUniform3f(p.loc("u_sun_dir"), sun.to_light.x, sun.to_light.y, sun.to_light.z);
  if (sun.present) {
    glUniform3f(p.loc("u_sun_color"), sun.color[0], sun.color[1], sun.color[2]);
  } else {
    // Without a sun, black replaces whatever colour an earlier frame left in the program.
    glUniform3f(p.loc("u_sun_color"), 0.0f, 0.0f, 0.0f);
  }
  glUniform3f(p.loc("u_ambient"), view.ambient[0], view.ambient[1], view.ambient[2]);
  glUniform3f(p.loc("u_fog_color"), view.fog_color[0], view.fog_color[1], view.fog_color[2]);
  glUniform2f(p.loc("u_fog_range"), view.fog_start, view.fog_end);
  // Uploads both matrices from the address of the first, relying on the array being contiguous.
  // This happens even with one cascade or none; u_cascade_count carries the number in use.
  glUniformMatrix4fv(p.loc("u_cascade_vp"), 2, GL_FALSE, view.cascade_vp[0].data());
  glUniform2f(p.loc("u_cascade_far"), view.cascade_far[0], view.cascade_far[1]);
  glUniform1i(p.loc("u_cascade_count"), view.cascades);
  glUniform2f(p.loc("u_shadow_bias"), sun.depth_bias, sun.normal_bias);
  glUniform2f(p.loc("u_cascade_texel"), view.cascade_texel[0], view.cascade_texel[1]);
  glUniform1i(p.loc("u_base_tex"), UNIT_BASE);
  glUniform1i(p.loc("u_normal_tex"), UNIT_NORMAL);
  glUniform1i(p.loc("u_shadow_map"), UNIT_SHADOW);
  glUniform1i(p.loc("u_joints"), UNIT_JOINTS);
}

// The anisotropy the shader filters an image with: 1 unless the samplers
// leave it to the shader.
float shader_anisotropy(const RenderState& s, const Assets<Image>* images, const std::optional<Handle<Image>>& h) {
  if (!s.images->shader_anisotropy || !h || !images) return 1.0f;
  const Image* img = images->get(*h);
  if (!img) return 1.0f;
  // A clamp of 0 is raised to 1. Only results above 1 make mesh_features choose the anisotropic
  // variants.
  return static_cast<float>(std::clamp<std::uint16_t>(img->sampler.anisotropy_clamp, 1, MAX_ANISOTROPY));
}

// What a draw of this material needs of the mesh program in this view.
std::uint32_t mesh_features(const RenderState& s, const Assets<Image>* images, const StandardMaterial& m,
                            const Batch& b, const CameraView& view) {
  // Nothing of the material shows here, so its features are left out and different materials share
  // a variant. Skinning stays, because it decides where the vertices are.
  if (b.fog_only) return shaders::FOG_ONLY | (b.joint_base >= 0 ? shaders::SKINNED : 0u);
  std::uint32_t f = 0;
  if (m.base_color_texture && shader_anisotropy(s, images, m.base_color_texture) > 1.0f) f |= shaders::BASE_ANISO;
  // Unlit materials skip normal maps and shadows, which keeps them from splitting into needless
  // variants.
  if (!m.unlit && m.normal_map_texture && shader_anisotropy(s, images, m.normal_map_texture) > 1.0f) {
    f |= shaders::NORMAL_ANISO;
  }
  if (m.unlit) f |= shaders::UNLIT;
  if (m.fog_enabled && view.fog) f |= shaders::FOG;
  if (m.base_color_texture) f |= shaders::BASE_TEX;
  if (!m.unlit && m.normal_map_texture) f |= shaders::NORMAL_MAP;
  if (!m.unlit && b.receive_shadows && view.cascades > 0) f |= shaders::SHADOWS;
  if (std::holds_alternative<alpha::Mask>(m.alpha_mode)) f |= shaders::MASK;
  if (std::holds_alternative<alpha::Add>(m.alpha_mode)) f |= shaders::ADDITIVE;
  if (std::holds_alternative<alpha::Blend>(m.alpha_mode)) f |= shaders::BLEND;
  if (b.joint_base >= 0) f |= shaders::SKINNED;
  return f;
}

// Draws batches in the order given, changing state only where the features or material differ from
// the batch before. The caller sets blending and depth writes. `view_set` and `unflushed` run on
// from the opaque call to the transparent one, so a variant used by both gets its view uniforms
// once and the flush count continues.
void draw_batches(RenderState& s, const CameraView& view, const std::vector<Batch>& batches, bool transparent,
                  const Assets<StandardMaterial>* materials, const Assets<Image>* images,
                  std::vector<std::uint32_t>& view_set, std::uint32_t& unflushed, RenderStats& stats) {
  gpu::Program* p = nullptr;
  std::uint32_t bound_features = ~0u;
  std::uint64_t bound_material = 0;
  bool material_set = false;
  for (const Batch& b : batches) {
    auto it = s.meshes.find(b.mesh);
    if (it == s.meshes.end() || !it->second.valid) continue;
    const StandardMaterial& m = material_of(materials, b.material);
    const std::uint32_t features = mesh_features(s, images, m, b, view);
    if (features != bound_features) {
      bound_features = features;
      // Material uniforms also live in the program, so a new variant needs them even if the
      // material stays the same.
      material_set = false;
      p = mesh_program(s, features);
      if (!p) continue;
      glUseProgram(p->id());
      // Uniforms belong to a program: each variant gets the view's once per view.
      if (std::find(view_set.begin(), view_set.end(), features) == view_set.end()) {
        view_set.push_back(features);
        set_view_uniforms(s, *p, view);
      }
    }
    if (!p) continue;
    // The separate flag is needed because `bound_material` starts at 0, which a batch's id could
    // equal.
    if (!material_set || b.material != bound_material) {
      material_set = true;
      bound_material = b.material;
      LinearRgba base = m.base_color.to_linear();
      glUniform4f(p->loc("u_base_color"), base.r, base.g, base.b, m.base_color.a);
      glUniform3f(p->loc("u_emissive"), m.emissive.r, m.emissive.g, m.emissive.b);
      glUniform1f(p->loc("u_roughness"), m.perceptual_roughness);
      glUniform1f(p->loc("u_metallic"), m.metallic);
      glUniform1f(p->loc("u_reflectance"), m.reflectance);
      const Affine2& uv = m.uv_transform;
      glUniform4f(p->loc("u_uv_xy"), uv.x_axis.x, uv.x_axis.y, uv.y_axis.x, uv.y_axis.y);
      glUniform2f(p->loc("u_uv_t"), uv.translation.x, uv.translation.y);
      if (const auto* mask = std::get_if<alpha::Mask>(&m.alpha_mode)) {
        glUniform1f(p->loc("u_alpha_cutoff"), mask->cutoff);
      }
      if (features & shaders::BASE_ANISO) {
        glUniform1f(p->loc("u_base_aniso"), shader_anisotropy(s, images, m.base_color_texture));
      }
      if (features & shaders::NORMAL_ANISO) {
        glUniform1f(p->loc("u_normal_aniso"), shader_anisotropy(s, images, m.normal_map_texture));
      }
      if (features & shaders::BASE_TEX) {
        glActiveTexture(GL_TEXTURE0 + UNIT_BASE);
        glBindTexture(GL_TEXTURE_2D, prepare_image(*s.images, images, *m.base_color_texture, white_texture(s)));
      }
      if (features & shaders::NORMAL_MAP) {
        glActiveTexture(GL_TEXTURE0 + UNIT_NORMAL);
        glBindTexture(GL_TEXTURE_2D,
                      prepare_image(*s.images, images, *m.normal_map_texture, s.flat_normal_texture.get()));
      }
      apply_cull(m);
      if (m.depth_bias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the surface toward the camera: a bias of 2 gives -2 units, letting
        // it win over a coplanar surface.
        glPolygonOffset(-1.0f, -m.depth_bias);
      } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
      }
      if (transparent) {
        // Additive output is summed as it is. Otherwise source alpha mixes the two: at 0.25, a
        // quarter of the new colour joins three quarters of the old.
        if (std::holds_alternative<alpha::Add>(m.alpha_mode)) {
          glBlendFunc(GL_ONE, GL_ONE);
        } else {
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
      }
    }
    glBindVertexArray(it->second.vao.get());
    bind_instances(s.instance_vbo.get(), b.first);
    draw_mesh(it->second, b.count);
    ++stats.draw_calls;
    // Triangle lists use three entries each: a count of 36 drawn 10 times is 12 * 10 = 120.
    const auto triangles = static_cast<std::uint32_t>(it->second.count / 3) * b.count;
    stats.triangles += triangles;
    unflushed += triangles;
    // Batches are not split, so one of 100000 triangles causes a single flush after it, and the
    // excess is not carried over.
    if (unflushed >= FLUSH_TRIANGLES) {
      glFlush();
      unflushed = 0;
    }
  }
  // Keeps the last material's offset from reaching the draws that follow.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace

// Finishes each camera before starting the next: shadows, scene, then tone map. Without a context
// or a ready renderer it does nothing, while missing asset stores or counters are tolerated.
void draw_frame(Option<Res<GlContext>> context, Option<ResMut<RenderStateResource>> state,
                Option<Res<Assets<StandardMaterial>>> material_store, Option<Res<Assets<Image>>> image_store,
                Option<ResMut<RenderStats>> counted) {
  const GlContext* ctx = context.get();
  // The GPU state and the counts are the renderer's own bookkeeping: nothing
  // watches them change.
  RenderState* s = state ? (*state).bypass_change_detection().state.get() : nullptr;
  if (!ctx || !s || !s->ready) return;
  const Assets<StandardMaterial>* materials = material_store.get();
  const Assets<Image>* images = image_store.get();
  RenderStats local;
  RenderStats* stats = counted ? &(*counted).bypass_change_detection() : &local;

  for (const CameraView& view : s->views) {
    if (view.cascade_read[0] || view.cascade_read[1]) shadow_pass(*s, view, materials, images, *stats);

    HdrTarget& hdr = hdr_target(*s, view.entity, view.width, view.height);
    glBindFramebuffer(GL_FRAMEBUFFER, hdr.fbo.get());
    glViewport(0, 0, static_cast<GLsizei>(view.width), static_cast<GLsizei>(view.height));
    glClearColor(view.clear[0], view.clear[1], view.clear[2], 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so of two coplanar surfaces the later one drawn shows.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // The shadow maps and joints stay bound on their units for every variant.
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D_ARRAY, s->shadow_texture.get());
    glActiveTexture(GL_TEXTURE0 + UNIT_JOINTS);
    glBindTexture(GL_TEXTURE_2D, s->joint_texture.get());
    // Starts empty for each camera, which forces every variant it uses to receive this camera's
    // uniforms.
    std::vector<std::uint32_t> view_set;
    std::uint32_t unflushed = 0;
    draw_batches(*s, view, view.opaque, false, materials, images, view_set, unflushed, *stats);
    glEnable(GL_BLEND);
    // Transparent surfaces are still hidden by opaque ones, but write no depth, so they cannot
    // block others drawn after them.
    glDepthMask(GL_FALSE);
    draw_batches(*s, view, view.transparent, true, materials, images, view_set, unflushed, *stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // Tone map into the target.
    GLuint target_fbo = 0;
    std::uint32_t tw_ = ctx->drawable_width, th = ctx->drawable_height;
    if (const auto* it = std::get_if<ImageTarget>(&view.target)) {
      GpuImage* g = prepare_target_image(*s->images, images, it->image);
      // Skips only this camera's tone map; depth, blend and cull state has already been restored,
      // so the next camera can proceed.
      if (!g) continue;
      target_fbo = g->fbo.get();
      tw_ = g->width;
      th = g->height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo);
    glViewport(0, 0, static_cast<GLsizei>(tw_), static_cast<GLsizei>(th));
    glUseProgram(s->tonemap_program.id());
    glUniform1i(s->tonemap_program.loc("u_hdr"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Takes unit 0 over from the base textures. draw_batches starts with no material set, so the
    // next camera binds its own again.
    glBindTexture(GL_TEXTURE_2D, hdr.color.get());
    // The triangle reads no vertex buffers, but a core profile still requires a bound vertex array
    // to draw.
    glBindVertexArray(s->empty_vao.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  // Leave the state the interface pass expects: the window bound, full
  // viewport, no depth test, no blending, no culling.
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(ctx->drawable_width), static_cast<GLsizei>(ctx->drawable_height));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

}  // namespace tw::engine::render
