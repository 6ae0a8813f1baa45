// Extraction: what every active camera sees this frame, culled, sorted and
// batched, with the sun's cascades and the instance data uploaded. An
// exclusive system: it makes the GPU state the first time a GL context is
// there (a resource of its own, dropped before the context); each stage
// below reads the world through typed queries.

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "extract_stages.hpp"
#include "gpu_assets.hpp"
#include "render_systems.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/window/gl_context.hpp"

namespace tw::engine::render {
namespace {

// After a large batch of uploads (the start-up scene) the freed mesh arrays
// lie in the allocator's free lists, many in the arenas of the threads that
// built them; they are handed back to the system so the client's resident
// memory is what it draws from.
void return_freed_memory(RenderState& state) {
  constexpr std::size_t WORTH_RETURNING = 8u << 20;
  if (state.freed_mesh_bytes < WORTH_RETURNING) return;
  state.freed_mesh_bytes = 0;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// The renderer's state, made (and its programs built) on the first frame
// with a GL context; null while there is none or the driver refused it.
RenderState* ready_render_state(World& world) {
  const GlContext* ctx = world.get_resource<GlContext>();
  if (!ctx) return nullptr;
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
  return state->ready ? state : nullptr;
}

struct ActiveCamera {
  Entity entity;
  const Camera* camera;
  const GlobalTransform* at;
  const PerspectiveProjection* projection;
  const AmbientLight* ambient;
  const DistanceFog* fog;
};

// Active cameras with a target, in drawing order (ascending `order`).
std::vector<ActiveCamera> active_cameras(const Cameras3d& cameras) {
  std::vector<ActiveCamera> out;
  cameras.for_each([&](Entity e, const Camera& c, const GlobalTransform& at, const PerspectiveProjection* proj,
                       const AmbientLight* ambient, const DistanceFog* fog) {
    if (!c.is_active || c.physical_width == 0 || c.physical_height == 0) return;
    out.push_back(ActiveCamera{e, &c, &at, proj, ambient, fog});
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const ActiveCamera& a, const ActiveCamera& b) { return a.camera->order < b.camera->order; });
  return out;
}

}  // namespace

RenderState* render_state(World& world) {
  auto* r = world.get_resource_unmarked<RenderStateResource>();
  return r ? r->state.get() : nullptr;
}

void extract_frame(World& world) {
  auto start = std::chrono::steady_clock::now();
  RenderState* state = ready_render_state(world);
  if (!state) return;
  const Tick last = world.last_change_tick(), now = world.change_tick();
  auto* meshes = world.get_resource_unmarked<Assets<Mesh>>();
  const auto* materials = world.get_resource<Assets<StandardMaterial>>();
  const auto* images = world.get_resource<Assets<Image>>();

  prepare_gpu_assets(*state, DrawnMeshes(world, last, now), meshes, materials, images,
                     world.get_resource_unmarked<MeshBounds>());

  SceneLight light;
  state->sun = extract_sun(Lights(world, last, now), light.cascades);
  if (const auto* sm = world.get_resource<DirectionalLightShadowMap>()) {
    light.shadow_size = std::clamp(sm->size, 16u, 8192u);
  }
  if (state->sun.shadows) ensure_shadow_maps(*state, light.shadow_size);

  ExtractScratch& scratch = state->scratch;
  collect_candidates(*state, MeshEntities(world, last, now), materials, world, scratch);

  light.clear = world.get_resource<ClearColor>();
  light.ambient = world.get_resource<AmbientLight>();
  RenderStats stats;
  for (const ActiveCamera& c : active_cameras(Cameras3d(world, last, now))) {
    const PerspectiveProjection proj = c.projection ? *c.projection : PerspectiveProjection{};
    state->views.push_back(build_view(*state, scratch, c.entity, *c.camera, *c.at, proj, c.ambient, c.fog, light));
    stats.visible_entities += state->views.back().visible_items;
  }
  upload_instances(*state);
  upload_joints(*state);
  return_freed_memory(*state);
  auto end = std::chrono::steady_clock::now();
  stats.extract_ms = std::chrono::duration<double, std::milli>(end - start).count();
  world.insert_resource(stats);
}

}  // namespace tw::engine::render
