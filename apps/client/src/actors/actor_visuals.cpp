/*
 * Keeps one root in the scene for each entity of the game state. In each run sync_actor_visuals
 * drops roots whose entity is gone, spawns roots for new ones, places them all and then updates
 * the escape pillars and the target ring. The map from entity id to root in ActorVisuals ties
 * these steps together and also serves the hit flash. setup_actor_assets has to run before, as it
 * creates that map, the shared meshes and materials and both rings.
 */
#include "tw/client/actors/actor_visuals.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "tw/catalog/monster.hpp"
#include "tw/engine/gltf/scene.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

using engine::Color;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// The state bit that makes place_roots report a hero as escaping and so lights the pillar.
constexpr std::uint16_t FLAG_ESCAPING = 0x08;

// Decides the shape of the primitive body: these kinds get a lying capsule, every other monster an
// upright one.
bool four_legged(std::string_view kind) {
  return kind == "wolf" || kind == "dire_wolf" || kind == "boar" || kind == "bear";
}

// Blending is on only for the engaged ring, whose alpha pulses; the target ring is opaque.
engine::StandardMaterial ring_material(Color base, engine::LinearRgba emissive, bool blend) {
  engine::StandardMaterial m = engine::StandardMaterial::from_color(base);
  m.emissive = emissive;
  m.unlit = true;
  if (blend) m.alpha_mode = engine::alpha::Blend{};
  return m;
}

}  // namespace

// Without a loaded world the ground is taken as height 0, so actors can be placed before the
// terrain is there.
float ground_height(const WorldHandle* world, float x, float z) {
  if (world == nullptr || !world->world) return 0.0f;
  return tw::world::height_at(*world->world, x, z);
}

float ground_height(const engine::Option<engine::Res<WorldHandle>>& world, float x, float z) {
  return ground_height(world.get(), x, z);
}

// The own hero stands where the local state says, others where their snapshots put them at the
// current clock. Roots and rings both ask here, which keeps a ring under its actor.
InterpolatedPose displayed_pose(const GameState& gs, protocol::EntityId id, const EntityEntry& entry) {
  if (gs.own_id && *gs.own_id == id) return InterpolatedPose{gs.own_pos, gs.own_yaw};
  return interpolate_snapshot(entry, gs.clock);
}

// Monsters pass their kind as the name, so all of one kind share a material. The hat colour lives
// in the same map.
engine::Handle<engine::StandardMaterial> named_material(ActorAssets& cache,
                                                        engine::Assets<engine::StandardMaterial>& materials,
                                                        std::string_view name, std::array<float, 3> colour) {
  // The first colour asked for under a name wins.
  if (auto it = cache.named.find(std::string(name)); it != cache.named.end()) return it->second;
  engine::StandardMaterial m = engine::StandardMaterial::from_color(Color::srgb(colour[0], colour[1], colour[2]));
  m.perceptual_roughness = 0.7f;
  auto h = materials.add(std::move(m));
  cache.named.emplace(std::string(name), h);
  return h;
}

// Collects the ids first, because erasing from the map while looping over it would invalidate the
// iterator.
std::vector<std::uint64_t> vanished_entity_ids(const ActorVisuals& visuals, const GameState& gs) {
  std::vector<std::uint64_t> out;
  for (const auto& [id, root] : visuals.roots) {
    if (gs.entities.count(protocol::EntityId{id}) == 0) out.push_back(id);
  }
  return out;
}

// The animated table is searched first, so its file wins for a key present in both. A key in
// neither gives none.
std::optional<std::string_view> model_file(std::string_view key) {
  for (auto table : {animated_model_table(), monster_model_table()}) {
    for (const ModelRow& row : table) {
      if (row.key == key) return row.file;
    }
  }
  return std::nullopt;
}

std::vector<BodyPart> primitive_body(const protocol::EntityInfo& info) {
  using S = BodyPart::Shape;
  using P = BodyPart::Paint;
  const float t = info.size;
  std::vector<BodyPart> parts;
  if (std::holds_alternative<protocol::entity_kind::Bag>(info.kind)) {
    // A bag has a fixed size and ignores info.size: a box 0.5 high centred at 0.3, so from 0.05 to
    // 0.55.
    parts.push_back({S::Cube, P::Wood, Transform{{0.0f, 0.3f, 0.0f}, {}, {0.7f, 0.5f, 0.5f}}});
    return parts;
  }
  const auto* monster = std::get_if<protocol::entity_kind::Monster>(&info.kind);
  if (monster == nullptr) return parts;
  if (four_legged(monster->kind)) {
    // The quarter turn about x lays the capsule along z. The head goes to negative z, which is
    // therefore the front at yaw 0.
    parts.push_back({S::Capsule, P::Kind,
                     Transform{{0.0f, 0.75f * t, 0.0f},
                               Quat::rotation_x(std::numbers::pi_v<float> / 2.0f),
                               {1.1f * t, 1.1f * t, 1.1f * t}}});
    parts.push_back({S::Sphere, P::Kind, Transform{{0.0f, 1.05f * t, -1.21f * t}, {}, {0.9f * t, 0.9f * t, 0.9f * t}}});
    return parts;
  }
  // Body, head and hat are placed as fractions of this height: with size 1 it is 2.8, putting the
  // body centre at 1.18, the head at 2.58 and the hat at 3.14.
  const float h = 2.8f * t;
  parts.push_back({S::Capsule, P::Kind, Transform{{0.0f, 0.42f * h, 0.0f}, {}, {1.3f * t, 0.42f * h, 1.1f * t}}});
  parts.push_back({S::Sphere, P::Kind, Transform{{0.0f, 0.92f * h, 0.0f}, {}, {0.8f * t, 0.8f * t, 0.8f * t}}});
  const catalog::MonsterDef* def = catalog::monster_def(monster->kind);
  // A kind the catalogue does not know gets no hat.
  if (def != nullptr && def->caster) {
    parts.push_back({S::Cone, P::Hat, Transform{{0.0f, 1.12f * h, 0.0f}, {}, {t, 1.2f * t, t}}});
  }
  return parts;
}

// Creates once what all actors share, so spawning one adds only entities, plus a material for each
// new monster kind or the first hat.
void setup_actor_assets(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials) {
  auto& ms = meshes.write();
  auto& mats = materials.write();
  ActorAssets a;
  a.capsule = ms.add(engine::capsule_mesh(0.5f, 0.5f, 32, 16, 0));
  a.sphere = ms.add(engine::icosphere_mesh(0.5f, 2));
  a.cube = ms.add(engine::box_mesh(1.0f, 1.0f, 1.0f));
  a.cone = ms.add(engine::cone_mesh(0.5f, 1.0f, 32));
  a.pillar = ms.add(engine::cylinder_mesh(0.9f, 30.0f, 32, 1, true));
  engine::StandardMaterial glow = engine::StandardMaterial::from_color(Color::srgba(1.0f, 0.95f, 0.7f, 0.35f));
  glow.emissive = engine::LinearRgba{8.0f, 7.0f, 3.0f, 1.0f};
  glow.alpha_mode = engine::alpha::Blend{};
  glow.unlit = true;
  a.glow = mats.add(std::move(glow));
  engine::StandardMaterial wood = engine::StandardMaterial::from_color(Color::srgb(0.55f, 0.38f, 0.2f));
  wood.emissive = engine::LinearRgba{0.8f, 0.6f, 0.1f, 1.0f};
  a.wood = mats.add(std::move(wood));

  auto target_mesh = ms.add(engine::torus_mesh(0.1f, 1.0f, 24, 32));
  auto target_mat =
      mats.add(ring_material(Color::srgb(1.0f, 0.25f, 0.2f), engine::LinearRgba{2.0f, 0.3f, 0.2f, 1.0f}, false));
  // Both rings start hidden and stay in the scene; later systems only move, show and hide them.
  commands.spawn(engine::Mesh3d{target_mesh}, engine::MeshMaterial3d{target_mat}, Transform::identity(),
                 engine::Visibility::Hidden, TargetRing{});
  auto engaged_mesh = ms.add(engine::torus_mesh(0.1f, 1.0f, 24, 32));
  auto engaged_mat = mats.add(
      ring_material(Color::srgba(0.9607843f, 0.6509804f, 0.13725491f, 1.0f), engine::LinearRgba::BLACK(), true));
  // The component carries the material handle, through which update_target_rings drives the alpha.
  commands.spawn(engine::Mesh3d{engaged_mesh}, engine::MeshMaterial3d{engaged_mat}, Transform::identity(),
                 engine::Visibility::Hidden, EngagedRing{engaged_mat});
  // sync_actor_visuals takes both resources as required parameters, so they have to exist before
  // its first run.
  commands.insert_resource(std::move(a));
  commands.insert_resource(ActorVisuals{});
}

namespace {

// Spawns a root and, below it, either the model scene or the primitive parts. The root carries
// position and yaw, the children only their fixed offsets, so place_roots need not know which of
// the two it moves.
void spawn_actor(engine::Commands& commands, ActorVisuals& visuals, ActorAssets& assets, engine::AssetServer* server,
                 engine::Assets<engine::StandardMaterial>& materials, std::uint64_t id, const EntityEntry& entry) {
  const protocol::EntityInfo& info = entry.info;
  std::optional<ModelChoice> choice = model_for_actor(info.kind, info.main_hand);
  auto root = commands.spawn(Transform::identity(), engine::Visibility::Inherited, Visual{id});
  const engine::Entity root_id = root.id();
  if (choice) {
    engine::Handle<engine::Scene> scene;
    // Without a table row or an asset server the scene handle stays empty, yet the root still gets
    // its Animated and gear.
    if (auto file = model_file(choice->model); file && server != nullptr) {
      scene = server->load_scene(std::string(*file) + "#Scene0");
    }
    const float s = choice->scale;
    // The scene is turned by half a circle to bring its front to the root's negative z, the side
    // the primitive bodies face.
    commands
        .spawn(engine::SceneRoot{scene}, Transform{{}, Quat::rotation_y(std::numbers::pi_v<float>), {s, s, s}},
               engine::Visibility::Inherited)
        .set_parent(root_id);
    // No player is set here; play_actor_animations skips the actor until there is one.
    Animated animated;
    animated.model = choice->model;
    animated.family = choice->family;
    root.insert(std::move(animated), Gear{choice->gear});
    if (!choice->weapons.empty()) root.insert(HeroWeapons{choice->weapons});
    // The tint sits on the root, where apply_model_tints finds it while climbing from the meshes.
    if (choice->tint) root.insert(Tint{*choice->tint});
    // Each player with a model gets a hidden pillar as a direct child of the root, since
    // show_escape_pillars looks only at the immediate parent.
    if (std::holds_alternative<protocol::entity_kind::Player>(info.kind)) {
      commands
          .spawn(engine::Mesh3d{assets.pillar}, engine::MeshMaterial3d{assets.glow},
                 Transform::from_xyz(0.0f, 30.0f, 0.0f), engine::Visibility::Hidden, Pillar{},
                 engine::NotShadowCaster{})
          .set_parent(root_id);
    }
  } else {
    for (const BodyPart& part : primitive_body(info)) {
      engine::Handle<engine::Mesh> mesh = part.shape == BodyPart::Shape::Capsule  ? assets.capsule
                                          : part.shape == BodyPart::Shape::Sphere ? assets.sphere
                                          : part.shape == BodyPart::Shape::Cube   ? assets.cube
                                                                                  : assets.cone;
      engine::Handle<engine::StandardMaterial> mat;
      if (part.paint == BodyPart::Paint::Wood) {
        mat = assets.wood;
      } else if (part.paint == BodyPart::Paint::Hat) {
        mat = named_material(assets, materials, "hat", {0.2f, 0.15f, 0.35f});
      } else {
        // This get would throw for any other kind of entity, but primitive_body gives the Kind
        // paint to monsters alone.
        const auto& kind = std::get<protocol::entity_kind::Monster>(info.kind).kind;
        const catalog::MonsterDef* def = catalog::monster_def(kind);
        // Monsters the catalogue does not know are painted mid grey.
        mat = named_material(assets, materials, kind, def ? def->colour : std::array<float, 3>{0.5f, 0.5f, 0.5f});
      }
      commands.spawn(engine::Mesh3d{mesh}, engine::MeshMaterial3d{mat}, part.transform, engine::Visibility::Inherited)
          .set_parent(root_id);
    }
  }
  // This entry keeps spawn_new_roots from building the same actor again.
  visuals.roots[id] = root_id;
}

}  // namespace

namespace {

// Roots of entities that left the table go, with all their children.
void remove_vanished_roots(engine::Commands& commands, ActorVisuals& visuals, const GameState& gs) {
  for (std::uint64_t id : vanished_entity_ids(visuals, gs)) {
    auto it = visuals.roots.find(id);
    if (it == visuals.roots.end()) continue;
    // The root is despawned and forgotten together, so an id that comes back later gets a fresh
    // root.
    commands.entity(it->second).despawn_recursive();
    visuals.roots.erase(it);
  }
}

// A root for each entity new to the table, once per id. The material store is
// marked changed only when a root is spawned.
void spawn_new_roots(engine::Commands& commands, ActorVisuals& visuals, ActorAssets& assets,
                     engine::AssetServer* server, engine::ResMut<engine::Assets<engine::StandardMaterial>>& materials,
                     const GameState& gs) {
  for (const auto& [eid, entry] : gs.entities) {
    if (visuals.roots.count(eid.value) != 0) continue;
    spawn_actor(commands, visuals, assets, server, materials.write(), eid.value, entry);
  }
}

// Every root to where its entity stands; gives the roots of escaping heroes.
std::unordered_set<engine::Entity> place_roots(ActorRootQuery& roots, const GameState& gs,
                                               const engine::Option<engine::Res<WorldHandle>>& world) {
  std::unordered_set<engine::Entity> escaping;
  if (gs.entities.empty()) return escaping;
  for (auto [e, visual, transform, animated] : roots) {
    auto it = gs.entities.find(protocol::EntityId{visual.id});
    // A root without its entity is left where it is.
    if (it == gs.entities.end()) continue;
    const EntityEntry& entry = it->second;
    InterpolatedPose pose = displayed_pose(gs, it->first, entry);
    float x = pose.pos.x;
    float z = pose.pos.z;
    float y = ground_height(world, x, z);
    y += jump_offset_of(gs, it->first, gs.clock);
    if (auto hit = gs.recent_hits.find(it->first); hit != gs.recent_hits.end()) {
      const double age = gs.clock - hit->second.started;
      // A hit pushes the actor along the hit direction and back in 0.18 s on half a sine wave,
      // with the peak of 0.15 at 0.09 s. The ground height was read before, so it stays that of
      // the unpushed spot.
      if (age >= 0.0 && age < 0.18) {
        const float k = 0.15f * std::sin(std::numbers::pi_v<float> * static_cast<float>(age / 0.18));
        x += k * hit->second.dir.x;
        z += k * hit->second.dir.z;
      }
    }
    const std::uint16_t flags = entry.state.flags;
    Quat rotation = Quat::rotation_y(pose.yaw);
    const bool dead = (flags & ENTITY_DEAD) != 0;
    // Only primitive bodies are tipped over, as models show death with a clip. Yaw comes first in
    // the product, so the body falls about its own x axis; the lift of 0.3 raises the lying body.
    if (dead && animated == nullptr) {
      rotation = rotation * Quat::rotation_x(-std::numbers::pi_v<float> / 2.0f);
      y += 0.3f;
    }
    float sy = 1.0f;
    // A primitive body that lies or sits is squashed to 60% of its height, for it has no clip for
    // that.
    if (!dead && (flags & (ENTITY_LYING | ENTITY_SEATED)) != 0 && animated == nullptr) sy = 0.6f;
    transform.set(Transform{{x, y, z}, rotation, {1.0f, sy, 1.0f}});
    if ((flags & FLAG_ESCAPING) != 0) escaping.insert(e);
  }
  return escaping;
}

// A hero's pillar shows while that hero escapes.
void show_escape_pillars(PillarQuery& pillars, const std::unordered_set<engine::Entity>& escaping) {
  // The pillar's parent is the actor root, the same entity place_roots put into the set.
  for (auto [parent, visibility] : pillars) {
    const auto want = escaping.count(parent.entity) != 0 ? engine::Visibility::Inherited : engine::Visibility::Hidden;
    visibility.set_if_changed(want);
  }
}

// The ring under the current target, hidden when there is none in the table.
void place_target_ring(TargetRingQuery& target_ring, const GameState& gs,
                       const engine::Option<engine::Res<WorldHandle>>& world) {
  auto ring = target_ring.begin();
  if (ring == target_ring.end()) return;
  auto [ring_transform, ring_visibility] = *ring;
  const EntityEntry* target = nullptr;
  if (gs.target) {
    if (auto it = gs.entities.find(*gs.target); it != gs.entities.end()) target = &it->second;
  }
  // The target id can outlive its entity, so the ring depends on the table and not just on the id.
  if (target == nullptr) {
    ring_visibility.set_if_changed(engine::Visibility::Hidden);
    return;
  }
  InterpolatedPose pose = displayed_pose(gs, *gs.target, *target);
  // The ring grows with the target but not below the scale for size 0.5, which is 0.65. The height
  // offset below keeps it just above the ground.
  const float s = std::max(target->info.size, 0.5f) * 1.3f;
  ring_transform.set(
      Transform{{pose.pos.x, ground_height(world, pose.pos.x, pose.pos.z) + 0.08f, pose.pos.z}, {}, {s, s, s}});
  ring_visibility.set_if_changed(engine::Visibility::Inherited);
}

}  // namespace

// Removal comes before spawning, and placing before the pillars, which need the set of escaping
// roots it returns.
void sync_actor_visuals(engine::Commands commands, engine::ResMut<ActorVisuals> visuals_res,
                        engine::ResMut<ActorAssets> assets_res, engine::Res<GameState> game,
                        engine::Option<engine::Res<WorldHandle>> world,
                        engine::Option<engine::ResMut<engine::AssetServer>> server,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials, ActorRootQuery roots,
                        PillarQuery pillars, TargetRingQuery target_ring) {
  const GameState& gs = *game;
  // Bypassing change detection keeps the resource from counting as changed on every run.
  ActorVisuals& visuals = visuals_res.bypass_change_detection();
  remove_vanished_roots(commands, visuals, gs);
  // Removal has already run, so an emptied table still clears the old roots.
  if (!gs.entities.empty()) {
    engine::AssetServer* srv = server ? &(*server).bypass_change_detection() : nullptr;
    spawn_new_roots(commands, visuals, assets_res.bypass_change_detection(), srv, materials, gs);
  }
  show_escape_pillars(pillars, place_roots(roots, gs, world));
  place_target_ring(target_ring, gs, world);
}

}  // namespace tw::client
