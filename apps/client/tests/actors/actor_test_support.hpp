/*
 * Sets up an app without a window in which tests drive the actor systems frame by frame. A test
 * writes entities into the game state's table with info_of and put_entity, runs the app's update,
 * then reads roots, rings and materials back from the world. The actor systems run as one fixed
 * chain that starts with the sync from the table to the world.
 */
#pragma once
// A headless app with the game state and the asset stores the actor systems
// use, and helpers that put entities into the game state's table.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/engine/anim/animation.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/app/system_config.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/components.hpp"

namespace tw::client::test {

namespace ek = protocol::entity_kind;
using engine::Entity;

inline protocol::EntityInfo info_of(std::uint64_t id, protocol::EntityKind kind, float size = 1.0f,
                                    std::string name = "Someone") {
  protocol::EntityInfo info;
  info.id = protocol::EntityId{id};
  info.kind = std::move(kind);
  info.name = std::move(name);
  info.size = size;
  info.level = 5;
  return info;
}

// An entry standing still at (x, z) with one snapshot sample.
inline EntityEntry& put_entity(GameState& gs, protocol::EntityInfo info, float x, float z, float yaw = 0.0f) {
  // The id is copied out first, because info is moved into the new entry on the next line.
  const protocol::EntityId id = info.id;
  EntityEntry e = new_entity_entry(std::move(info));
  e.state.pos = P2{x, z};
  e.state.yaw = yaw;
  e.samples.push_back(SnapshotSample{0.0, P2{x, z}, yaw});
  // A second call with the same id replaces the whole entry, so a test can reuse one id for many
  // cases.
  return gs.entities.insert_or_assign(id, std::move(e)).first->second;
}

struct ActorApp {
  engine::App app;

  ActorApp() {
    using engine::sys;
    // The stores are added by hand because no render or animation plugin is loaded here.
    app.init_resource<engine::Assets<engine::Mesh>>();
    app.init_resource<engine::Assets<engine::StandardMaterial>>();
    app.init_resource<engine::Assets<engine::AnimationGraph>>();
    app.init_resource<engine::Assets<engine::AnimationClip>>();
    app.insert_resource(make_game_state({}, {}, {}));
    app.insert_resource(ModelCache{});
    app.add_systems(engine::Startup, sys<setup_actor_assets>);
    // The sync comes first in the chain, ahead of the systems that tint, flash and ring the
    // actors.
    app.add_systems(engine::Update, engine::chain(sys<sync_actor_visuals>, sys<apply_model_tints>,
                                                  sys<flash_hit_actors>, sys<update_target_rings>));
  }
  engine::World& world() { return app.world(); }
  GameState& gs() { return *world().get_resource_unmarked<GameState>(); }
  std::optional<Entity> root_of(std::uint64_t id) {
    const auto& roots = world().get_resource<ActorVisuals>()->roots;
    auto it = roots.find(id);
    if (it == roots.end()) return std::nullopt;
    return it->second;
  }
  template <class T>
  std::optional<Entity> first_with() {
    std::optional<Entity> out;
    // Takes the first stored entity, which is only unambiguous while a single one carries T.
    if (auto* s = world().storage<T>(); s && s->size() > 0) out = s->entities()[0];
    return out;
  }
  // Null when the entity has no mesh material.
  const engine::StandardMaterial* material(Entity e) {
    const auto* m = world().get<engine::MeshMaterial3d>(e);
    return m ? world().get_resource<engine::Assets<engine::StandardMaterial>>()->get(m->material) : nullptr;
  }
};

inline void expect_vec(engine::Vec3 got, engine::Vec3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace tw::client::test
