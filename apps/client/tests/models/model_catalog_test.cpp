// The model catalog: the tables as loaded into the cache, the model chosen
// for each kind of entity, rig families and prop placement.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tw/client/models/model_cache.hpp"
#include "tw/client/models/model_choice.hpp"
#include "tw/client/models/spawn_prop.hpp"
#include "tw/catalog/item.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::client {
namespace {

namespace ek = protocol::entity_kind;
using engine::Vec3;

// Stands in for the asset loader: each callback notes the path it is given and returns the count
// so far as the id, so the first model gets 1 and the second 2. The callbacks hold a pointer to
// this object, so it must stay alive and in place while they can be called.
struct RecordingLoader {
  std::vector<std::string> models, meshes, materials;
  ModelLoader loader() {
    ModelLoader l;
    l.load_model = [this](const std::string& p) {
      models.push_back(p);
      return static_cast<std::uint64_t>(models.size());
    };
    l.load_mesh = [this](const std::string& p) {
      meshes.push_back(p);
      return engine::Handle<engine::Mesh>{meshes.size()};
    };
    l.load_material = [this](const std::string& p) {
      materials.push_back(p);
      return engine::Handle<engine::StandardMaterial>{materials.size()};
    };
    return l;
  }
};

TEST(ModelCatalog, LoadsEveryTableRowInOrderWithItsSubAssetPaths) {
  RecordingLoader rec;
  ModelCache cache;
  fill_model_cache(cache, rec.loader());
  // The cache size and the number of load calls fail differently: two rows sharing a key would
  // still make 15 calls but leave fewer entries here.
  EXPECT_EQ(cache.models.size(), 15u);
  EXPECT_EQ(cache.props.size(), 51u);
  ASSERT_EQ(rec.models.size(), 15u);
  EXPECT_EQ(rec.models.front(), "mossbell/adventurers/Knight.glb");
  EXPECT_EQ(rec.models.back(), "fernhold/monsters/fen_matron__MushroomKing.glb");
  EXPECT_EQ(cache.models.at("wolf").path, "fernhold/creatures/wolf.gltf");
  EXPECT_FALSE(cache.models.at("wolf").animation.has_value());
  ASSERT_EQ(rec.meshes.size(), 51u);
  EXPECT_EQ(rec.meshes.front(), "mossbell/hexagon/building_home_A_red.gltf#Mesh0/Primitive0");
  EXPECT_EQ(rec.materials.front(), "mossbell/hexagon/building_home_A_red.gltf#Material0/std");
  EXPECT_EQ(rec.materials.back(), "fernhold/props/well.glb#Material0/std");
  const PropEntry& tent = cache.props.at("tent");
  EXPECT_EQ(tent.lift, 0.0f);
  EXPECT_EQ(tent.size, (std::array<float, 3>{0.52f, 0.52f, 0.52f}));
  const PropEntry& well = cache.props.at("well");
  EXPECT_EQ(well.lift, 0.477f);
  EXPECT_EQ(well.size, (std::array<float, 3>{0.602f, 0.954f, 0.562f}));
}

// Returns the id of the first weapon in the catalog of the given kind or, with want false, of a
// different kind. Items that are not weapons are passed over either way, and no match gives
// nullopt, so callers must check the result.
std::optional<std::string> item_of_kind(catalog::WeaponKind kind, bool want) {
  for (const catalog::ItemDef& d : catalog::all_items()) {
    const auto* w = std::get_if<catalog::item_kind::Weapon>(&d.kind);
    if (w != nullptr && (w->kind == kind) == want) return d.id;
  }
  return std::nullopt;
}

TEST(ModelChoice, KnightWeaponsFollowTheMainHand) {
  auto two_hander = item_of_kind(catalog::WeaponKind::TwoHander, true);
  auto other = item_of_kind(catalog::WeaponKind::TwoHander, false);
  ASSERT_TRUE(two_hander && other);
  const ek::Player knight{catalog::Race::Human, catalog::Class::Knight};
  auto c = model_for_actor(knight, two_hander);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->model, "hero_plate");
  EXPECT_EQ(c->family, ModelFamily::hero(HeroStyle::Champion));
  ASSERT_EQ(c->weapons.size(), 1u);
  EXPECT_EQ(c->weapons[0].scene, "fernhold/heroes/vanguard_sword_2h.glb");
  // Another weapon, an unknown id and an empty hand must end in the same fallback, a Warden with
  // two pieces, rather than in no model.
  for (const auto& hand : {other, std::optional<std::string>("no_such_item"), std::optional<std::string>()}) {
    auto d = model_for_actor(knight, hand);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->family, ModelFamily::hero(HeroStyle::Warden));
    ASSERT_EQ(d->weapons.size(), 2u);
    EXPECT_EQ(d->weapons[1].bone, "mixamorig:LeftForeArm");
  }
}

TEST(ModelChoice, HeroesByClassAndRace) {
  struct Case {
    catalog::Class cls;
    const char* model;
    HeroStyle style;
    const char* weapon;
  };
  // The main hand is empty in each case, so the weapon comes from the class: a Warrior shows the
  // two-handed sword with nothing in hand, where a Knight needs a two-hander for it.
  const Case cases[] = {
      {catalog::Class::Cleric, "hero_cleric", HeroStyle::Battlemage, "fernhold/heroes/grove_staff.glb"},
      {catalog::Class::Warrior, "hero_plate", HeroStyle::Champion, "fernhold/heroes/vanguard_sword_2h.glb"},
      {catalog::Class::Wizard, "hero_robes", HeroStyle::Battlemage, "fernhold/heroes/vanguard_staff.glb"},
  };
  for (const Case& c : cases) {
    auto human = model_for_actor(ek::Player{catalog::Race::Human, c.cls}, std::nullopt);
    auto orc = model_for_actor(ek::Player{catalog::Race::Orc, c.cls}, std::nullopt);
    ASSERT_TRUE(human && orc);
    EXPECT_EQ(human->model, c.model);
    EXPECT_EQ(human->family, ModelFamily::hero(c.style));
    EXPECT_EQ(human->weapons[0].scene, c.weapon);
    EXPECT_TRUE(human->gear.empty());
    EXPECT_FALSE(human->tint.has_value());
    EXPECT_EQ(human->scale, 1.8f);
    // The orc differs by tint and size: 1.8 * 1.12 = 2.016. Comparing the optional with an array
    // also fails when no tint is set.
    EXPECT_EQ(orc->tint, (std::array<float, 4>{0.72f, 0.95f, 0.62f, 1.0f}));
    EXPECT_EQ(orc->scale, 2.016f);
  }
}

TEST(ModelChoice, MonstersNpcsAndBags) {
  auto wolf = model_for_actor(ek::Monster{"wolf"}, std::nullopt);
  ASSERT_TRUE(wolf);
  // The keys cross over: the monster wolf uses the model fh_wolf, while dire_wolf uses the model
  // named wolf.
  EXPECT_EQ(wolf->model, "fh_wolf");
  EXPECT_EQ(wolf->family, ModelFamily::wolf());
  EXPECT_EQ(wolf->scale, 1.0f);
  auto dire = model_for_actor(ek::Monster{"dire_wolf"}, std::nullopt);
  ASSERT_TRUE(dire);
  EXPECT_EQ(dire->model, "wolf");
  EXPECT_EQ(dire->scale, 0.4f);
  EXPECT_EQ(dire->family, ModelFamily::wolf());
  auto troll = model_for_actor(ek::Monster{"troll"}, std::nullopt);
  ASSERT_TRUE(troll);
  EXPECT_EQ(troll->gear, std::vector<std::string>{"2H_Axe"});
  EXPECT_EQ(troll->scale, 0.901f);
  auto orc = model_for_actor(ek::Monster{"orc_raider"}, std::nullopt);
  ASSERT_TRUE(orc);
  EXPECT_EQ(orc->family, ModelFamily::monster());
  EXPECT_EQ(orc->scale, 0.56f);
  // A monster without a model and a bag give an empty result, not a default model, so callers must
  // test it.
  EXPECT_FALSE(model_for_actor(ek::Monster{"dragon"}, std::nullopt));
  EXPECT_FALSE(model_for_actor(ek::Bag{}, std::nullopt));

  auto guard = model_for_actor(ek::Npc{protocol::NpcRole::Guard}, std::nullopt);
  ASSERT_TRUE(guard);
  EXPECT_EQ(guard->model, "knight");
  EXPECT_EQ(guard->gear, (std::vector<std::string>{"1H_Sword", "Rectangle_Shield", "Knight_Helmet"}));
  EXPECT_EQ(guard->scale, 0.5565f);
  EXPECT_FALSE(guard->tint.has_value());
  auto crier = model_for_actor(ek::Npc{protocol::NpcRole::Crier}, std::nullopt);
  ASSERT_TRUE(crier);
  // The first component is above 1, so clamping tints to the range 0 to 1 would break this.
  EXPECT_EQ(crier->tint, (std::array<float, 4>{1.1f, 0.95f, 0.75f, 1.0f}));
  EXPECT_EQ(crier->family, ModelFamily::mossbell());
}

TEST(ModelChoice, FamiliesOfKeysAndTheirNames) {
  EXPECT_EQ(model_family("fh_skeleton"), ModelFamily::mossbell());
  EXPECT_EQ(model_family("fh_orc"), ModelFamily::monster());
  EXPECT_EQ(model_family("fh_wolf"), ModelFamily::wolf());
  EXPECT_EQ(model_family("knight"), ModelFamily::mossbell());
  // A key alone does not settle the style: hero_robes gives Warden here, while model_for_actor
  // makes the Wizard with the same model a Battlemage.
  EXPECT_EQ(model_family("hero_robes"), ModelFamily::hero(HeroStyle::Warden));
  EXPECT_EQ(family_text(ModelFamily::hero(HeroStyle::Champion)), "Hero(Champion)");
  EXPECT_EQ(family_text(ModelFamily::wolf()), "Wolf");
}

TEST(SpawnProp, FitScalesByTheFootprintAndPerAxisDoesNot) {
  const Vec3 tent{0.52f, 0.52f, 0.52f};
  // Fit takes the smaller footprint ratio for all three axes: 1.04 / 0.52 = 2 and 2.08 / 0.52 = 4
  // give 2, and the height 9 plays no part. Per axis, each ratio stands alone: 2, 9 / 0.52 =
  // 17.3077 and 4.
  auto fit = prop_transform(tent, 0.0f, {1, 2, 3}, 0.0f, {1.04f, 9.0f, 2.08f}, true);
  EXPECT_EQ(fit.scale.x, 2.0f);
  EXPECT_EQ(fit.scale.y, 2.0f);
  EXPECT_EQ(fit.scale.z, 2.0f);
  auto axis = prop_transform(tent, 0.0f, {1, 2, 3}, 0.0f, {1.04f, 9.0f, 2.08f}, false);
  EXPECT_EQ(axis.scale.x, 2.0f);
  EXPECT_NEAR(axis.scale.y, 17.3077f, 1e-3f);
  EXPECT_EQ(axis.scale.z, 4.0f);
  // 0.0001 / 0.52 is about 0.0002, which fit raises to 0.01; the per-axis scale stays below that.
  auto tiny = prop_transform(tent, 0.0f, {}, 0.0f, {0.0001f, 1, 0.0001f}, true);
  EXPECT_EQ(tiny.scale.x, 0.01f);
  auto tiny_axis = prop_transform(tent, 0.0f, {}, 0.0f, {0.0001f, 1, 0.0001f}, false);
  EXPECT_LT(tiny_axis.scale.x, 0.01f);
  // A NaN width must not spread into the scale: the depth alone decides, 1.04 / 0.52 = 2.
  auto nan_x = prop_transform(tent, 0.0f, {}, 0.0f, {NAN, 1, 1.04f}, true);
  EXPECT_EQ(nan_x.scale.x, 2.0f);
  const Vec3 well{0.602f, 0.954f, 0.562f};
  // The ratios are 1.806 / 0.602 = 3 and 5 / 0.562 = 8.9, so the scale is 3. The lift grows with
  // it: y = 10 + 3 * 0.477 = 11.431.
  auto raised = prop_transform(well, 0.477f, {5, 10, 7}, 1.0f, {1.806f, 1.0f, 5.0f}, true);
  EXPECT_NEAR(raised.scale.x, 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(raised.translation.y, 10.0f + raised.scale.y * 0.477f);
  // A turn of 1 radian about y is a quaternion holding the sine and cosine of half the angle.
  EXPECT_NEAR(raised.rotation.y, std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(raised.rotation.w, std::cos(0.5f), 1e-6f);
}

TEST(SpawnProp, SpawnsKnownKeysWithAViewRangeOnlyWhenAsked) {
  RecordingLoader rec;
  ModelCache cache;
  fill_model_cache(cache, rec.loader());
  engine::World world;
  engine::CommandQueue queue;
  engine::Commands commands(&world, &queue);
  EXPECT_FALSE(spawn_prop(commands, cache, "dragon_statue", {}, 0.0f, {1, 1, 1}, true, 100.0f));
  // A distance of zero or less still spawns the prop but leaves out the view range, so these three
  // calls give three meshes and one range, the tent's.
  EXPECT_TRUE(spawn_prop(commands, cache, "tent", {}, 0.0f, {1, 1, 1}, true, 300.0f));
  EXPECT_TRUE(spawn_prop(commands, cache, "barrel", {}, 0.0f, {1, 1, 1}, true, 0.0f));
  EXPECT_TRUE(spawn_prop(commands, cache, "sack", {}, 0.0f, {1, 1, 1}, true, -5.0f));
  // The spawns wait in the queue until this call, so the storages are read after it.
  queue.apply(world);
  ASSERT_NE(world.storage<engine::Mesh3d>(), nullptr);
  EXPECT_EQ(world.storage<engine::Mesh3d>()->size(), 3u);
  ASSERT_NE(world.storage<engine::VisibilityRange>(), nullptr);
  ASSERT_EQ(world.storage<engine::VisibilityRange>()->size(), 1u);
  engine::Entity tent = world.storage<engine::VisibilityRange>()->entities()[0];
  const auto* range = world.get<engine::VisibilityRange>(tent);
  EXPECT_TRUE(range->contains(299.9f));
  // The far end is exclusive.
  EXPECT_FALSE(range->contains(300.0f));
  EXPECT_EQ(world.get<engine::Mesh3d>(tent)->mesh, cache.props.at("tent").mesh);
}

}  // namespace
}  // namespace tw::client
