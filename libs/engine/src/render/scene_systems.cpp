// The CPU side of the scene, run every frame in PostUpdate whether or not a
// GPU is present: world transforms from the parent chain, visibility through
// the hierarchy, and the sizes of every camera's target.

#include "scene_systems.hpp"

#include <vector>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine {
namespace {

// Hierarchies deeper than this are cut off (a guard, not a limit anyone reaches).
constexpr int MAX_DEPTH = 256;

void propagate_from(World& world, SparseSet<Transform>& ts, SparseSet<GlobalTransform>& gs, Entity e,
                    const Mat4& parent, int depth) {
  Mat4 m = parent;
  if (const Transform* t = ts.get(e)) {
    m = parent * t->to_matrix();
    if (GlobalTransform* g = gs.get(e)) g->matrix = m;
  }
  if (depth >= MAX_DEPTH) return;
  for (Entity c : world.children_of(e)) propagate_from(world, ts, gs, c, m, depth + 1);
}

}  // namespace

void propagate_transforms(World& world) {
  auto* ts = world.storage<Transform>();
  if (!ts || ts->size() == 0) return;
  std::vector<Entity> missing;
  for (Entity e : ts->entities()) {
    if (!world.has<GlobalTransform>(e)) missing.push_back(e);
  }
  for (Entity e : missing) world.insert(e, GlobalTransform{});
  ts = world.storage<Transform>();
  auto* gs = world.storage<GlobalTransform>();
  std::vector<Entity> roots;
  roots.reserve(ts->size());
  for (Entity e : ts->entities()) {
    // An entity is a root here when no ancestor carries a Transform; the
    // walk from that ancestor reaches it otherwise.
    bool has_placed_ancestor = false;
    for (auto p = world.parent_of(e); p; p = world.parent_of(*p)) {
      if (ts->contains(*p)) {
        has_placed_ancestor = true;
        break;
      }
    }
    if (!has_placed_ancestor) roots.push_back(e);
  }
  for (Entity r : roots) propagate_from(world, *ts, *gs, r, Mat4::identity(), 0);
}

void compute_visibility(World& world) {
  std::vector<Entity> missing;
  auto collect = [&](const std::vector<Entity>& list) {
    for (Entity e : list) {
      if (!world.has<InheritedVisibility>(e)) missing.push_back(e);
    }
  };
  if (auto* v = world.storage<Visibility>()) collect(v->entities());
  if (auto* m = world.storage<Mesh3d>()) collect(m->entities());
  for (Entity e : missing) {
    if (!world.has<InheritedVisibility>(e)) world.insert(e, InheritedVisibility{});
  }
  if (auto* m = world.storage<Mesh3d>()) {
    missing.clear();
    for (Entity e : m->entities()) {
      if (!world.has<ViewVisibility>(e)) missing.push_back(e);
    }
    for (Entity e : missing) world.insert(e, ViewVisibility{});
  }
  auto* iv = world.storage<InheritedVisibility>();
  if (!iv) return;
  const auto* vis = world.storage<Visibility>();
  for (std::size_t i = 0; i < iv->size(); ++i) {
    Entity e = iv->entities()[i];
    bool visible = true;
    int depth = 0;
    for (std::optional<Entity> cur = e; cur && depth < MAX_DEPTH; cur = world.parent_of(*cur), ++depth) {
      const Visibility* v = vis ? vis->get(*cur) : nullptr;
      if (v && *v == Visibility::Hidden) {
        visible = false;
        break;
      }
      if (v && *v == Visibility::Visible) break;
    }
    iv->value_at(i).visible = visible;
  }
}

void update_camera_targets(World& world) {
  auto* cams = world.storage<Camera>();
  if (!cams) return;
  const Window* primary = nullptr;
  if (auto* pw = world.storage<PrimaryWindow>()) {
    if (pw->size() > 0) primary = world.get<Window>(pw->entities()[0]);
  }
  const auto* images = world.get_resource<Assets<Image>>();
  for (std::size_t i = 0; i < cams->size(); ++i) {
    Camera& c = cams->value_at(i);
    c.physical_width = 0;
    c.physical_height = 0;
    if (std::holds_alternative<WindowTarget>(c.target)) {
      if (primary) {
        c.physical_width = primary->physical_width;
        c.physical_height = primary->physical_height;
        c.scale_factor = primary->scale_factor();
      }
    } else {
      const auto& t = std::get<ImageTarget>(c.target);
      c.scale_factor = t.scale_factor > 0.0f ? t.scale_factor : 1.0f;
      if (const Image* img = images ? images->get(t.image) : nullptr) {
        c.physical_width = img->width;
        c.physical_height = img->height;
      }
    }
  }
}

}  // namespace tw::engine
