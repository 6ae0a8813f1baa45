// Off-screen picture of a hero, a monster and an NPC standing in a small
// town square with their name plates and the target ring, drawn from the
// generated asset pack with the actor systems as the client runs them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "actor_test_support.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/plates.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/models/spawn_prop.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/engine/render/screenshot.hpp"
#include "tw/engine/ui/ui_gl.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace tw::client {
namespace {

namespace ek = protocol::entity_kind;
using engine::Vec3;

// The window size and the bounds of the pixel scan at the end of the test both come from these two
// values.
constexpr std::uint32_t W = 480;
constexpr std::uint32_t H = 270;

// Puts one entity into the game state and hands back its entry, so a caller can still change
// single fields. Everyone starts at level 7, the level the test gives the own hero; the skeleton
// is raised to 10 afterwards.
EntityEntry& stand(GameState& gs, std::uint64_t id, protocol::EntityKind kind, std::string name, float x, float z,
                   float yaw) {
  protocol::EntityInfo info = test::info_of(id, std::move(kind), 1.0f, std::move(name));
  info.level = 7;
  return test::put_entity(gs, std::move(info), x, z, yaw);
}

// A dark plate with a lighter rim, 24 px square, for the nine-slice.
engine::Image plate_picture() {
  engine::Image img = engine::Image::new_fill(24, 24, engine::ImageFormat::Rgba8UnormSrgb);
  for (std::uint32_t y = 0; y < 24; ++y) {
    for (std::uint32_t x = 0; x < 24; ++x) {
      // The rim is two pixels wide on each side: columns and rows 0, 1, 22 and 23.
      const bool rim = x < 2 || y < 2 || x > 21 || y > 21;
      // Rows lie one after another with four bytes a pixel, so x = 1, y = 2 starts at byte (2 * 24
      // + 1) * 4 = 196.
      std::uint8_t* p = &img.data[(y * 24 + x) * 4];
      p[0] = rim ? 120 : 24;
      p[1] = rim ? 100 : 20;
      p[2] = rim ? 70 : 16;
      // Alpha stays below 255 in both parts, so the scene shows through the plate, a little less
      // at the rim.
      p[3] = rim ? 230 : 190;
    }
  }
  return img;
}

// A few catalogued buildings and props around the square.
void place_town(engine::Commands commands, engine::Res<ModelCache> cache) {
  spawn_prop(commands, *cache, "building_tavern_red", {-3.5f, 0.0f, -6.0f}, 0.3f, {5.0f, 6.0f, 5.0f}, true, 0.0f);
  spawn_prop(commands, *cache, "building_home_A_red", {3.8f, 0.0f, -5.5f}, -0.4f, {4.0f, 5.0f, 4.0f}, true, 0.0f);
  spawn_prop(commands, *cache, "well", {5.2f, 0.0f, -1.5f}, 0.0f, {1.6f, 2.0f, 1.6f}, true, 0.0f);
  spawn_prop(commands, *cache, "barrel", {-4.6f, 0.0f, -1.0f}, 0.0f, {0.7f, 0.8f, 0.7f}, true, 0.0f);
}

TEST(TownActorsPicture, HeroMonsterAndNpcWithPlatesAndTargetRing) {
  const std::filesystem::path assets = TW_TEST_ASSETS_DIR;
  // One model stands for the whole generated pack; without it the test is skipped rather than
  // failed.
  if (!std::filesystem::exists(assets / "fernhold/heroes/vanguard_plate.glb")) GTEST_SKIP() << "no asset pack";
  engine::App app;
  engine::DefaultPlugins plugins;
  plugins.window.title = "actors";
  plugins.window.width = W;
  plugins.window.height = H;
  plugins.window.present_mode = engine::PresentMode::AutoNoVsync;
  plugins.assets.root = assets;
  plugins.audio.force_silent = true;
  app.add_plugins(plugins, engine::ui::UiPlugin{}, engine::ui::UiRenderPlugin{});
  // Comes after add_plugins because the font set is dereferenced unchecked and has to exist by
  // then.
  ui::load_ui_fonts(*app.world().get_resource_unmarked<engine::ui::FontSet>());
  using engine::sys;
  app.insert_resource(make_game_state({}, {}, {}));
  app.insert_resource(ModelCache{});
  // The skin holds only a handle, so the picture has to be in the image assets first.
  const auto plate = app.world().get_resource_unmarked<engine::Assets<engine::Image>>()->add(plate_picture());
  ui::SkinTextures skin;
  skin.text_plate = plate;
  app.insert_resource(skin);
  // Chained because place_town looks its models up by name in the cache, which the catalogue has
  // to fill first.
  app.add_systems(engine::Startup, engine::chain(sys<load_model_catalog>, sys<place_town>, sys<setup_actor_assets>));
  app.insert_resource(engine::ClearColor{engine::Color::srgb(0.56f, 0.68f, 0.82f)});
  // The order within a frame matters: actor visuals are synced first, and the graphs are built
  // before play_actor_animations runs.
  app.add_systems(engine::Update,
                  engine::chain(sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>,
                                sys<apply_model_tints>, sys<play_actor_animations>, sys<update_plates>));
  app.add_systems(engine::Update, sys<update_target_rings>.after(sys<sync_actor_visuals>));
  // Runs between the two animation sets, once the frame's transitions are done and before the
  // animation itself is worked out.
  app.add_systems(engine::PostUpdate,
                  sys<actor_update_rate>.after(engine::sets::AnimationTransitions).before(engine::sets::Animation));

  engine::World& w = app.world();
  engine::DirectionalLight sun;
  sun.illuminance = 9000.0f;
  sun.shadows_enabled = true;
  // A directional light has no place, only a direction: the position serves to aim it at the
  // origin.
  w.spawn(sun, engine::Transform::from_xyz(0.8f, 0.7f, 0.45f).looking_at({0, 0, 0}, {0, 1, 0}));
  engine::Camera cam;
  w.spawn(engine::Camera3d{}, cam, engine::AmbientLight{engine::Color::WHITE(), 2500.0f},
          engine::Transform::from_xyz(0.0f, 3.2f, 7.5f).looking_at({0.0f, 1.0f, 0.0f}, {0, 1, 0}));
  auto& meshes = *w.get_resource_unmarked<engine::Assets<engine::Mesh>>();
  auto& mats = *w.get_resource_unmarked<engine::Assets<engine::StandardMaterial>>();
  w.spawn(
      engine::Mesh3d{meshes.add(engine::plane_mesh(20.0f))},
      engine::MeshMaterial3d{mats.add(engine::StandardMaterial::from_color(engine::Color::srgb(0.55f, 0.52f, 0.45f)))},
      engine::Transform::identity());

  GameState& gs = *w.get_resource_unmarked<GameState>();
  gs.phase = GamePhase::World;
  // No entity below has id 99, so all three actors are drawn as others. The camera stands at z =
  // 7.5 and looks towards negative z, which puts z = 9 behind it.
  gs.own_id = protocol::EntityId{99};  // the own hero stands behind the camera
  gs.own_pos = P2{0.0f, 9.0f};
  gs.own_stats.level = 7;
  stand(gs, 1, ek::Player{catalog::Race::Human, catalog::Class::Knight}, "Aldric", -2.2f, 0.5f, 0.6f);
  stand(gs, 2, ek::Monster{"skeleton"}, "Skeleton", 0.2f, -0.8f, 0.0f).info.level = 10;
  EntityEntry& guard = stand(gs, 3, ek::Npc{protocol::NpcRole::Guard}, "Bertram", 2.4f, 0.4f, -0.5f);
  guard.info.caption = "Guard";
  // Id 2 is the skeleton; the count of red pixels at the end depends on this target.
  gs.target = protocol::EntityId{2};

  app.update();  // start-up: the catalog asks for every file
  // True once each of the three ids has a root entity whose Animated component has a current
  // animation. A missing root ends the check at once, while a root not yet animated just isn't
  // counted.
  const auto ready = [&] {
    int animated = 0;
    for (std::uint64_t id : {1u, 2u, 3u}) {
      auto it = w.get_resource<ActorVisuals>()->roots.find(id);
      if (it == w.get_resource<ActorVisuals>()->roots.end()) return false;
      const Animated* a = w.get<Animated>(it->second);
      if (a && a->current) ++animated;
    }
    return animated == 3;
  };
  // Stops at the first ready frame or after 600 tries, at least 3 s of real time. The sleep gives
  // loading real time to go on, as the game clock is moved by hand and would not wait for it.
  for (int i = 0; i < 600 && !ready(); ++i) {
    gs.clock += 1.0 / 30.0;
    app.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Not fatal, so the picture is still taken and written when a model is missing, which helps to
  // see what went wrong.
  EXPECT_TRUE(ready()) << "every model loaded, linked and playing";
  for (int i = 0; i < 10; ++i) {
    gs.clock += 1.0 / 30.0;
    app.update();
  }

  // Shared because the handler kept in the world fills the image during a later update, while the
  // test reads it here.
  auto picture = std::make_shared<engine::Image>();
  w.spawn(engine::Screenshot::primary_window(),
          engine::ScreenshotHandler{[picture](const engine::Image& img) { *picture = img; }});
  gs.clock += 1.0 / 30.0;
  app.update();
  // Without a delivered screenshot the image is still the empty default one, so the test stops
  // here before any pixel is used.
  ASSERT_EQ(picture->width, W);
  const auto out = std::filesystem::path(TW_TEST_OUTPUT_DIR) / "actors" / "town_actors.png";
  auto written = engine::write_png_file(out, *picture);
  // The message is only built when the expectation fails, so error() is not called on a successful
  // result.
  EXPECT_TRUE(written.has_value()) << written.error();

  // Plates sit above the heads: dark plate pixels in the upper half over each actor.
  std::size_t plates = 0;
  // Counts entities with a Plate whose computed UI node is visible; no pixels are read. The
  // storage pointer may be null when no plate was ever made, which leaves the count at 0.
  auto* s = w.storage<Plate>();
  for (std::size_t i = 0; s && i < s->size(); ++i) {
    if (const auto* v = w.get<engine::ui::ComputedNode>(s->entities()[i]); v && v->visible) ++plates;
  }
  EXPECT_EQ(plates, 3u) << "hero, monster and NPC each have a plate";
  // The target ring is red under the monster.
  int red = 0;
  // Only the lower half is scanned, rows 135 to 269, where the ground under the monster appears.
  for (std::uint32_t y = H / 2; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      auto p = picture->pixel_rgba8(x, y);
      // Red must be bright and lead both other channels by more than 50: (230, 60, 50) counts,
      // white does not, and the plate rim with red 120 is too dark.
      if (p && (*p)[0] > 200 && (*p)[0] - (*p)[1] > 50 && (*p)[0] - (*p)[2] > 50) ++red;
    }
  }
  EXPECT_GT(red, 20) << "the target ring shows";
}

}  // namespace
}  // namespace tw::client
