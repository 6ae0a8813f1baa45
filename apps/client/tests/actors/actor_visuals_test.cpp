// Actor roots through a headless app and the game state: bodies, models,
// placement, pillars, rings, flashes and tints.

#include <chrono>
#include <cmath>
#include <numbers>

#include "actor_test_support.hpp"
#include "tw/engine/gltf/scene.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client {
namespace {

using namespace test;
using engine::Transform;
using engine::Vec3;
using engine::Visibility;

TEST(PrimitiveBody, ShapesBySizeAndKind) {
  auto boar = primitive_body(info_of(1, ek::Monster{"boar"}, 1.0f));
  ASSERT_EQ(boar.size(), 2u);
  EXPECT_EQ(boar[0].shape, BodyPart::Shape::Capsule);
  expect_vec(boar[0].transform.translation, {0.0f, 0.75f, 0.0f});
  expect_vec(boar[0].transform.scale, {1.1f, 1.1f, 1.1f});  // 2 m capsule → 2.2 m long, lying along z
  expect_vec(boar[0].transform.rotation * Vec3{0, 1, 0}, {0.0f, 0.0f, 1.0f});
  expect_vec(boar[1].transform.translation, {0.0f, 1.05f, -1.21f});
  expect_vec(boar[1].transform.scale, {0.9f, 0.9f, 0.9f});  // head radius 0.45

  // A cultist gets a third part, the hat, on top of the two a boar has. At size 0.5 the first
  // part's centre is at 0.42 × 1.4 = 0.588 and the hat's at 1.568.
  auto caster = primitive_body(info_of(2, ek::Monster{"cultist"}, 0.5f));
  ASSERT_EQ(caster.size(), 3u);
  EXPECT_EQ(caster[2].shape, BodyPart::Shape::Cone);
  EXPECT_EQ(caster[2].paint, BodyPart::Paint::Hat);
  EXPECT_NEAR(caster[2].transform.translation.y, 1.568f, 1e-4f);
  EXPECT_NEAR(caster[0].transform.translation.y, 0.42f * 1.4f, 1e-5f);

  // A bag is a single wooden part whose scale differs by axis, unlike the evenly scaled boar
  // parts.
  auto bag = primitive_body(info_of(3, ek::Bag{}));
  ASSERT_EQ(bag.size(), 1u);
  EXPECT_EQ(bag[0].paint, BodyPart::Paint::Wood);
  expect_vec(bag[0].transform.scale, {0.7f, 0.5f, 0.5f});
}

TEST(ActorSync, RootsComeAndGoWithTheTable) {
  ActorApp a;
  // This frame runs the startup system while the table is still empty, so the actor assets exist
  // before the first entity is put in.
  a.app.update();
  put_entity(a.gs(), info_of(7, ek::Monster{"boar"}), 3, 4);
  a.app.update();
  auto first = a.root_of(7);
  ASSERT_TRUE(first);
  EXPECT_EQ(a.world().children_of(*first).size(), 2u) << "body and head";
  EXPECT_FALSE(a.world().has<Animated>(*first));

  // The head is remembered while the root is alive, to show later that removing the root takes its
  // children along.
  const Entity head = a.world().children_of(*first)[1];
  a.gs().entities.clear();
  a.app.update();
  EXPECT_FALSE(a.root_of(7));
  EXPECT_FALSE(a.world().is_alive(*first));
  EXPECT_FALSE(a.world().is_alive(head));

  put_entity(a.gs(), info_of(7, ek::Monster{"boar"}), 3, 4);
  a.app.update();
  auto again = a.root_of(7);
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *first) << "a returning id gets a fresh root";
}

// A player gets a model in place of primitive parts. The root holds the choice of model, the
// weapons and the tint, while the scene and the pillar are children of it.
TEST(ActorSync, HeroModelRootCarriesChoiceAndHiddenPillar) {
  ActorApp a;
  a.app.update();
  put_entity(a.gs(), info_of(9, ek::Player{catalog::Race::Orc, catalog::Class::Knight}), 0, 0);
  a.app.update();
  auto root = a.root_of(9);
  ASSERT_TRUE(root);
  const Animated* anim = a.world().get<Animated>(*root);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->model, "hero_plate");
  EXPECT_TRUE(anim->family == ModelFamily::hero(HeroStyle::Warden));
  // After the frame that makes the root no animation has been picked yet.
  EXPECT_FALSE(anim->current);
  ASSERT_NE(a.world().get<HeroWeapons>(*root), nullptr);
  EXPECT_EQ(a.world().get<HeroWeapons>(*root)->weapons.size(), 2u);
  ASSERT_NE(a.world().get<Tint>(*root), nullptr);
  EXPECT_FLOAT_EQ(a.world().get<Tint>(*root)->rgba[0], 0.72f);
  int scenes = 0, pillars = 0;
  for (Entity c : a.world().children_of(*root)) {
    if (a.world().has<engine::SceneRoot>(c)) {
      ++scenes;
      // Size and facing sit on the scene child, not on the root, so the root's own transform stays
      // free for placement. The child's rotation turns the model's +z to −z, the way the primitive
      // bodies face.
      const Transform& t = *a.world().get<Transform>(c);
      EXPECT_FLOAT_EQ(t.scale.x, 2.016f);
      expect_vec(t.rotation * Vec3{0, 0, 1}, {0, 0, -1});
    }
    if (a.world().has<Pillar>(c)) {
      ++pillars;
      // The pillar is made together with the root and hidden, so showing it later needs no new
      // entity.
      EXPECT_EQ(*a.world().get<Visibility>(c), Visibility::Hidden);
    }
  }
  EXPECT_EQ(scenes, 1);
  EXPECT_EQ(pillars, 1);

  // Flag 0x08 shows the pillar. The loop walks the children of the same root, so the change must
  // reach the existing pillar and not a rebuilt actor.
  a.gs().entities.at(protocol::EntityId{9}).state.flags = 0x08;
  a.app.update();
  for (Entity c : a.world().children_of(*root)) {
    if (a.world().has<Pillar>(c)) {
      EXPECT_EQ(*a.world().get<Visibility>(c), Visibility::Inherited);
    }
  }
}

// Primitive bodies have no animations, so their root shows the state: tipped over and raised by
// 0.3 when dead, squashed to 0.6 when asleep or seated. Roots with a model keep an upright,
// unscaled transform under the same flags.
TEST(ActorSync, PlacementByKindAndFlags) {
  struct Case {
    const char* what;
    protocol::EntityKind kind;
    std::uint16_t flags;
    float want_y;
    float want_scale_y;
    bool tipped;
  };
  const Case cases[] = {
      {"standing body", ek::Monster{"boar"}, 0, 0.0f, 1.0f, false},
      {"dead body lies down", ek::Monster{"boar"}, 0x02, 0.3f, 1.0f, true},
      {"sleeping body squashed", ek::Monster{"boar"}, 0x10, 0.0f, 0.6f, false},
      {"seated body squashed", ek::Monster{"boar"}, 0x20, 0.0f, 0.6f, false},
      {"dead model stays upright", ek::Player{catalog::Race::Human, catalog::Class::Wizard}, 0x02, 0.0f, 1.0f, false},
      {"seated model keeps its scale", ek::Player{catalog::Race::Human, catalog::Class::Wizard}, 0x20, 0.0f, 1.0f,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own app, so no root or flag carries over from the one before.
    ActorApp a;
    a.app.update();
    put_entity(a.gs(), info_of(4, c.kind), 5.0f, -2.0f, 0.5f).state.flags = c.flags;
    // The clock is far past the single sample at time 0, so the actor must stay at that sample's
    // position.
    a.gs().clock = 10.0;
    a.app.update();
    // The second frame checks the placement of a root that already exists, not only of one just
    // made.
    a.app.update();
    const Transform& t = *a.world().get<Transform>(*a.root_of(4));
    expect_vec(t.translation, {5.0f, c.want_y, -2.0f});
    EXPECT_FLOAT_EQ(t.scale.y, c.want_scale_y);
    // The yaw of 0.5 turns the root about y and leaves this vector alone, so up.y tells lying (0)
    // from standing (1) at any heading.
    const Vec3 up = t.rotation * Vec3{0, 1, 0};
    if (c.tipped) {
      EXPECT_NEAR(up.y, 0.0f, 1e-5f);
    } else {
      EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    }
  }
}

// The own hero follows own_pos and ignores its snapshot samples. Those run from (50, 50) to (60,
// 60) and would put it near (55, 55), far from the expected (3, 4), so a mix-up can't pass
// unnoticed.
TEST(ActorSync, OwnHeroAtPredictedPositionOthersInterpolated) {
  ActorApp a;
  a.app.update();
  EntityEntry& own = put_entity(a.gs(), info_of(1, ek::Player{catalog::Race::Human, catalog::Class::Cleric}), 50, 50);
  own.samples.push_back(SnapshotSample{1.0, P2{60, 60}, 0.0f});
  EntityEntry& other = put_entity(a.gs(), info_of(2, ek::Monster{"boar"}), 0, 0);
  // From x = 0 at time 0 to x = 10 at time 1; at render time 0.5 that gives x = 5.
  other.samples.push_back(SnapshotSample{1.0, P2{10, 0}, 0.0f});
  a.gs().own_id = protocol::EntityId{1};
  a.gs().own_pos = P2{3.0f, 4.0f};
  a.gs().own_yaw = 1.0f;
  a.gs().clock = 0.65;  // render time 0.5: half way between the two samples
  a.app.update();
  a.app.update();
  expect_vec(a.world().get<Transform>(*a.root_of(1))->translation, {3.0f, 0.0f, 4.0f});
  expect_vec(a.world().get<Transform>(*a.root_of(2))->translation, {5.0f, 0.0f, 0.0f});
}

TEST(TargetRings, TargetRingScaleAndEngagedRingWins) {
  ActorApp a;
  a.app.update();
  // Both rings exist after the first frame, before there is any target. They are shown, hidden and
  // moved, so these two entities stay valid for the whole test.
  auto ring = a.first_with<TargetRing>();
  auto engaged = a.first_with<EngagedRing>();
  ASSERT_TRUE(ring && engaged);
  EXPECT_EQ(*a.world().get<Visibility>(*ring), Visibility::Hidden);

  put_entity(a.gs(), info_of(5, ek::Monster{"boar"}, 0.2f), 2, 3);
  a.gs().target = protocol::EntityId{5};
  a.app.update();
  EXPECT_EQ(*a.world().get<Visibility>(*ring), Visibility::Inherited);
  EXPECT_FLOAT_EQ(a.world().get<Transform>(*ring)->scale.x, 0.65f);
  // The ring takes x and z from the target and floats 0.08 above the ground.
  expect_vec(a.world().get<Transform>(*ring)->translation, {2.0f, 0.08f, 3.0f});

  // The entity is now both target and attacked enemy. The engaged ring takes over and the plain
  // one hides, though the target is still set.
  a.gs().phase = GamePhase::World;
  a.gs().own_stats.attacking = protocol::EntityId{5};
  // 0.6 is the peak of the pulse, hence the alpha of 1 expected below.
  a.gs().clock = 0.6;
  a.app.update();
  EXPECT_EQ(*a.world().get<Visibility>(*ring), Visibility::Hidden) << "one ring per enemy";
  EXPECT_EQ(*a.world().get<Visibility>(*engaged), Visibility::Inherited);
  EXPECT_NEAR(a.material(*engaged)->base_color.a, 1.0f, 1e-5f);

  a.gs().target = protocol::EntityId{77};  // not in the table
  // With no attack and a target id that has no entry, neither ring has a place to go and both
  // hide.
  a.gs().own_stats.attacking.reset();
  a.app.update();
  EXPECT_EQ(*a.world().get<Visibility>(*ring), Visibility::Hidden);
  EXPECT_EQ(*a.world().get<Visibility>(*engaged), Visibility::Hidden);
}

// One pulse lasts 1.2 s: 0.55 at its ends and 1 in the middle at 0.6. A time below zero follows
// the same wave.
TEST(TargetRings, PulseAlpha) {
  EXPECT_NEAR(engaged_ring_alpha(0.0), 0.55f, 1e-5f);
  EXPECT_NEAR(engaged_ring_alpha(0.6), 1.0f, 1e-5f);
  EXPECT_NEAR(engaged_ring_alpha(1.2), 0.55f, 1e-4f);
  EXPECT_NEAR(engaged_ring_alpha(-0.6), 1.0f, 1e-5f);
}

// The name alone is the cache key. The second call asks for another colour but gets the first
// handle back, and the store still holds one material.
TEST(NamedMaterial, FirstColourWins) {
  ActorAssets cache;
  engine::Assets<engine::StandardMaterial> mats;
  auto a = named_material(cache, mats, "boar", {1, 0, 0});
  auto b = named_material(cache, mats, "boar", {0, 1, 0});
  EXPECT_EQ(a, b);
  EXPECT_EQ(mats.len(), 1u);
  EXPECT_FLOAT_EQ(mats.get(a)->perceptual_roughness, 0.7f);
}

TEST(HitFlash, LastsWhileTheHitIsYoungAndSparesThePillar) {
  ActorApp a;
  a.app.update();
  put_entity(a.gs(), info_of(3, ek::Monster{"boar"}), 0, 0);
  a.app.update();
  Entity body = a.world().children_of(*a.root_of(3))[0];
  // The flash swaps the mesh's material handle and leaves the material itself unchanged. Materials
  // are shared by name, so writing to this one would light up other actors that use it.
  const auto own = a.world().get<engine::MeshMaterial3d>(body)->material;
  struct Step {
    double clock;
    bool flashed;
  };
  a.gs().recent_hits[protocol::EntityId{3}] = HitRecord{1.0, P2{1, 0}};
  // The hit is at 1.0 and the flash covers ages from 0 up to, but not including, 0.09 s. At 0.99
  // the hit still lies in the future and at 1.09 the flash is already over.
  const Step steps[] = {{0.99, false}, {1.0, true}, {1.05, true}, {1.089, true}, {1.09, false}, {1.2, false}};
  std::optional<engine::Handle<engine::StandardMaterial>> copy;
  // Counted once the boar has its materials, so that only copies made for flashing add to the
  // number.
  const std::size_t materials_before = a.world().get_resource<engine::Assets<engine::StandardMaterial>>()->len();
  for (const Step& s : steps) {
    a.gs().clock = s.clock;
    a.app.update();
    SCOPED_TRACE(s.clock);
    EXPECT_EQ(a.world().has<Flashed>(body), s.flashed);
    const auto now = a.world().get<engine::MeshMaterial3d>(body)->material;
    if (s.flashed) {
      EXPECT_NE(now, own);
      EXPECT_EQ(a.material(body)->emissive.r, 1.0f);
      if (copy) {
        EXPECT_EQ(now, *copy) << "no new copy while the flash stays on";
      }
      copy = now;
    } else {
      // Before and after the flash the mesh holds its own handle again, not an equal copy.
      EXPECT_EQ(now, own);
    }
  }
  // One copy serves the three flashed frames; one copy per frame would give three more.
  EXPECT_EQ(a.world().get_resource<engine::Assets<engine::StandardMaterial>>()->len(), materials_before + 1);
}

// The tint sits on an ancestor, and a mesh finds it by its place in the hierarchy. The search has
// a depth limit, which the two meshes test from either side.
TEST(ModelTints, MeshesAddedUnderATintGetATintedCopyWithinFourteenLevels) {
  ActorApp a;
  a.app.update();
  auto& mats = *a.world().get_resource_unmarked<engine::Assets<engine::StandardMaterial>>();
  auto grey = mats.add(engine::StandardMaterial::from_color(engine::Color::srgb(0.5f, 0.5f, 0.5f)));
  // This root is spawned directly and has no entry in the table, so only the tint system acts on
  // it.
  Entity root = a.world().spawn(Transform{}, Tint{{2.0f, 1.0f, 0.5f, 0.3f}});
  // Chain: root → 12 links → near mesh at depth 13; one more level → far mesh at depth 14.
  Entity at = root;
  for (int i = 0; i < 12; ++i) {
    Entity n = a.world().spawn(Transform{});
    a.world().set_parent(n, at);
    at = n;
  }
  Entity near_mesh = a.world().spawn(engine::MeshMaterial3d{grey});
  a.world().set_parent(near_mesh, at);
  Entity deeper = a.world().spawn(Transform{});
  a.world().set_parent(deeper, at);
  Entity far_mesh = a.world().spawn(engine::MeshMaterial3d{grey});
  a.world().set_parent(far_mesh, deeper);
  a.app.update();
  // One level too deep: the mesh keeps the shared grey, which also shows that the original
  // material was not replaced.
  EXPECT_EQ(a.world().get<engine::MeshMaterial3d>(far_mesh)->material, grey);
  const auto tinted = a.world().get<engine::MeshMaterial3d>(near_mesh)->material;
  ASSERT_NE(tinted, grey);
  const engine::Color want = tinted_color(engine::Color::srgb(0.5f, 0.5f, 0.5f), {2.0f, 1.0f, 0.5f, 0.3f});
  EXPECT_FLOAT_EQ(a.material(near_mesh)->base_color.r, want.r);
  // The tint's fourth value, 0.3, doesn't reach the alpha: the copy stays opaque.
  EXPECT_FLOAT_EQ(a.material(near_mesh)->base_color.a, 1.0f);
  // A factor above 1 brightens its channel and one below 1 darkens it: red 2.0 goes over 0.5, blue
  // 0.5 goes under.
  EXPECT_GT(want.r, 0.5f);
  EXPECT_LT(want.b, 0.5f);
  // A second mesh with the same material and tint shares the copy; the tinted one is not tinted again.
  Entity twin = a.world().spawn(engine::MeshMaterial3d{grey});
  a.world().set_parent(twin, root);
  a.app.update();
  EXPECT_EQ(a.world().get<engine::MeshMaterial3d>(twin)->material, tinted);
  EXPECT_EQ(a.world().get<engine::MeshMaterial3d>(near_mesh)->material, tinted);
}

// Up to and including 35 an actor updates every frame, up to and including 70 every second frame,
// and beyond that every fourth. A NaN distance counts as farthest. The index shifts the turn, so
// distant actors don't all update in the same frame: at 70.01, index 2 has its turn in frame 6, as
// 6 − 2 = 4 is a multiple of 4. In frame 0 with index 1 the unsigned difference wraps, and its low
// two bits are 3: no update.
TEST(UpdateRate, DistanceBands) {
  struct Case {
    float d;
    std::uint32_t frame, index;
    bool updates;
  };
  const Case cases[] = {{35.0f, 1, 0, true},  {35.01f, 1, 0, false}, {35.01f, 2, 0, true},  {70.0f, 5, 4, false},
                        {70.01f, 6, 2, true}, {70.01f, 7, 2, false}, {200.0f, 0, 1, false}, {200.0f, 1, 1, true},
                        {NAN, 5, 1, true},    {NAN, 3, 1, false},    {NAN, 7, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(updates_this_frame(c.d, c.frame, c.index), c.updates) << c.d << " " << c.frame;
}

// A real player with transitions, its bone driven by a clip (x = clip time), thinned by the update rate while the
// camera moves away and back: the bone moves exactly on the frames its band allows, keeps its pose in between,
// and catches up with the clip time (which never stops) on each frame it updates.
TEST(UpdateRate, FarPlayerWithTransitionsKeepsMovingAndComesBack) {
  using engine::sys;
  engine::App app;
  app.add_plugins(engine::TimePlugin{}, engine::AnimationPlugin{});
  // Each update advances time by exactly 100 ms, whatever the real speed of the test.
  app.insert_resource(engine::TimeUpdateStrategy::manual(std::chrono::milliseconds(100)));
  // The rate system must sit between the two sets: after the transitions have done their work for
  // the frame and before the animation writes the pose.
  app.add_systems(engine::PostUpdate,
                  sys<actor_update_rate>.after(engine::sets::AnimationTransitions).before(engine::sets::Animation));
  engine::World& w = app.world();
  // The camera is at the origin, so the player's z alone is its distance.
  w.spawn(engine::Camera3d{}, engine::GlobalTransform{});

  const std::string names[] = {"Bone"};
  const auto target = engine::AnimationTargetId::from_names(names);
  engine::AnimationClip clip{100.0f, {}};
  clip.add_curve(engine::AnimationCurve{target,
                                        engine::AnimatedProperty::Translation,
                                        engine::Interpolation::Linear,
                                        {0.0f, 100.0f},
                                        {{0, 0, 0, 0}, {100.0f, 0, 0, 0}}});
  auto clip_handle = w.get_resource_unmarked<engine::Assets<engine::AnimationClip>>()->add(std::move(clip));
  auto [graph, nodes] = engine::AnimationGraph::from_clips({clip_handle});
  auto graph_handle = w.get_resource_unmarked<engine::Assets<engine::AnimationGraph>>()->add(std::move(graph));
  engine::AnimationPlayer player;
  engine::AnimationTransitions transitions;
  // The five bands take 40 frames, or about 4 s, so the clip of 100 s never wraps and x can be
  // compared with the seek time directly.
  transitions.play(player, nodes[0], 0.2f).repeat();
  const Entity pe = w.spawn(std::move(player), std::move(transitions), engine::AnimationGraphHandle{graph_handle},
                            engine::GlobalTransform{});
  const Entity bone = w.spawn(Transform{}, engine::AnimationTarget{target, pe});

  auto place = [&](float d) {
    // The player has no Transform, so its world placement is written directly.
    w.get_mut<engine::GlobalTransform>(pe)->write() = engine::GlobalTransform::from(Transform{{0.0f, 0.0f, d}});
  };
  struct Band {
    float distance;
    std::uint32_t mask;
  };
  std::uint32_t n = 0;  // the update-rate counter: one run per frame
  // The mask is the update interval minus one: 0 for every frame, 1 for every second, 3 for every
  // fourth. NaN stands for an unknown distance and falls in the slowest band. The near band comes
  // back after each slow one to show that thinning leaves nothing behind.
  for (const Band band : {Band{10.0f, 0}, Band{40.0f, 1}, Band{10.0f, 0}, Band{NAN, 3}, Band{10.0f, 0}}) {
    SCOPED_TRACE(band.distance);
    place(band.distance);
    int moved = 0;
    // n runs on across the bands, as the system's own counter does; restarting it would lose the
    // phase.
    for (int f = 0; f < 8; ++f, ++n) {
      const float before = w.get<Transform>(bone)->translation.x;
      app.update();
      const float after = w.get<Transform>(bone)->translation.x;
      const float clip_time = w.get<engine::AnimationPlayer>(pe)->animation(nodes[0])->seek_time;
      // The entity index shifts the turn, as in updates_this_frame; unsigned wrap-around is
      // harmless, since only the low bits count.
      if (((n - pe.index) & band.mask) == 0) {
        EXPECT_NEAR(after, clip_time, 1e-3f) << "frame " << n << ": the pose follows the clip";
        moved += after != before;
      } else {
        EXPECT_EQ(after, before) << "frame " << n << ": the bone keeps its last pose";
      }
    }
    // 8 is a multiple of every interval, so the count is 8, 4 or 2 wherever in the cycle the band
    // starts.
    EXPECT_EQ(moved, 8 / static_cast<int>(band.mask + 1)) << "frames on which the bone moved";
  }
}

}  // namespace
}  // namespace tw::client
