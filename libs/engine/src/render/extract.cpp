// Extraction: what every active camera sees this frame, culled, sorted and
// batched, with the sun's cascades and the instance data uploaded.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "gpu_assets.hpp"
#include "render_state.hpp"
#include "render_systems.hpp"
#include "view_slice.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/render/skin.hpp"
#include "tw/engine/window/gl_context.hpp"

namespace tw::engine::render {
namespace {

// Scene value that the tone map turns into linear colour `y`: the inverse
// of the curve in shaders/color.glsl (the clear and fog colours are set
// here, on the CPU).
float untonemap(float y) {
  y = std::clamp(y, 0.0f, 0.999f);
  if (y <= TONE_KNEE) return y;
  return TONE_KNEE - (1.0f - TONE_KNEE) * std::log(1.0f - (y - TONE_KNEE) / (1.0f - TONE_KNEE));
}

std::array<float, 3> display_to_scene(Color c) {
  LinearRgba l = c.to_linear();
  return {untonemap(l.r), untonemap(l.g), untonemap(l.b)};
}

// How far beyond the fog's end a box must lie to be drawn in the fog colour
// alone: a guard against rounding, in metres.
constexpr float FOG_MARGIN_M = 0.5f;

// How far outside a shadow slice a receiver's box may reach and still be
// drawn without shadows: a guard against rounding, in metres.
constexpr float RECEIVER_MARGIN_M = 0.05f;

struct Plane {
  Vec3 n;
  float d;
};

// The six planes of a view-projection (normals inward).
std::array<Plane, 6> frustum_planes(const Mat4& m) {
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  std::array<Vec4, 6> raw{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out{};
  for (std::size_t i = 0; i < 6; ++i) {
    Vec3 n = raw[i].xyz();
    float len = length(n);
    out[i] = len > 0.0f ? Plane{n / len, raw[i].w / len} : Plane{n, raw[i].w};
  }
  return out;
}

// World-space box of a local box under an affine matrix.
Aabb world_aabb(const Aabb& local, const Mat4& m) {
  Vec3 c = m.transform_point(local.center);
  Vec3 h = local.half_extents;
  Vec3 e{std::fabs(m.at(0, 0)) * h.x + std::fabs(m.at(0, 1)) * h.y + std::fabs(m.at(0, 2)) * h.z,
         std::fabs(m.at(1, 0)) * h.x + std::fabs(m.at(1, 1)) * h.y + std::fabs(m.at(1, 2)) * h.z,
         std::fabs(m.at(2, 0)) * h.x + std::fabs(m.at(2, 1)) * h.y + std::fabs(m.at(2, 2)) * h.z};
  return Aabb{c, e};
}

// Distance from a point to the nearest point of a box (0 inside).
float distance_to_box(Vec3 p, const Aabb& b) {
  Vec3 d{std::fmax(std::fabs(p.x - b.center.x) - b.half_extents.x, 0.0f),
         std::fmax(std::fabs(p.y - b.center.y) - b.half_extents.y, 0.0f),
         std::fmax(std::fabs(p.z - b.center.z) - b.half_extents.z, 0.0f)};
  return length(d);
}

bool inside(const std::array<Plane, 6>& planes, const Aabb& b) {
  for (const Plane& p : planes) {
    float r =
        std::fabs(p.n.x) * b.half_extents.x + std::fabs(p.n.y) * b.half_extents.y + std::fabs(p.n.z) * b.half_extents.z;
    if (dot(p.n, b.center) + p.d < -r) return false;
  }
  return true;
}

struct Candidate {
  std::uint64_t mesh;
  std::uint64_t material;
  const Mat4* model;
  Aabb bounds;
  bool culls;  // frustum culling applies
  bool casts;
  bool receives;
  bool opaque;  // opaque or mask: casts shadows, drawn front to back
  bool solid;   // opaque without a mask: its alpha is never read
  bool fogged;  // fog applies to its material
  bool background;
  int joint_base;
  float range_distance;  // not used when no range
  const VisibilityRange* range;
  Vec3 origin;
  std::size_t view_visibility_index;
};

struct Item {
  std::uint64_t mesh;
  std::uint64_t material;
  bool receives;
  int joint_base;
  float depth;  // opaque: nearest view depth of the bounds; transparent: of their centre
  const Mat4* model;
  bool background = false;
  bool fog_only = false;
};

// The instance data: the model matrix, or for a skinned instance (whose
// joints are already in world space) its first joint in the joint texture.
Mat4 instance_of(const Item& it) {
  if (it.joint_base < 0) return *it.model;
  Mat4 m;
  m.cols[3].x = static_cast<float>(it.joint_base);
  return m;
}

// Consecutive items with the same mesh, material, shadow flag and kind
// (skinned or not) become one instanced draw.
void batch(std::vector<Item>& items, std::vector<Mat4>& instances, std::vector<Batch>& out) {
  for (const Item& it : items) {
    if (!out.empty()) {
      Batch& b = out.back();
      if (b.mesh == it.mesh && b.material == it.material && b.receive_shadows == it.receives &&
          (b.joint_base >= 0) == (it.joint_base >= 0) && b.background == it.background && b.fog_only == it.fog_only &&
          b.first + b.count == instances.size()) {
        ++b.count;
        b.near_depth = std::fmin(b.near_depth, it.depth);
        instances.push_back(instance_of(it));
        continue;
      }
    }
    out.push_back(Batch{it.mesh, it.material, it.receives, it.joint_base >= 0 ? 0 : -1,
                        static_cast<std::uint32_t>(instances.size()), 1, it.depth, it.background, it.fog_only});
    instances.push_back(instance_of(it));
  }
}

bool alpha_opaque(const StandardMaterial* m) {
  return !m || std::holds_alternative<alpha::Opaque>(m->alpha_mode) ||
         std::holds_alternative<alpha::Mask>(m->alpha_mode);
}

// Light-space cascade for the camera's depth slice [near, far].
void fit_cascade(CameraView& view, int i, const Mat4& inv_view_proj_unit, Vec3 to_light, float near, float far,
                 float cam_near, float cam_far, std::uint32_t size) {
  const std::array<Vec3, 8> corners = slice_corners(inv_view_proj_unit, near, far, cam_near, cam_far);
  Vec3 centre{};
  for (const Vec3& c : corners) centre += c;
  centre = centre / 8.0f;
  float radius = 0.0f;
  for (const Vec3& c : corners) radius = std::fmax(radius, distance(c, centre));
  radius = std::ceil(radius * 16.0f) / 16.0f;
  float texel = 2.0f * radius / static_cast<float>(size);
  Vec3 up = std::fabs(to_light.y) > 0.99f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{0.0f, 1.0f, 0.0f};
  // Snap the centre to whole texels in light space so the shadows do not
  // shimmer as the camera moves.
  Mat4 light_view = Mat4::look_at_rh(Vec3{}, -to_light, up);
  Vec3 lc = light_view.transform_point(centre);
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  Mat4 inv_lv = light_view.inverse();
  Vec3 snapped = inv_lv.transform_point(lc);
  const float depth_reach = 300.0f;  // casters up to this far toward the sun still cast
  Vec3 eye = snapped + to_light * (radius + depth_reach);
  Mat4 lv = Mat4::look_at_rh(eye, snapped, up);
  Mat4 lp = Mat4::orthographic_rh(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + depth_reach);
  view.cascade_vp[static_cast<std::size_t>(i)] = lp * lv;
  view.cascade_far[static_cast<std::size_t>(i)] = far;
  view.cascade_texel[static_cast<std::size_t>(i)] = texel;
}

}  // namespace

RenderState* render_state(World& world) {
  auto* r = world.get_resource_unmarked<RenderStateResource>();
  return r ? r->state.get() : nullptr;
}

void extract_frame(World& world) {
  auto start = std::chrono::steady_clock::now();
  const GlContext* ctx = world.get_resource<GlContext>();
  if (!ctx) return;
  if (ctx->make_current) ctx->make_current();
  ImageCache* image_store = &image_cache(world);
  RenderState* state = render_state(world);
  if (!state) {
    world.insert_resource(RenderStateResource{std::make_unique<RenderState>()});
    state = render_state(world);
    state->images = image_store;
    init_render_state(*state);
  }
  state->images = image_store;
  state->views.clear();
  state->instances.clear();
  state->joints.clear();
  if (!state->ready) return;

  const auto* meshes = world.get_resource<Assets<Mesh>>();
  const auto* materials = world.get_resource<Assets<StandardMaterial>>();
  const auto* images = world.get_resource<Assets<Image>>();
  RenderStats stats;
  // GPU copies of removed meshes and images are freed.
  drop_stale_meshes(*state, meshes);
  drop_stale_images(*state->images, images);

  // The sun: the first visible directional light.
  state->sun = Sun{};
  CascadeShadowConfig cascades{};
  if (auto* lights = world.storage<DirectionalLight>()) {
    for (std::size_t i = 0; i < lights->size(); ++i) {
      Entity e = lights->entities()[i];
      const auto* iv = world.get<InheritedVisibility>(e);
      if (iv && !iv->visible) continue;
      const DirectionalLight& l = lights->value_at(i);
      const auto* g = world.get<GlobalTransform>(e);
      state->sun.present = true;
      state->sun.to_light = g ? -g->forward() : Vec3{0.0f, 1.0f, 0.0f};
      LinearRgba c = l.color.to_linear();
      float k = l.illuminance * EXPOSURE;
      state->sun.color = {c.r * k, c.g * k, c.b * k};
      state->sun.shadows = l.shadows_enabled;
      state->sun.depth_bias = l.shadow_depth_bias;
      state->sun.normal_bias = l.shadow_normal_bias;
      if (const auto* cc = world.get<CascadeShadowConfig>(e)) cascades = *cc;
      break;
    }
  }
  std::uint32_t shadow_size = 1024;
  if (const auto* sm = world.get_resource<DirectionalLightShadowMap>()) shadow_size = std::clamp(sm->size, 16u, 8192u);
  if (state->sun.shadows) ensure_shadow_maps(*state, shadow_size);

  // Candidates: every visible mesh entity, with its bounds and flags.
  std::vector<Candidate> candidates;
  auto* mesh_store = world.storage<Mesh3d>();
  if (mesh_store && meshes) {
    candidates.reserve(mesh_store->size());
    auto* skins = world.storage<SkinnedMesh>();
    auto* view_vis = world.storage<ViewVisibility>();
    for (std::size_t i = 0; i < mesh_store->size(); ++i) {
      Entity e = mesh_store->entities()[i];
      const auto* iv = world.get<InheritedVisibility>(e);
      const auto* g = world.get<GlobalTransform>(e);
      if (!g || (iv && !iv->visible)) continue;
      Handle<Mesh> mh = mesh_store->value_at(i).mesh;
      GpuMesh* gm = prepare_mesh(*state, *meshes, mh);
      if (!gm || !gm->aabb) continue;
      const auto* mm = world.get<MeshMaterial3d>(e);
      std::uint64_t mat_id = mm ? mm->material.id : 0;
      const StandardMaterial* mat = (materials && mm) ? materials->get(mm->material) : nullptr;
      int joint_base = -1;
      const SkinnedMesh* skin = skins ? skins->get(e) : nullptr;
      if (skin && gm->skinnable) joint_base = append_skin_joints(world, *skin, state->joints);
      Candidate c{};
      c.mesh = mh.id;
      c.material = mat_id;
      c.model = &g->matrix;
      c.bounds = world_aabb(*gm->aabb, g->matrix);
      c.culls = joint_base < 0 && !world.has<NoFrustumCulling>(e);
      c.casts = !world.has<NotShadowCaster>(e) && alpha_opaque(mat);
      c.receives = !world.has<NotShadowReceiver>(e);
      c.opaque = alpha_opaque(mat);
      c.solid = !mat || std::holds_alternative<alpha::Opaque>(mat->alpha_mode);
      c.fogged = !mat || mat->fog_enabled;
      c.background = c.opaque && world.has<Background>(e);
      c.joint_base = joint_base;
      c.range = world.get<VisibilityRange>(e);
      c.origin = g->translation();
      c.view_visibility_index = static_cast<std::size_t>(-1);
      if (view_vis) {
        if (auto idx = view_vis->dense_index(e)) {
          c.view_visibility_index = *idx;
          view_vis->value_at(*idx).visible = false;
        }
      }
      candidates.push_back(c);
    }
  }

  // Cameras, in drawing order.
  auto* cams = world.storage<Camera>();
  std::vector<Entity> camera_entities;
  if (cams) {
    for (std::size_t i = 0; i < cams->size(); ++i) {
      Entity e = cams->entities()[i];
      const Camera& c = cams->value_at(i);
      if (!c.is_active || c.physical_width == 0 || c.physical_height == 0) continue;
      if (!world.has<Camera3d>(e) || !world.has<GlobalTransform>(e)) continue;
      camera_entities.push_back(e);
    }
  }
  std::stable_sort(camera_entities.begin(), camera_entities.end(),
                   [&](Entity a, Entity b) { return world.get<Camera>(a)->order < world.get<Camera>(b)->order; });

  const ClearColor* clear = world.get_resource<ClearColor>();
  const AmbientLight* ambient_res = world.get_resource<AmbientLight>();
  std::vector<Item> opaque, transparent;
  std::array<std::vector<Item>, 2> shadow_items;
  for (Entity ce : camera_entities) {
    const Camera& cam = *world.get<Camera>(ce);
    const GlobalTransform& ct = *world.get<GlobalTransform>(ce);
    PerspectiveProjection proj{};
    if (const auto* p = world.get<PerspectiveProjection>(ce)) proj = *p;
    CameraView view;
    view.entity = ce;
    view.order = cam.order;
    view.target = cam.target;
    view.width = cam.physical_width;
    view.height = cam.physical_height;
    view.view = ct.matrix.inverse();
    float aspect = static_cast<float>(cam.physical_width) / static_cast<float>(cam.physical_height);
    Mat4 projm = proj.matrix(aspect);
    view.view_proj = projm * view.view;
    view.position = ct.translation();
    Vec3 forward = ct.forward();
    view.clear = display_to_scene(cam.clear_color.value_or(clear ? clear->color : ClearColor{}.color));
    AmbientLight amb = ambient_res ? *ambient_res : AmbientLight{};
    if (const auto* a = world.get<AmbientLight>(ce)) amb = *a;
    LinearRgba al = amb.color.to_linear();
    float ak = amb.brightness * EXPOSURE;
    view.ambient = {al.r * ak, al.g * ak, al.b * ak};
    if (const auto* fog = world.get<DistanceFog>(ce)) {
      view.fog = true;
      view.fog_color = display_to_scene(fog->color);
      view.fog_start = fog->start;
      view.fog_end = fog->end;
    }
    auto planes = frustum_planes(view.view_proj);
    opaque.clear();
    transparent.clear();
    for (auto& s : shadow_items) s.clear();
    bool shadows = state->sun.present && state->sun.shadows;
    std::array<ViewSlice, 2> receive_slices;
    if (shadows) {
      view.cascades = static_cast<int>(std::clamp(cascades.num_cascades, 1u, 2u));
      float lo = std::fmax(cascades.minimum_distance, proj.near);
      float hi = std::fmin(cascades.maximum_distance, proj.far);
      float first = view.cascades == 1 ? hi : std::clamp(cascades.first_cascade_far_bound, lo, hi);
      Mat4 inv_vp = view.view_proj.inverse();
      fit_cascade(view, 0, inv_vp, state->sun.to_light, lo, first, proj.near, proj.far, shadow_size);
      if (view.cascades == 2) {
        float near1 = first - cascades.overlap_proportion * (first - lo);
        fit_cascade(view, 1, inv_vp, state->sun.to_light, near1, hi, proj.near, proj.far, shadow_size);
      }
      // The depths at which the mesh shader reads each cascade: the first up
      // to its far bound, the second from there to its own.
      for (int i = 0; i < view.cascades; ++i) {
        auto ci = static_cast<std::size_t>(i);
        float from = i == 0 ? proj.near : view.cascade_far[0];
        receive_slices[ci] = ViewSlice(slice_corners(inv_vp, from, view.cascade_far[ci], proj.near, proj.far));
      }
    }
    std::array<std::array<Plane, 6>, 2> cascade_planes{};
    for (int i = 0; i < view.cascades; ++i) {
      auto ci = static_cast<std::size_t>(i);
      cascade_planes[ci] = frustum_planes(view.cascade_vp[ci]);
    }
    auto* view_vis = world.storage<ViewVisibility>();
    for (const Candidate& c : candidates) {
      if (c.range && !c.range->contains(distance(view.position, c.origin))) continue;
      if (shadows && c.casts) {
        for (int i = 0; i < view.cascades; ++i) {
          auto si = static_cast<std::size_t>(i);
          // Casters toward the sun beyond the box still matter: test the
          // sides only (the near plane is already far out toward the sun).
          if (!c.culls || inside(cascade_planes[si], c.bounds)) {
            shadow_items[si].push_back(Item{c.mesh, c.material, true, c.joint_base, 0.0f, c.model});
          }
        }
      }
      if (c.culls && !inside(planes, c.bounds)) continue;
      float depth = dot(c.bounds.center - view.position, forward);
      if (c.opaque) {
        // The nearest point of the box along the view direction.
        const Vec3& h = c.bounds.half_extents;
        depth -= std::fabs(forward.x) * h.x + std::fabs(forward.y) * h.y + std::fabs(forward.z) * h.z;
      }
      // A surface whose box misses the slices of the view that the cascades
      // cover shows no shadow anywhere: it is drawn without shadow lookups,
      // and a cascade that no surface reads is not rendered.
      bool receives = c.receives && view.cascades > 0;
      if (receives) {
        receives = false;
        for (int i = 0; i < view.cascades; ++i) {
          auto ci = static_cast<std::size_t>(i);
          if (!c.culls || receive_slices[ci].overlaps(c.bounds, RECEIVER_MARGIN_M)) {
            view.cascade_read[ci] = true;
            receives = true;
          }
        }
      }
      Item it{c.mesh, c.material, receives, c.joint_base, depth, c.model, c.background};
      // Wholly beyond the fog's end, an opaque surface shows the fog colour alone.
      if (view.fog && c.solid && c.fogged && c.culls) {
        it.fog_only =
            distance_to_box(view.position, c.bounds) >= std::fmax(view.fog_start, view.fog_end) + FOG_MARGIN_M;
      }
      if (c.opaque) {
        opaque.push_back(it);
      } else {
        transparent.push_back(it);
      }
      if (view_vis && c.view_visibility_index != static_cast<std::size_t>(-1)) {
        view_vis->value_at(c.view_visibility_index).visible = true;
      }
    }
    // Opaque: grouped by material and mesh (instancing), the groups drawn
    // front to back by their nearest instance so hidden surfaces fail the
    // depth test before they are shaded, backgrounds last; transparent: back
    // to front.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
      if (a.background != b.background) return b.background;
      if (a.fog_only != b.fog_only) return b.fog_only;
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      if ((a.joint_base >= 0) != (b.joint_base >= 0)) return a.joint_base < b.joint_base;
      return a.receives < b.receives;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    batch(opaque, state->instances, view.opaque);
    std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const Batch& a, const Batch& b) {
      if (a.background != b.background) return b.background;
      return a.near_depth < b.near_depth;
    });
    batch(transparent, state->instances, view.transparent);
    for (std::size_t i = 0; i < 2; ++i) {
      if (!view.cascade_read[i]) shadow_items[i].clear();
      std::sort(shadow_items[i].begin(), shadow_items[i].end(), [](const Item& a, const Item& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return (a.joint_base >= 0) < (b.joint_base >= 0);
      });
      batch(shadow_items[i], state->instances, view.shadow_batches[i]);
    }
    stats.visible_entities += static_cast<std::uint32_t>(opaque.size() + transparent.size());
    state->views.push_back(std::move(view));
  }
  upload_instances(*state);
  upload_joints(*state);
  if (images) {
    // Textures are uploaded before drawing so a frame never samples half-made data.
    if (materials) {
      materials->for_each([&](Handle<StandardMaterial>, const StandardMaterial& m) {
        if (m.base_color_texture) prepare_image(*state->images, images, *m.base_color_texture, white_texture(*state));
        if (m.normal_map_texture) {
          prepare_image(*state->images, images, *m.normal_map_texture, state->flat_normal_texture.get());
        }
      });
    }
  }
  auto end = std::chrono::steady_clock::now();
  stats.extract_ms = std::chrono::duration<double, std::milli>(end - start).count();
  world.insert_resource(stats);
}

}  // namespace tw::engine::render
