// The sample world's scenery rendered off-screen at the game's window size:
// the town from the start-up camera, the road beside water, and a sealed
// region behind its veil; and the town with its real props drawn with every
// prop on its own and with the static props joined. Pictures go to
// test-output/scenery for review.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/client/terrain/prop_merge.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/world/loader.hpp"
#include "tw/world/queries.hpp"

// The GL driver keeps a few allocations until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tw::client {
namespace {

using engine::Vec3;

// The row and column numbers sampled in the tests below are chosen for this size, with column 800
// in the middle.
constexpr std::uint32_t W = 1600;
constexpr std::uint32_t H = 900;

// A failed load gives null, which callers must check. The world is shared and constant because the
// app holds it through WorldHandle while the tests still query it.
std::shared_ptr<const tw::world::World> load_sample_world() {
  auto loaded = tw::world::load_world_with_spawns("world");
  if (!loaded.has_value()) return nullptr;
  return std::make_shared<const tw::world::World>(std::move(*loaded));
}

// What the start-up scene gives the game: a camera with its fog and ambient
// light, and the sky dome.
void spawn_view(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                engine::ResMut<engine::Assets<engine::StandardMaterial>> materials) {
  // The sky dome and the fog take the same colour, so distant ground fades into the sky without a
  // seam. The town test computes it again in the same way to compare pixels with it.
  const auto sky = palette_color(nullptr);
  spawn_sky_dome(commands, meshes.write(), materials.write(), Vec3{0.8f, 0.7f, 0.45f}, sky);
  engine::DistanceFog fog;
  fog.color = engine::Color::srgb(sky[0], sky[1], sky[2]);
  fog.start = 60.0f;
  fog.end = 600.0f;
  const Vec3 eye{512.0f, 80.0f, 700.0f};
  // Fog and ambient light are components of the camera entity itself. The view falls 70 m over 188
  // m, about 20 degrees down, and meets height 10 at z = 512.
  commands.spawn(engine::Camera3d{}, engine::Camera{},
                 engine::Transform::from_translation(eye).looking_at(eye + Vec3{0.0f, -70.0f, -188.0f}, {0, 1, 0}), fog,
                 engine::AmbientLight{engine::Color::srgb(0.78f, 0.80f, 0.88f), 360.0f});
}

struct Picture {
  engine::Image image;
  // A pixel outside the image reads as -1 in each channel, which cannot be mistaken for black.
  std::array<int, 3> at(std::uint32_t x, std::uint32_t y) const {
    auto p = image.pixel_rgba8(x, y);
    return p ? std::array<int, 3>{(*p)[0], (*p)[1], (*p)[2]} : std::array<int, 3>{-1, -1, -1};
  }
};

// Starting a window and loading textures is slow, so one app serves the whole suite. Camera
// position and region states therefore carry over from test to test: each test places its own
// camera, and the veil test relies on no earlier test having opened region (4, 1).
class SceneryRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = load_sample_world();
    ASSERT_NE(world_, nullptr);
    app_ = std::make_unique<engine::App>();
    engine::DefaultPlugins plugins;
    plugins.window.title = "scenery render test";
    plugins.window.width = W;
    plugins.window.height = H;
    // Without vertical sync the many updates of the loading loop do not wait for the display.
    plugins.window.present_mode = engine::PresentMode::AutoNoVsync;
    plugins.assets.root = TW_ASSETS_DIR;
    app_->add_plugins(plugins);
    app_->insert_resource(engine::ClearColor{CLEAR_COLOR});
    app_->insert_resource(WorldHandle{world_});
    app_->insert_resource(AssetDir{TW_ASSETS_DIR});
    app_->insert_resource(make_game_state({}, {}, {}));
    // No prop files can be read yet: procedural shapes stand in for every landmark.
    app_->insert_resource(ModelCache{});
    // The chain fixes the order, so the camera and sky exist before the scenery is built.
    app_->add_systems(engine::Startup, engine::chain(engine::sys<spawn_view>, engine::sys<build_world_scenery>));
    app_->add_systems(engine::Update, engine::chain(engine::sys<update_veil_walls>, engine::sys<generate_mipmaps>));
    app_->add_systems(engine::Update, engine::sys<follow_camera_sky>);
    app_->add_systems(engine::Update, engine::sys<animate_water_uv>);
    // The first update runs the Startup systems, which request the textures. Before it there would
    // be nothing pending and the loop below would end at once.
    app_->update();
    // The ground textures load in the background: wait for them (bounded).
    for (int i = 0; i < 2000 && app_->world().get_resource<engine::AssetServer>()->pending() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app_->update();
    }
    app_->update();
  }
  static void TearDownTestSuite() {
    // The app is destroyed here and not with the other statics at process exit, so its window and
    // GL objects go while the libraries behind them are still up.
    app_.reset();
    world_.reset();
  }

  // The move shows only in the next rendered frame, which capture() produces with its first
  // update.
  static void place_camera(Vec3 eye, Vec3 target) {
    auto& w = app_->world();
    for (engine::Entity e : w.storage<engine::Camera3d>()->entities())
      w.get_mut<engine::Transform>(e)->set(engine::Transform::from_translation(eye).looking_at(target, {0, 1, 0}));
  }

  // Needs two updates: the first brings camera moves and changed region states into the scene, and
  // the second draws the frame and runs the screenshot handler. The handler holds its own share of
  // the image, so the storage outlives either side. If it never ran, the image would stay empty
  // and the size check in expect_sky_over_terrain would fail.
  static Picture capture(const std::string& name) {
    app_->update();
    auto out = std::make_shared<engine::Image>();
    app_->world().spawn(engine::Screenshot{engine::WindowTarget{}},
                        engine::ScreenshotHandler{[out](const engine::Image& img) { *out = img; }});
    app_->update();
    const auto dir = std::filesystem::path(TW_TEST_OUTPUT_DIR) / "scenery";
    std::filesystem::create_directories(dir);
    auto written = engine::write_png_file(dir / (name + ".png"), *out);
    EXPECT_TRUE(written.has_value()) << written.error();
    return Picture{*out};
  }

  static float ground(float x, float z) { return tw::world::height_at(*world_, x, z); }

  static std::shared_ptr<const tw::world::World> world_;
  static std::unique_ptr<engine::App> app_;
};

std::shared_ptr<const tw::world::World> SceneryRender::world_;
std::unique_ptr<engine::App> SceneryRender::app_;

// Whole-number brightness with weights 3, 6 and 1, which makes it ten times the usual 0 to 255
// level: white gives 2550.
int luma(std::array<int, 3> c) { return c[0] * 3 + c[1] * 6 + c[2]; }
// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white.
int distance(std::array<int, 3> a, std::array<int, 3> b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Sky on top, lit terrain at the bottom, nothing pure black below the horizon.
void expect_sky_over_terrain(const Picture& p) {
  // The size is checked first, because the sample points below only make sense in a full-size
  // picture.
  ASSERT_EQ(p.image.width, W);
  ASSERT_EQ(p.image.height, H);
  for (std::uint32_t x : {50u, 800u, 1550u}) {
    const auto sky = p.at(x, 4);
    EXPECT_GT(sky[2], sky[0]) << "sky at column " << x;
    // With the weights of luma(), 1200 stands for a grey level of 120.
    EXPECT_GT(luma(sky), 1200) << "sky at column " << x;
    const auto ground = p.at(x, H - 5);
    EXPECT_GT(distance(ground, sky), 60) << "terrain at column " << x;
  }
  std::size_t black = 0;
  // A grid of every seventh row and column is dense enough to catch a missing surface without
  // reading each pixel. A single sample with all three channels at zero fails the check.
  for (std::uint32_t y = H / 2; y < H; y += 7)
    for (std::uint32_t x = 0; x < W; x += 7) {
      const auto c = p.at(x, y);
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) ++black;
    }
  EXPECT_EQ(black, 0u);
}

TEST_F(SceneryRender, TownFromTheStartCamera) {
  const auto& textures = *app_->world().get_resource<TerrainTextures>();
  EXPECT_EQ(textures.done, std::vector<bool>(6, true)) << "the ground textures were not found under " TW_ASSETS_DIR;
  const Vec3 eye{512.0f, 80.0f, 700.0f};
  // The same view as spawn_view sets up, placed again because another test may have moved the
  // shared camera.
  place_camera(eye, eye + Vec3{0.0f, -70.0f, -188.0f});
  const Picture p = capture("town_from_start_camera");
  expect_sky_over_terrain(p);
  // Far ground melts into the fog: the rows just under the horizon lie nearer
  // the fog colour than the foreground does.
  const auto sky = palette_color(nullptr);
  const std::array<int, 3> fog{static_cast<int>(std::lround(sky[0] * 255.0f)),
                               static_cast<int>(std::lround(sky[1] * 255.0f)),
                               static_cast<int>(std::lround(sky[2] * 255.0f))};
  // The first row in the middle column that differs clearly from the sky at row 4 is taken as the
  // horizon. The value 0 means none was found.
  std::uint32_t horizon = 0;
  for (std::uint32_t y = 0; y < H; ++y) {
    if (distance(p.at(800, y), p.at(800, 4)) > 40) {
      horizon = y;
      break;
    }
  }
  ASSERT_GT(horizon, 0u);
  // Leaves room below the horizon, so that row horizon + 6 is inside the picture and lies on the
  // ground.
  ASSERT_LT(horizon + 20, H);
  long near_fog = 0;
  long far_fog = 0;
  // Fifteen columns are added up so that one roof or tree cannot decide the result. A smaller sum
  // means a colour closer to the fog.
  for (std::uint32_t x = 100; x < W; x += 100) {
    far_fog += distance(p.at(x, horizon + 6), fog);
    near_fog += distance(p.at(x, H - 10), fog);
  }
  EXPECT_LT(far_fog, near_fog);
}

TEST_F(SceneryRender, RoadBesideTheWater) {
  const Vec3 target{1040.0f, 2.0f, 478.0f};
  // The height is measured from the terrain under the eye, so the camera stays 28 m above ground
  // even if the sample world's heights change.
  const Vec3 eye{1110.0f, ground(1110.0f, 560.0f) + 28.0f, 560.0f};
  place_camera(eye, target);
  const Picture p = capture("road_with_water");
  expect_sky_over_terrain(p);
}

TEST_F(SceneryRender, SealedRegionBehindItsVeil) {
  // Region (4, 1) begins at z = 1024. The eye stands 244 m in front of that border and looks
  // across it, so the veil fills the middle of the picture.
  const Vec3 eye{4600.0f, ground(4600.0f, 780.0f) + 30.0f, 780.0f};
  const Vec3 target{4600.0f, ground(4600.0f, 1040.0f) + 25.0f, 1040.0f};
  place_camera(eye, target);
  const Picture sealed = capture("sealed_region_veil");
  expect_sky_over_terrain(sealed);

  // The server opens the region: the veil goes, the same view darkens where it stood.
  auto state = app_->world().get_resource_mut<GameState>();
  // Sets the state directly instead of sending a message. The first update inside capture() lets
  // update_veil_walls hide the walls before the second picture is taken.
  state->write().region_states = {{4, 1, protocol::RegionState::Open}};
  const Picture open = capture("opened_region_no_veil");
  long veiled = 0;
  long bare = 0;
  for (std::uint32_t x = 100; x < W; x += 100) {
    veiled += luma(sealed.at(x, H / 2));
    bare += luma(open.at(x, H / 2));
  }
  // There are 15 sampled columns, so the veil must add more than 100 luma units to each on
  // average, which is 10 grey levels.
  EXPECT_GT(veiled, bare + 100 * 15);
}

// The town with its real props, drawn by a fresh app of its own at a smaller
// size, with or without the static props joined.
constexpr std::uint32_t MW = 800;
constexpr std::uint32_t MH = 450;

struct View {
  Vec3 eye;
  Vec3 target;
};

struct Drawn {
  engine::Image picture;
  std::size_t mesh_entities = 0;
  std::size_t merged_meshes = 0;
};

// Uses a new app for each picture, so joined props cannot leak into the picture without them.
// Unlike the suite's app, it loads the model catalog before building the scenery, so landmarks and
// decor get their real models.
Drawn draw_town(const std::shared_ptr<const tw::world::World>& world, View view, bool merge) {
  engine::App app;
  engine::DefaultPlugins plugins;
  plugins.window.title = "scenery render test";
  plugins.window.width = MW;
  plugins.window.height = MH;
  plugins.window.present_mode = engine::PresentMode::AutoNoVsync;
  plugins.assets.root = TW_ASSETS_DIR;
  app.add_plugins(plugins);
  app.insert_resource(engine::ClearColor{CLEAR_COLOR});
  app.insert_resource(WorldHandle{world});
  app.insert_resource(AssetDir{TW_ASSETS_DIR});
  app.insert_resource(make_game_state({}, {}, {}));
  app.insert_resource(ModelCache{});
  app.add_systems(engine::Startup, engine::chain(engine::sys<load_model_catalog>, engine::sys<spawn_view>,
                                                 engine::sys<build_world_scenery>));
  app.add_systems(engine::Update, engine::chain(engine::sys<update_veil_walls>, engine::sys<generate_mipmaps>));
  app.add_systems(engine::Update, engine::sys<follow_camera_sky>);
  // The only difference between the two drawings, so any change in the picture comes from joining
  // the props.
  if (merge) app.add_systems(engine::Update, engine::sys<merge_static_props>);
  app.update();
  // Prop models and ground textures load in the background: wait for them (bounded).
  for (int i = 0; i < 4000 && app.world().get_resource<engine::AssetServer>()->pending() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.update();
  }
  for (engine::Entity e : app.world().storage<engine::Camera3d>()->entities())
    app.world().get_mut<engine::Transform>(e)->set(
        engine::Transform::from_translation(view.eye).looking_at(view.target, {0, 1, 0}));
  app.update();
  auto out = std::make_shared<engine::Image>();
  app.world().spawn(engine::Screenshot{engine::WindowTarget{}},
                    engine::ScreenshotHandler{[out](const engine::Image& img) { *out = img; }});
  app.update();
  Drawn d;
  d.picture = *out;
  // Counts everything with a mesh, including the terrain and the sky dome, so only the difference
  // between two drawings says something about props.
  d.mesh_entities = app.world().storage<engine::Mesh3d>()->size();
  // Without merging no MergedProps storage need exist, and the count then stays 0.
  if (const auto* joined = app.world().storage<MergedProps>()) d.merged_meshes = joined->size();
  return d;
}

void save_picture(const engine::Image& image, const std::string& name) {
  const auto dir = std::filesystem::path(TW_TEST_OUTPUT_DIR) / "scenery";
  std::filesystem::create_directories(dir);
  auto written = engine::write_png_file(dir / (name + ".png"), image);
  EXPECT_TRUE(written.has_value()) << written.error();
}

struct Difference {
  std::size_t pixels = 0;  // pixels whose largest channel difference exceeds 8 levels
  int largest = 0;         // largest channel difference anywhere
  engine::Image map;       // white where a pixel differs by more than 8 levels
};

// Both images must have the same size: the optional pixels of b are dereferenced at the
// coordinates of a. Alpha is left out of the comparison.
Difference compare(const engine::Image& a, const engine::Image& b) {
  Difference d;
  d.map = engine::Image::new_fill(a.width, a.height, a.format, {0, 0, 0, 255});
  for (std::uint32_t y = 0; y < a.height; ++y)
    for (std::uint32_t x = 0; x < a.width; ++x) {
      const auto p = *a.pixel_rgba8(x, y);
      const auto q = *b.pixel_rgba8(x, y);
      int most = 0;
      // Channels are widened to int before subtracting, so a darker second pixel gives a negative
      // step that abs() can turn round.
      for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{p[c]} - int{q[c]}));
      d.largest = std::max(d.largest, most);
      // A step of exactly 8 is still accepted: 100 against 108 passes, 100 against 109 counts.
      if (most > 8) {
        ++d.pixels;
        d.map.set_pixel_rgba8(x, y, {255, 255, 255, 255});
      }
    }
  return d;
}

TEST(PropMergeRender, JoinedPropsDrawTheSameTown) {
  const auto world = load_sample_world();
  ASSERT_NE(world, nullptr);
  const struct {
    const char* name;
    View view;
  } views[] = {
      {"start_camera", {{512.0f, 80.0f, 700.0f}, {512.0f, 10.0f, 512.0f}}},
      {"street", {{470.0f, 22.0f, 590.0f}, {540.0f, 8.0f, 500.0f}}},
  };
  for (const auto& v : views) {
    const Drawn alone = draw_town(world, v.view, false);
    const Drawn joined = draw_town(world, v.view, true);
    // A screenshot that never arrived has the wrong width, and compare() must not run on it.
    ASSERT_EQ(alone.picture.width, MW);
    ASSERT_EQ(joined.picture.width, MW);
    // The pictures are saved before the expectations, so they are there to look at when one fails.
    save_picture(alone.picture, std::string(v.name) + "_props_alone");
    save_picture(joined.picture, std::string(v.name) + "_props_joined");
    EXPECT_GT(joined.merged_meshes, 0u) << v.name;
    // The margin is added on the left because subtracting it from an unsigned count could wrap
    // round. At least 101 entities must have gone.
    EXPECT_LT(joined.mesh_entities + 100, alone.mesh_entities) << v.name << ": the town's props were not joined";
    const Difference d = compare(alone.picture, joined.picture);
    save_picture(d.map, std::string(v.name) + "_difference");
    // Vertices moved on the processor instead of in the shader round a
    // little differently: an edge pixel here and there, never an object.
    EXPECT_LT(d.pixels, static_cast<std::size_t>(MW) * MH / 200) << v.name << ": largest channel step " << d.largest;
    std::printf(
        "%s: %zu of %u pixels differ by more than 8 levels, largest step %d; %zu mesh entities alone, "
        "%zu joined (%zu joined meshes)\n",
        v.name, d.pixels, MW * MH, d.largest, alone.mesh_entities, joined.mesh_entities, joined.merged_meshes);
  }
}

}  // namespace
}  // namespace tw::client
