/*
 * Changes how actors that already stand in the scene look: the pulsing ring under the attacked
 * entity, the white flash of a hit, the tint of a model and the animation rate by distance. Flash
 * and tint never edit a mesh's source material; they point the mesh at a cached copy, so other
 * meshes sharing the source keep their look. The flash finds its meshes through the roots in
 * ActorVisuals, the tint climbs from a new mesh to the Tint on an ancestor.
 */
#include "tw/client/actors/actor_looks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tw/client/actors/actor_visuals.hpp"

namespace tw::client {

// A smooth pulse from 0.55 to 1 and back every 1.2 s. Clock 0 gives 0.55, 0.3 gives a triangle
// value of 0.5 and so 0.775, and 0.6 gives the peak of 1.
float engaged_ring_alpha(double clock) {
  double r = std::fmod(clock, 1.2);
  // fmod keeps the sign of the clock, so a negative remainder is moved into the period.
  if (r < 0.0) r += 1.2;
  const float tri = 1.0f - std::fabs(2.0f * static_cast<float>(r / 1.2) - 1.0f);
  const float s = tri * tri * (3.0f - 2.0f * tri);
  return 0.55f + 0.45f * s;
}

// The mask means every frame up to 35 m, every second up to 70 m and every fourth beyond. The
// index spreads actors over different frames: at 50 m, index 2 updates in frame 6 but not in frame
// 7. The unsigned difference may wrap without disturbing the rhythm.
bool updates_this_frame(float distance, std::uint32_t frame, std::uint32_t index) {
  std::uint32_t mask = 3;
  if (distance <= 35.0f) {
    mask = 0;
  } else if (distance <= 70.0f) {
    mask = 1;
  }
  return ((frame - index) & mask) == 0;
}

// Multiplies in linear light, not in sRGB values. The result is opaque: the alpha of both base and
// tint is dropped.
engine::Color tinted_color(engine::Color base, std::array<float, 4> tint) {
  const engine::LinearRgba b = base.to_linear();
  const engine::LinearRgba t = engine::Color::srgba(tint[0], tint[1], tint[2], tint[3]).to_linear();
  return engine::Color::from_linear(engine::LinearRgba{b.r * t.r, b.g * t.g, b.b * t.b, 1.0f});
}

// Has to run after sync_actor_visuals in a frame, because that shows the target ring again
// whenever the target is in the table, and the last block here hides it.
void update_target_rings(
    engine::Res<GameState> game, engine::Option<engine::Res<WorldHandle>> world,
    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
    engine::Query<engine::Transform, engine::Visibility, const EngagedRing, engine::Without<TargetRing>> engaged,
    engine::Query<engine::Visibility, engine::With<TargetRing>, engine::Without<EngagedRing>> target_ring) {
  auto ring = engaged.single();
  if (!ring) return;
  auto [transform, visibility, engaged_ring] = *ring;
  const GameState& gs = *game;
  const auto& attacking = gs.own_stats.attacking;
  // No attack and an attacked entity that has left the table both end up as the end iterator, and
  // so share the hiding branch.
  auto it = attacking ? gs.entities.find(*attacking) : gs.entities.end();
  if (gs.phase != GamePhase::World || it == gs.entities.end()) {
    visibility.set_if_changed(engine::Visibility::Hidden);
    return;
  }
  InterpolatedPose pose = displayed_pose(gs, it->first, it->second);
  // Sizes below 0.5 count as 0.5, so the scale is at least 0.65; a size of 1 gives 1.3. This
  // matches the target ring.
  const float s = std::max(it->second.info.size, 0.5f) * 1.3f;
  transform.set(
      engine::Transform{{pose.pos.x, ground_height(world, pose.pos.x, pose.pos.z) + 0.08f, pose.pos.z}, {}, {s, s, s}});
  visibility.set_if_changed(engine::Visibility::Inherited);
  // Checked through the read access first, so the store is opened for writing only when the
  // material exists.
  if (materials->contains(engaged_ring.material)) {
    materials.write().get_mut(engaged_ring.material)->base_color.a = engaged_ring_alpha(gs.clock);
  }
  // With one entity both targeted and attacked, only the engaged ring stays visible.
  if (gs.target && *gs.target == *attacking) {
    for (auto v : target_ring) v.set_if_changed(engine::Visibility::Hidden);
  }
}

void flash_hit_actors(
    engine::Commands commands, engine::Res<GameState> game, engine::Res<ActorVisuals> visuals,
    engine::Query<const engine::Children> children,
    engine::Query<engine::MeshMaterial3d, engine::Option<const Flashed>, engine::Without<Pillar>> meshes,
    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials, engine::Local<FlashState> state) {
  const GameState& gs = *game;
  std::unordered_set<std::uint64_t> now;
  for (const auto& [id, hit] : gs.recent_hits) {
    const double age = gs.clock - hit.started;
    // A flash lasts 0.09 s from the start of the hit; a hit whose start lies ahead of the clock
    // does not flash yet.
    if (age >= 0.0 && age < 0.09) now.insert(id.value);
  }
  // Only the difference to the last frame is acted on, so meshes are touched when a flash begins
  // and when it ends, not in between.
  std::vector<std::pair<std::uint64_t, bool>> changes;
  for (std::uint64_t id : now) {
    if (state->previous.count(id) == 0) changes.emplace_back(id, true);
  }
  for (std::uint64_t id : state->previous) {
    if (now.count(id) == 0) changes.emplace_back(id, false);
  }
  for (auto [id, on] : changes) {
    auto root = visuals->roots.find(id);
    if (root == visuals->roots.end()) continue;
    // Meshes may sit at any depth below the root, so the whole tree is walked. The query leaves
    // out the escape pillar.
    std::vector<engine::Entity> stack{root->second};
    while (!stack.empty()) {
      engine::Entity e = stack.back();
      stack.pop_back();
      if (auto kids = children.get(e)) {
        for (engine::Entity k : kids->get().entities) stack.push_back(k);
      }
      auto mesh = meshes.get(e);
      if (!mesh) continue;
      auto [material, flashed] = *mesh;
      // A mesh that already flashes is passed over; otherwise its white copy would be stored as
      // its own material and stay for good.
      if (on && flashed == nullptr) {
        const engine::Handle<engine::StandardMaterial> own = material->material;
        // One white copy per source material, shared by all actors and kept for later hits.
        auto copy = state->copies.find(own.id);
        if (copy == state->copies.end()) {
          const engine::StandardMaterial* src = materials->get(own);
          if (src == nullptr) continue;  // not loaded: nothing to flash
          engine::StandardMaterial m = *src;
          m.emissive = engine::LinearRgba{1.0f, 1.0f, 1.0f, 1.0f};
          copy = state->copies.emplace(own.id, materials.write().add(std::move(m))).first;
        }
        material.set(engine::MeshMaterial3d{copy->second});
        // Keeps the handle to put back, which may itself be a tinted copy.
        commands.entity(e).insert(Flashed{own});
      } else if (!on && flashed != nullptr) {
        material.set(engine::MeshMaterial3d{flashed->own});
        commands.entity(e).remove<Flashed>();
      }
    }
  }
  state->previous = std::move(now);
}

void apply_model_tints(
    engine::Query<engine::Entity, engine::MeshMaterial3d, engine::Added<engine::MeshMaterial3d>> added,
    engine::Query<const engine::Parent> parents, engine::Query<const Tint> tints,
    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials, engine::Local<TintCache> cache) {
  for (auto [e, material] : added) {
    std::optional<std::array<float, 4>> tint;
    engine::Entity at = e;
    // Looks at the mesh itself and up to 13 ancestors; the nearest Tint wins, and a mesh with none
    // keeps its shared material.
    for (int i = 0; i < 14; ++i) {
      if (auto t = tints.get(at)) {
        tint = t->get().rgba;
        break;
      }
      auto p = parents.get(at);
      if (!p) break;
      at = p->get().entity;
    }
    if (!tint) continue;
    const auto source = material->material;
    // Source and tint together form the key, so equally tinted actors share one copy while another
    // tint of the same source gets its own.
    const auto key = std::make_tuple(source.id, (*tint)[0], (*tint)[1], (*tint)[2], (*tint)[3]);
    auto found = cache->copies.find(key);
    if (found == cache->copies.end()) {
      const engine::StandardMaterial* src = materials->get(source);
      engine::StandardMaterial m = src ? *src : engine::StandardMaterial{};
      m.base_color = tinted_color(m.base_color, *tint);
      found = cache->copies.emplace(key, materials.write().add(std::move(m))).first;
    }
    // A change, not an addition: this system does not see the mesh again.
    material.set(engine::MeshMaterial3d{found->second});
  }
}

void actor_update_rate(
    engine::Query<const engine::GlobalTransform, engine::With<engine::Camera3d>> cameras,
    engine::Query<engine::Entity, const engine::GlobalTransform, engine::AnimationPlayer,
                  engine::Option<const engine::AnimationTransitions>, engine::Without<engine::Camera3d>>
        players,
    engine::Local<std::uint32_t> frame) {
  // The count goes on even without a camera, and its wrap to zero is harmless to the masks.
  const std::uint32_t n = *frame;
  *frame = n + 1u;
  auto cam = cameras.begin();
  if (cam == cameras.end()) return;
  const engine::Vec3 eye = (*cam).translation();
  for (auto [e, transform, player, transitions] : players) {
    const float d = engine::length(transform.translation() - eye);
    // A distance that is not a number falls in the far band (mask 3), like any distance beyond 70 m.
    const bool update = updates_this_frame(d, n, e.index);
    if (!update) {
      bool any = false;
      // Looks before writing, so a player whose weights are already 0 is not marked changed.
      for (const auto& [node, a] : player->active) any = any || a.weight != 0.0f;
      if (!any) continue;
      for (auto& [node, a] : player.write().active) a.weight = 0.0f;
    } else if (transitions == nullptr) {
      bool any = false;
      for (const auto& [node, a] : player->active) any = any || a.weight == 0.0f;
      if (!any) continue;
      for (auto& [node, a] : player.write().active) {
        // Lifts zero weights to 1, undoing the skipped frames. Players with transitions do not get
        // their weights back here.
        if (a.weight == 0.0f) a.weight = 1.0f;
      }
    }
  }
}

}  // namespace tw::client
