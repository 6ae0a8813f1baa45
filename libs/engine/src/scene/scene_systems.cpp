// The CPU side of the scene, run every frame in PostUpdate whether or not a
// GPU is present: world transforms from the parent chain, visibility through
// the hierarchy, and the sizes of every camera's target.

#include "scene_systems.hpp"

#include <optional>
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

void add_visibility_components(Query<Entity, With<Visibility>, Without<InheritedVisibility>> shown,
                               Query<Entity, With<Mesh3d>, Without<Visibility>, Without<InheritedVisibility>> drawn,
                               Query<Entity, With<Mesh3d>, Without<ViewVisibility>> unviewed, Commands commands) {
  shown.for_each([&](Entity e) { commands.entity(e).insert(InheritedVisibility{}); });
  drawn.for_each([&](Entity e) { commands.entity(e).insert(InheritedVisibility{}); });
  unviewed.for_each([&](Entity e) { commands.entity(e).insert(ViewVisibility{}); });
}

// An entity is visible unless it, or an ancestor up to the first one that
// says Visible, says Hidden.
void compute_visibility(Query<Entity, InheritedVisibility> results, Query<const Visibility> asked,
                        Query<const Parent> parents) {
  results.for_each([&](Entity e, Mut<InheritedVisibility> result) {
    bool visible = true;
    int depth = 0;
    for (std::optional<Entity> cur = e; cur && depth < MAX_DEPTH; ++depth) {
      if (auto v = asked.get(*cur)) {
        if (v->get() == Visibility::Hidden) {
          visible = false;
          break;
        }
        if (v->get() == Visibility::Visible) break;
      }
      auto up = parents.get(*cur);
      cur = up ? std::optional<Entity>(up->get().entity) : std::nullopt;
    }
    result.set_if_changed(InheritedVisibility{visible});
  });
}

void update_camera_targets(Query<Camera> cameras, Query<const Window, With<PrimaryWindow>> primary_windows,
                           Option<Res<Assets<Image>>> image_store) {
  const Window* primary = nullptr;
  primary_windows.for_each([&](const Window& w) {
    if (!primary) primary = &w;
  });
  const Assets<Image>* images = image_store.get();
  cameras.for_each([&](Mut<Camera> cam) {
    const Camera& c = cam.read();
    std::uint32_t width = 0, height = 0;
    float scale = c.scale_factor;
    if (std::holds_alternative<WindowTarget>(c.target)) {
      if (primary) {
        width = primary->physical_width;
        height = primary->physical_height;
        scale = primary->scale_factor();
      }
    } else {
      const auto& t = std::get<ImageTarget>(c.target);
      scale = t.scale_factor > 0.0f ? t.scale_factor : 1.0f;
      if (const Image* img = images ? images->get(t.image) : nullptr) {
        width = img->width;
        height = img->height;
      }
    }
    if (width != c.physical_width || height != c.physical_height || scale != c.scale_factor) {
      Camera& w = cam.write();
      w.physical_width = width;
      w.physical_height = height;
      w.scale_factor = scale;
    }
  });
}

}  // namespace tw::engine
