// Extraction's views: for one camera, its matrices, light, fog and sun
// cascades; then its draw items (culled by the frustum, the visibility range
// and the cascades), one sort key each, and the batches they form.

#include <algorithm>
#include <cmath>

#include "../scene/frustum.hpp"
#include "extract_stages.hpp"
#include "view_slice.hpp"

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

// A list of draw items with their sort keys.
struct KeyedItems {
  struct Keyed {
    std::uint64_t key;
    Item item;
  };
  std::vector<Keyed> list;
  void push(const Item& it, std::uint64_t key) { list.push_back(Keyed{key, it}); }
  std::size_t size() const { return list.size(); }
};

// The instance data: the model matrix, or for a skinned instance (whose
// joints are already in world space) its first joint in the joint texture.
Mat4 instance_of(const Item& it) {
  if (it.joint_base < 0) return *it.model;
  Mat4 m;
  m.cols[3].x = static_cast<float>(it.joint_base);
  return m;
}

// The items in key order (equal keys keep their order where `stable`: items
// drawn back to front; elsewhere they share a batch); consecutive ones with
// the same mesh, material, shadow flag and kind (skinned or not) become one
// instanced draw.
void batch(KeyedItems& keyed, bool stable, std::vector<Mat4>& instances, std::vector<Batch>& out) {
  auto by_key = [](const KeyedItems::Keyed& a, const KeyedItems::Keyed& b) { return a.key < b.key; };
  if (stable) {
    std::stable_sort(keyed.list.begin(), keyed.list.end(), by_key);
  } else {
    std::sort(keyed.list.begin(), keyed.list.end(), by_key);
  }
  for (const KeyedItems::Keyed& k : keyed.list) {
    const Item& it = k.item;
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

// Opaque batches front to back by their nearest instance, the background last.
void order_front_to_back(std::vector<Batch>& batches) {
  std::vector<std::uint64_t> keys;
  keys.reserve(batches.size());
  for (const Batch& b : batches) keys.push_back(front_to_back_key(b.background, b.near_depth));
  std::vector<std::uint32_t> order;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> scratch;
  order_by_key(keys, order, scratch);
  std::vector<Batch> sorted;
  sorted.reserve(batches.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(batches[i]));
  batches.swap(sorted);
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

// The sun's cascades over the view's depth range, and the slices of the view
// whose surfaces read each.
void fit_cascades(CameraView& view, const Sun& sun, const SceneLight& light, const PerspectiveProjection& proj,
                  std::array<ViewSlice, 2>& receive_slices) {
  const CascadeShadowConfig& cascades = light.cascades;
  view.cascades = static_cast<int>(std::clamp(cascades.num_cascades, 1u, 2u));
  float lo = std::fmax(cascades.minimum_distance, proj.near);
  float hi = std::fmin(cascades.maximum_distance, proj.far);
  float first = view.cascades == 1 ? hi : std::clamp(cascades.first_cascade_far_bound, lo, hi);
  Mat4 inv_vp = view.view_proj.inverse();
  fit_cascade(view, 0, inv_vp, sun.to_light, lo, first, proj.near, proj.far, light.shadow_size);
  if (view.cascades == 2) {
    float near1 = first - cascades.overlap_proportion * (first - lo);
    fit_cascade(view, 1, inv_vp, sun.to_light, near1, hi, proj.near, proj.far, light.shadow_size);
  }
  // The depths at which the mesh shader reads each cascade: the first up
  // to its far bound, the second from there to its own.
  for (int i = 0; i < view.cascades; ++i) {
    auto ci = static_cast<std::size_t>(i);
    float from = i == 0 ? proj.near : view.cascade_far[0];
    receive_slices[ci] = ViewSlice(slice_corners(inv_vp, from, view.cascade_far[ci], proj.near, proj.far));
  }
}

}  // namespace

CameraView build_view(RenderState& state, const ExtractScratch& scratch, Entity entity, const Camera& cam,
                      const GlobalTransform& at, const PerspectiveProjection& proj, const AmbientLight* own_ambient,
                      const DistanceFog* fog, const SceneLight& light) {
  CameraView view;
  view.entity = entity;
  view.order = cam.order;
  view.target = cam.target;
  view.width = cam.physical_width;
  view.height = cam.physical_height;
  const CameraMatrices matrices = camera_matrices(cam, at, proj);
  view.view = matrices.view;
  view.view_proj = matrices.view_proj;
  view.position = at.translation();
  Vec3 forward = at.forward();
  view.clear = display_to_scene(cam.clear_color.value_or(light.clear ? light.clear->color : ClearColor{}.color));
  AmbientLight amb = light.ambient ? *light.ambient : AmbientLight{};
  if (own_ambient) amb = *own_ambient;
  LinearRgba al = amb.color.to_linear();
  float ak = amb.brightness * EXPOSURE;
  view.ambient = {al.r * ak, al.g * ak, al.b * ak};
  if (fog) {
    view.fog = true;
    view.fog_color = display_to_scene(fog->color);
    view.fog_start = fog->start;
    view.fog_end = fog->end;
  }

  // Cull.
  const Frustum planes = frustum_planes(view.view_proj);
  const bool shadows = state.sun.present && state.sun.shadows;
  std::array<ViewSlice, 2> receive_slices;
  if (shadows) fit_cascades(view, state.sun, light, proj, receive_slices);
  std::array<Frustum, 2> cascade_planes{};
  for (int i = 0; i < view.cascades; ++i) {
    auto ci = static_cast<std::size_t>(i);
    cascade_planes[ci] = frustum_planes(view.cascade_vp[ci]);
  }
  KeyedItems opaque, transparent;
  std::array<KeyedItems, 2> shadow_items;
  for (const Candidate& c : scratch.candidates) {
    if (c.range && !c.range->contains(distance(view.position, c.origin))) continue;
    if (shadows && c.casts) {
      for (int i = 0; i < view.cascades; ++i) {
        auto si = static_cast<std::size_t>(i);
        // Casters toward the sun beyond the box still matter: test the
        // sides only (the near plane is already far out toward the sun).
        if (!c.culls || inside(cascade_planes[si], c.bounds)) {
          shadow_items[si].push(Item{c.mesh, c.material, true, c.joint_base, 0.0f, c.model},
                                shadow_key(c.material_rank, c.mesh_rank, c.joint_base >= 0));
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
      it.fog_only = distance_to_box(view.position, c.bounds) >= std::fmax(view.fog_start, view.fog_end) + FOG_MARGIN_M;
    }
    // Sort key.
    if (c.opaque) {
      opaque.push(
          it, opaque_key(it.background, it.fog_only, c.material_rank, c.mesh_rank, it.joint_base >= 0, it.receives));
    } else {
      transparent.push(it, back_to_front_key(depth));
    }
  }

  // Batch.
  view.visible_items = static_cast<std::uint32_t>(opaque.size() + transparent.size());
  batch(opaque, false, state.instances, view.opaque);
  order_front_to_back(view.opaque);
  batch(transparent, true, state.instances, view.transparent);
  for (std::size_t i = 0; i < 2; ++i) {
    if (!view.cascade_read[i]) continue;
    batch(shadow_items[i], false, state.instances, view.shadow_batches[i]);
  }
  return view;
}

}  // namespace tw::engine::render
