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

}  // namespace

void add_global_transforms(Query<Entity, With<Transform>, Without<GlobalTransform>> missing, Commands commands) {
  missing.for_each([&](Entity e) { commands.entity(e).insert(GlobalTransform{}); });
}

// Only what changed since the last run is recomputed: an entity whose
// Transform or link to its parent changed, whose GlobalTransform was added
// or written by someone else, that lost its parent, or whose Transform was
// removed (its children then hang from its parent's place). Each such entity
// with no such ancestor is recomputed from its nearest placed ancestor's
// GlobalTransform down through all its descendants; everything else keeps
// its value. Writes mark GlobalTransform changed only when it differs.
void propagate_transforms(Query<Entity, Changed<Transform>> moved, Query<Entity, Changed<GlobalTransform>> stamped,
                          Query<Entity, Changed<Parent>> relinked, RemovedComponents<Parent> unlinked,
                          RemovedComponents<Transform> unplaced, Query<const Transform> transforms,
                          Query<GlobalTransform> globals, Query<const Parent> parents, Query<const Children> children,
                          Local<TransformPropagation> scratch) {
  TransformPropagation& s = *scratch;
  auto mark = [&s](Entity e) {
    if (e.index >= s.dirty.size()) s.dirty.resize(static_cast<std::size_t>(e.index) + 1, 0);
    if (s.dirty[e.index]) return;
    s.dirty[e.index] = 1;
    s.changed.push_back(e);
  };
  moved.for_each(mark);
  stamped.for_each(mark);
  relinked.for_each(mark);
  for (Entity e : unlinked.read()) mark(e);
  for (Entity e : unplaced.read()) mark(e);
  auto is_dirty = [&s](Entity e) { return e.index < s.dirty.size() && s.dirty[e.index] != 0; };

  for (Entity top : s.changed) {
    // Covered by a changed ancestor's walk?
    bool covered = false;
    int depth = 0;
    bool placed_above = false;
    Mat4 parent_matrix = Mat4::identity();
    for (auto p = parents.get(top); p; p = parents.get(p->get().entity)) {
      const Entity up = p->get().entity;
      if (is_dirty(up)) {
        covered = true;
        break;
      }
      if (!placed_above && transforms.contains(up)) {
        placed_above = true;
        if (auto g = globals.get(up)) parent_matrix = g->read().matrix;
      }
      ++depth;
    }
    if (covered) continue;
    s.stack.clear();
    s.stack.push_back({top, parent_matrix, depth});
    while (!s.stack.empty()) {
      auto [e, parent, d] = s.stack.back();
      s.stack.pop_back();
      Mat4 m = parent;
      if (auto t = transforms.get(e)) {
        m = parent * t->get().to_matrix();
        if (auto g = globals.get(e)) g->set_if_changed(GlobalTransform{m});
      }
      if (d >= MAX_DEPTH) continue;
      if (auto ch = children.get(e)) {
        const auto& kids = ch->get().entities;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) s.stack.push_back({*it, m, d + 1});
      }
    }
  }
  for (Entity e : s.changed) s.dirty[e.index] = 0;
  s.changed.clear();
}

void compute_visibility(World& world) {
  std::vector<Entity> missing;
  auto collect = [&](std::span<const Entity> list) {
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
