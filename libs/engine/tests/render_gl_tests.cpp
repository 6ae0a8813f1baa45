// Off-screen pixel tests of the renderer (Mesa llvmpipe through SDL's
// offscreen driver). Pictures are saved under the build folder's
// test-output/render for review.

#include <epoxy/gl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../src/render/gpu_assets.hpp"
#include "../src/render/shaders.hpp"
#include "render_test_support.hpp"
#include "tw/engine/window/gl_context.hpp"
#include "tw/testing/env.hpp"

// The GL driver keeps a few allocations until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tw::engine {
namespace {

using namespace test;

Entity spawn_sun(App& app, Vec3 toward_light, float lux = 11000.0f, bool shadows = false) {
  DirectionalLight sun;
  sun.illuminance = lux;
  sun.shadows_enabled = shadows;
  return app.world().spawn(sun, Transform::from_translation(toward_light).looking_at({0, 0, 0}, {0, 1, 0}));
}

// Every feature set a draw can ask for builds on this driver: a variant
// that did not would log and leave its draws out.
TEST(RenderGl, EveryReachableShaderVariantBuilds) {
  App app;
  app.add_plugins(small_window());
  app.update();
  render::RenderState* state = render::render_state(app.world());
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->ready);
  const auto mesh = shaders::reachable_mesh_variants();
  EXPECT_EQ(mesh.size(), 338u);
  for (std::uint32_t f : mesh) EXPECT_NE(render::mesh_program(*state, f), nullptr) << "mesh features " << f;
  for (std::uint32_t f : shaders::reachable_shadow_variants()) {
    EXPECT_NE(render::shadow_program(*state, f), nullptr) << "shadow features " << f;
  }
}

TEST(RenderGl, LitCubeShowsThreeFaceBrightnessesInOrder) {
  App app;
  app.add_plugins(small_window());
  app.insert_resource(ClearColor{Color::srgb(0.02f, 0.02f, 0.03f)});
  // Light mostly from above, then from +z, least from +x.
  spawn_sun(app, Vec3{1.0f, 4.0f, 2.0f});
  Entity cam = spawn_camera(app, {2.6f, 2.2f, 3.2f}, {0, 0, 0});
  app.world().insert(cam, AmbientLight{Color::WHITE(), 100.0f});
  app.world().spawn(
      Mesh3d{add_mesh(app, box_mesh(1, 1, 1))},
      MeshMaterial3d{add_material(app, StandardMaterial::from_color(Color::srgb(0.735f, 0.735f, 0.735f)))},
      Transform{});
  app.update();  // sizes and transforms settle
  Image img = capture(app);
  save(img, "lit_cube");
  Vec2 top = project(app, cam, {0.0f, 0.5f, 0.0f});
  Vec2 front = project(app, cam, {0.0f, 0.0f, 0.5f});
  Vec2 right = project(app, cam, {0.5f, 0.0f, 0.0f});
  int lt = luma(px(img, top.x, top.y)), lf = luma(px(img, front.x, front.y)), lr = luma(px(img, right.x, right.y));
  // Distinct by a clear margin (10 luma units ≈ 1 grey level per channel).
  EXPECT_GT(lt, lf + 100);
  EXPECT_GT(lf, lr + 100);
  EXPECT_GT(lr, luma(px(img, 5, 5)) + 100);  // even the dimmest face stands out from the background
}

TEST(RenderGl, ExposureShowsASunlitHalfAlbedoGreyAsMidGrey) {
  App app;
  app.add_plugins(small_window());
  Entity cam = spawn_camera(app, {0, 0, 5}, {0, 0, 0});
  app.world().insert(cam, AmbientLight{Color::WHITE(), 360.0f});
  spawn_sun(app, {0, 0, 1}, 11000.0f);
  StandardMaterial grey = StandardMaterial::from_color(Color::from_linear(LinearRgba::rgb(0.5f, 0.5f, 0.5f)));
  grey.perceptual_roughness = 1.0f;  // keep the highlight out of the measurement
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(3, 3, 0.1f))}, MeshMaterial3d{add_material(app, grey)}, Transform{});
  app.update();
  Image img = capture(app);
  Vec2 c = project(app, cam, {1.0f, 1.0f, 0.05f});
  // sRGB 0.5 is 128; the Fresnel term of a non-metal adds a little.
  EXPECT_NEAR(px(img, c.x, c.y)[1], 128, 10);
}

TEST(RenderGl, UnlitMaterialAndClearColourDrawTheirExactSrgbColour) {
  App app;
  app.add_plugins(small_window());
  app.insert_resource(ClearColor{Color::srgb_u8(30, 144, 200)});
  Entity cam = spawn_camera(app, {0, 0, 5}, {0, 0, 0});
  spawn_sun(app, {0, 0, 1});  // a sun must not change an unlit surface
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(2, 2, 0.1f))},
                    MeshMaterial3d{add_material(app, unlit(Color::srgb_u8(200, 60, 20)))}, Transform{});
  app.update();
  Image img = capture(app);
  save(img, "unlit_colour");
  Vec2 c = project(app, cam, {0, 0, 0.05f});
  auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
    return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
  };
  EXPECT_TRUE(near(px(img, c.x, c.y), {200, 60, 20})) << px(img, c.x, c.y)[0] << "," << px(img, c.x, c.y)[1];
  EXPECT_TRUE(near(px(img, 3, 3), {30, 144, 200}));
}

TEST(RenderGl, FogBlendsToTheFogColourBetweenStartAndEnd) {
  App app;
  app.add_plugins(small_window());
  app.insert_resource(ClearColor{Color::srgb_u8(0, 0, 0)});
  Entity cam = spawn_camera(app, {0, 0, 0}, {0, 0, -1});
  app.world().insert(cam, DistanceFog{Color::srgb_u8(180, 190, 210), 10.0f, 30.0f});
  Handle<Mesh> quad = add_mesh(app, box_mesh(1, 1, 0.01f));
  Handle<StandardMaterial> red = add_material(app, unlit(Color::srgb_u8(220, 20, 20)));
  // Three quads straight ahead at 5, 20 and 40 m, placed so each fills its
  // own part of the picture (left, centre, right) at the same apparent size.
  float xs[3] = {-0.45f, 0.0f, 0.45f};
  float ds[3] = {5.0f, 20.0f, 40.0f};
  for (int i = 0; i < 3; ++i) {
    float d = ds[i];
    app.world().spawn(Mesh3d{quad}, MeshMaterial3d{red}, Transform{{xs[i] * d, 0, -d}, {}, {0.25f * d, 0.25f * d, 1}});
  }
  app.update();
  Image img = capture(app);
  save(img, "fog");
  std::array<int, 3> c[3];
  for (int i = 0; i < 3; ++i) {
    Vec2 p = project(app, cam, {xs[i] * ds[i], 0, -ds[i]});
    c[i] = px(img, p.x, p.y);
  }
  EXPECT_EQ(c[0][0], 220);       // before the start: the surface's own colour
  EXPECT_NEAR(c[2][0], 180, 1);  // past the end: the fog colour
  EXPECT_NEAR(c[2][1], 190, 1);
  EXPECT_NEAR(c[2][2], 210, 1);
  // Half-way: in between on every channel.
  EXPECT_LT(c[1][0], 220);
  EXPECT_GT(c[1][0], 180);
  EXPECT_GT(c[1][2], 20);
  EXPECT_LT(c[1][2], 210);
}

TEST(RenderGl, VertexColoursAboveOneBrighten) {
  App app;
  app.add_plugins(small_window());
  Entity cam = spawn_camera(app, {0, 0, 6}, {0, 0, 0});
  spawn_sun(app, {0.2f, 0.3f, 1.0f}, 3000.0f);
  Handle<StandardMaterial> grey = add_material(app, StandardMaterial::from_color(Color::srgb(0.5f, 0.5f, 0.5f)));
  Mesh plain = box_mesh(1.5f, 1.5f, 0.1f);
  plain.with_vertex_color(Vec4{1, 1, 1, 1});
  Mesh bright = box_mesh(1.5f, 1.5f, 0.1f);
  bright.with_vertex_color(Vec4{2.5f, 2.5f, 2.5f, 1});
  app.world().spawn(Mesh3d{add_mesh(app, plain)}, MeshMaterial3d{grey}, Transform::from_xyz(-1, 0, 0));
  app.world().spawn(Mesh3d{add_mesh(app, bright)}, MeshMaterial3d{grey}, Transform::from_xyz(1, 0, 0));
  app.update();
  Image img = capture(app);
  save(img, "vertex_colours");
  Vec2 a = project(app, cam, {-1, 0, 0.05f}), b = project(app, cam, {1, 0, 0.05f});
  EXPECT_GT(luma(px(img, b.x, b.y)), luma(px(img, a.x, a.y)) + 200);
}

TEST(RenderGl, HiddenParentsHideChildrenAndRangesCutByDistance) {
  App app;
  app.add_plugins(small_window());
  app.insert_resource(ClearColor{Color::srgb_u8(0, 0, 0)});
  Entity cam = spawn_camera(app, {0, 0, 10}, {0, 0, 0});
  Handle<Mesh> cube = add_mesh(app, box_mesh(1, 1, 1));
  Handle<StandardMaterial> white = add_material(app, unlit(Color::WHITE()));
  Entity parent = app.world().spawn(Transform::from_xyz(-2, 0, 0), Visibility::Hidden);
  Entity child = app.world().spawn(Mesh3d{cube}, MeshMaterial3d{white}, Transform::from_xyz(0, 1, 0));
  app.world().set_parent(child, parent);
  // Shown nearer than 9 m from the camera: this one is 10 m away.
  app.world().spawn(Mesh3d{cube}, MeshMaterial3d{white}, Transform::from_xyz(2, 0, 0),
                    VisibilityRange::abrupt(0.0f, 9.0f));
  Entity in_range = app.world().spawn(Mesh3d{cube}, MeshMaterial3d{white}, Transform::from_xyz(0, -2, 0),
                                      VisibilityRange::abrupt(0.0f, 20.0f));
  app.update();
  Image img = capture(app);
  save(img, "visibility");
  Vec2 pc = project(app, cam, {-2, 1, 0.5f}), pr = project(app, cam, {2, 0, 0.5f}),
       pi = project(app, cam, {0, -2, 0.5f});
  EXPECT_EQ(px(img, pc.x, pc.y), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(px(img, pr.x, pr.y), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(px(img, pi.x, pi.y), (std::array<int, 3>{255, 255, 255}));
  EXPECT_FALSE(app.world().get<InheritedVisibility>(child)->visible);
  EXPECT_TRUE(app.world().get<ViewVisibility>(in_range)->visible);
  // Showing the parent brings the child back on the next frame.
  app.world().insert(parent, Visibility::Inherited);
  img = capture(app);
  EXPECT_EQ(px(img, pc.x, pc.y), (std::array<int, 3>{255, 255, 255}));
}

TEST(RenderGl, RenderToImageGivesTheWindowsPicture) {
  App app;
  app.add_plugins(small_window());
  spawn_sun(app, {1, 3, 2});
  Handle<Image> target = assets<Image>(app).add(Image::new_render_target(W, H));
  Entity on_window = spawn_camera(app, {3, 2, 4}, {0, 0, 0});
  Entity on_image = spawn_camera(app, {3, 2, 4}, {0, 0, 0}, ImageTarget{target, 1.0f});
  app.world().get_mut<Camera>(on_image)->write().order = 1;
  app.world().spawn(Mesh3d{add_mesh(app, sphere_uv_mesh(1.0f, 24, 12))},
                    MeshMaterial3d{add_material(app, StandardMaterial::from_color(Color::srgb(0.8f, 0.3f, 0.2f)))},
                    Transform{});
  app.update();
  auto from_image = std::make_shared<Image>();
  app.world().spawn(Screenshot::image(target), ScreenshotHandler{[from_image](const Image& i) { *from_image = i; }});
  Image from_window = capture(app);
  save(from_window, "target_window");
  save(*from_image, "target_image");
  ASSERT_EQ(from_image->width, W);
  ASSERT_EQ(from_image->height, H);
  EXPECT_EQ(from_image->data, from_window.data);
  // Other drawing code (the interface) can sample the capture image.
  unsigned int tex = image_texture(app.world(), target);
  EXPECT_NE(tex, 0u);
  EXPECT_TRUE(glIsTexture(tex));
  // The image camera reports the image's size; the window camera the window's.
  EXPECT_EQ(app.world().get<Camera>(on_image)->physical_width, W);
  EXPECT_EQ(app.world().get<Camera>(on_window)->physical_height, H);
}

}  // namespace
}  // namespace tw::engine

namespace tw::engine {
namespace {

using namespace test;

struct FrameColour {
  int frame = 0;
  Handle<StandardMaterial> material;
  std::string path;
};

// Every frame the material takes a new colour (frame k: red = 10·k), and in
// frame 3 a screenshot is requested from inside the update.
void recolour_and_request(ResMut<FrameColour> f, ResMut<Assets<StandardMaterial>> materials, Commands commands) {
  ++f.write().frame;
  materials.write().get_mut(f->material)->base_color = Color::srgb_u8(static_cast<unsigned>(10 * f->frame), 100, 100);
  if (f->frame == 3) commands.spawn(Screenshot::primary_window(), save_to_disk(f->path));
}

TEST(RenderGl, AScreenshotIsThePictureOfTheFrameThatRequestedIt) {
  App app;
  app.add_plugins(small_window());
  std::filesystem::path path = output_dir() / "screenshot" / "nested" / "frame3.png";
  std::filesystem::remove_all(output_dir() / "screenshot");
  Handle<StandardMaterial> m = add_material(app, unlit(Color::BLACK()));
  app.insert_resource(FrameColour{0, m, path.string()});
  app.add_systems(Update, sys<recolour_and_request>);
  spawn_camera(app, {0, 0, 3}, {0, 0, 0});
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(10, 10, 0.1f))}, MeshMaterial3d{m}, Transform{});
  for (int i = 0; i < 5; ++i) app.update();
  ASSERT_TRUE(std::filesystem::exists(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = decode_image(bytes, true, path.string());
  ASSERT_TRUE(img.has_value()) << img.error();
  EXPECT_EQ(img->width, W);
  EXPECT_EQ(img->height, H);
  EXPECT_EQ(px(*img, W / 2.0f, H / 2.0f), (std::array<int, 3>{30, 100, 100}));
  // The request is gone once served.
  EXPECT_EQ(app.world().storage<Screenshot>()->size(), 0u);
}

TEST(RenderGl, AScreenshotThatCannotBeWrittenIsLoggedAndTheRunGoesOn) {
  App app;
  app.add_plugins(small_window());
  std::filesystem::path blocker = output_dir() / "blocker";
  std::filesystem::create_directories(output_dir());
  { std::ofstream(blocker) << "a file where a folder should be"; }
  app.world().spawn(Screenshot::primary_window(), save_to_disk(blocker / "shot.png"));
  EXPECT_FALSE(app.update().has_value());
  EXPECT_FALSE(app.update().has_value());
  EXPECT_FALSE(std::filesystem::exists(blocker / "shot.png"));
}

}  // namespace
}  // namespace tw::engine

namespace tw::engine {
namespace {

TEST(WindowGl, AWindowThatCannotOpenEndsTheRunWithCodeTwo) {
  std::string saved = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  tw::testing::set_env("SDL_VIDEODRIVER", "no-such-video-driver");
  App app;
  EXPECT_NO_THROW(app.add_plugins(test::small_window()));
  tw::testing::set_env("SDL_VIDEODRIVER", saved.c_str());
  ASSERT_TRUE(app.world().contains_resource<WindowOpenFailed>());
  EXPECT_NE(app.world().resource<WindowOpenFailed>().message.find("cannot open the window"), std::string::npos);
  EXPECT_FALSE(app.world().contains_resource<GlContext>());
  EXPECT_EQ(app.run(), AppExit::error(2));
}

}  // namespace
}  // namespace tw::engine

namespace tw::engine {
namespace {

using namespace test;

TEST(RenderGl, ABoxCastsItsShadowOnAPlaneAndNowhereElse) {
  App app;
  app.add_plugins(small_window());
  Entity cam = spawn_camera(app, {0, 9, 9}, {0, 0, 0});
  app.world().insert(cam, AmbientLight{Color::WHITE(), 300.0f});
  // The sun straight above, a little to the side, with two cascades.
  Entity sun = spawn_sun(app, {0.3f, 10.0f, 0.0f}, 11000.0f, true);
  app.world().insert(sun, CascadeShadowConfig{2, 0.1f, 80.0f, 20.0f, 0.2f});
  Handle<StandardMaterial> grey = add_material(app, StandardMaterial::from_color(Color::srgb(0.7f, 0.7f, 0.7f)));
  app.world().spawn(Mesh3d{add_mesh(app, plane_mesh(6.0f))}, MeshMaterial3d{grey}, Transform{});
  // The box floats 1 m up, so its shadow lies on open ground around its foot.
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(1.5f, 1.0f, 1.5f))}, MeshMaterial3d{grey},
                    Transform::from_xyz(0, 2.0f, 0));
  // A second box casts nothing.
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(1.0f, 1.0f, 1.0f))}, MeshMaterial3d{grey},
                    Transform::from_xyz(3.5f, 2.0f, 0), NotShadowCaster{});
  app.update();
  Image img = capture(app);
  save(img, "shadow");
  auto ground = [&](float x, float z) {
    Vec2 p = project(app, cam, {x, 0, z});
    return luma(px(img, p.x, p.y));
  };
  int lit = ground(-3.0f, 2.5f);
  // Straight below the floating box (the sun is nearly overhead): shadow.
  EXPECT_LT(ground(-0.06f, 0.5f), lit - 300);
  EXPECT_LT(ground(0.0f, -0.5f), lit - 300);
  // Open ground elsewhere, and below the box that casts nothing, is lit alike.
  for (auto [x, z] : {std::pair{-3.0f, -2.0f}, std::pair{2.0f, 2.5f}, std::pair{3.44f, 0.0f}, std::pair{0.0f, 3.0f}}) {
    EXPECT_NEAR(ground(x, z), lit, 30) << x << "," << z;
  }
}

TEST(RenderGl, MaskCutsBlendSortsAndAddBrightens) {
  App app;
  app.add_plugins(small_window());
  app.insert_resource(ClearColor{Color::srgb_u8(0, 0, 0)});
  Entity cam = spawn_camera(app, {0, 0, 10}, {0, 0, 0});
  Handle<Mesh> quad = add_mesh(app, box_mesh(2, 2, 0.01f));
  auto mat = [&](Color c, AlphaMode mode) {
    StandardMaterial m = unlit(c);
    m.alpha_mode = mode;
    return add_material(app, m);
  };
  // Left: a mask quad whose alpha is below the cutoff (cut away) over nothing.
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{mat(Color::srgba(1, 1, 1, 0.3f), alpha::Mask{0.5f})},
                    Transform::from_xyz(-3, 0, 0));
  // Centre: a blue opaque backdrop, a red half-transparent quad in front;
  // spawned front first so only sorting puts it last.
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{mat(Color::srgba(1, 0, 0, 0.5f), alpha::Blend{})},
                    Transform::from_xyz(0, 0, 1));
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{mat(Color::srgba(0, 1, 0, 0.5f), alpha::Blend{})},
                    Transform::from_xyz(0, 0, 0.5f));
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{mat(Color::srgb(0, 0, 1), alpha::Opaque{})}, Transform{});
  // Right: additive over a grey backdrop.
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{mat(Color::srgb(0.3f, 0.3f, 0.3f), alpha::Opaque{})},
                    Transform::from_xyz(3, 0, 0));
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(1, 1, 0.01f))},
                    MeshMaterial3d{mat(Color::srgba(0.3f, 0.3f, 0.3f, 1.0f), alpha::Add{})},
                    Transform::from_xyz(3, 0, 0.5f));
  app.update();
  Image img = capture(app);
  save(img, "alpha_modes");
  auto at = [&](float x, float y, float z) {
    Vec2 p = project(app, cam, {x, y, z});
    return px(img, p.x, p.y);
  };
  EXPECT_EQ(at(-3, 0, 0), (std::array<int, 3>{0, 0, 0}));
  auto centre = at(0, 0, 1);
  // Red was drawn last (on top): red dominates green, blue shows through least.
  EXPECT_GT(centre[0], centre[1]);
  EXPECT_GT(centre[1], 0);
  EXPECT_GT(centre[2], 0);
  EXPECT_GT(luma(at(3, 0, 0.5f)), luma(at(3, 0.8f, 0)) + 100);
}

TEST(RenderGl, ADepthBiasedOverlayShowsOnItsPlaneWithoutFighting) {
  App app;
  app.add_plugins(small_window());
  Entity cam = spawn_camera(app, {0, 30, 40}, {0, 0, 0});
  spawn_sun(app, {0.2f, 1.0f, 0.3f});
  Handle<Mesh> ground = add_mesh(app, plane_mesh(40.0f, 7));
  StandardMaterial base = StandardMaterial::from_color(Color::srgb(0.2f, 0.5f, 0.2f));
  StandardMaterial overlay = StandardMaterial::from_color(Color::srgb(0.8f, 0.3f, 0.2f));
  overlay.alpha_mode = alpha::Blend{};
  overlay.depth_bias = 8.0f;
  app.world().spawn(Mesh3d{ground}, MeshMaterial3d{add_material(app, base)}, Transform{});
  // The same surface, split differently, drawn over it.
  app.world().spawn(Mesh3d{add_mesh(app, plane_mesh(40.0f, 3))}, MeshMaterial3d{add_material(app, overlay)},
                    Transform{});
  app.update();
  Image img = capture(app);
  save(img, "depth_bias");
  // Every ground pixel of the lower half shows the overlay's red over green.
  int fights = 0, samples = 0;
  for (std::uint32_t y = H / 2; y < H; y += 3) {
    for (std::uint32_t x = 0; x < W; x += 3) {
      auto c = px(img, static_cast<float>(x), static_cast<float>(y));
      ++samples;
      if (c[0] <= c[1]) ++fights;
    }
  }
  EXPECT_EQ(fights, 0) << "of " << samples;
  (void)cam;
}

}  // namespace
}  // namespace tw::engine

#include <chrono>
#include <thread>

#include "gltf_fixtures.hpp"

namespace tw::engine {
namespace {

using namespace test;

std::filesystem::path gl_fixture_root(const std::string& name) {
  auto p = output_dir() / "fixtures" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

bool settle(App& app, std::uint64_t id) {
  auto& server = *app.world().get_resource_unmarked<AssetServer>();
  for (int i = 0; i < 2000; ++i) {
    if (server.load_state(id) == LoadState::Loaded) {
      app.update();
      return true;
    }
    if (server.load_state(id) == LoadState::Failed) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.update();
  }
  return false;
}

// The GPU skinning agrees with the clip: at 90° the strip's top half lies
// along -x above y = 1, where the unbent strip was empty, and the space it
// left above is empty.
TEST(RenderGl, ASkinnedStripIsDrawnWhereItsClipBendsIt) {
  auto root = gl_fixture_root("skin");
  write_text(root / "strip.gltf", strip_gltf().json.dump());
  App app;
  DefaultPlugins p = small_window();
  p.assets.root = root;
  app.add_plugins(p);
  app.insert_resource(TimeUpdateStrategy::manual(std::chrono::milliseconds(500)));
  app.insert_resource(ClearColor{Color::srgb_u8(0, 0, 0)});
  Entity cam = spawn_camera(app, {0, 1, 6}, {0, 1, 0});
  auto& server = *app.world().get_resource_unmarked<AssetServer>();
  Handle<Scene> scene = server.load_scene("strip.gltf");
  Handle<AnimationClip> clip = server.load_clip("strip.gltf#Animation0");
  Entity actor = app.world().spawn(SceneRoot{scene}, Transform{});
  ASSERT_TRUE(settle(app, scene.id));
  ASSERT_TRUE(settle(app, clip.id));
  World& w = app.world();
  Entity armature{};
  for (Entity c : w.children_of(actor)) armature = c;
  auto [graph, nodes] = AnimationGraph::from_clips({clip});
  w.insert(armature, AnimationGraphHandle{w.get_resource_unmarked<Assets<AnimationGraph>>()->add(graph)});
  w.get_mut<AnimationPlayer>(armature)->write().play(nodes[0]);
  app.update();              // 0.5 s
  Image img = capture(app);  // 1.0 s: bent 90°
  save(img, "skinned_strip");
  auto red = [&](Vec3 p3) {
    Vec2 s = project(app, cam, p3);
    auto c = px(img, s.x, s.y);
    return c[0] > 200 && c[1] < 40;
  };
  EXPECT_TRUE(red({-0.6f, 1.0f, 0}));  // the bent upper half
  EXPECT_TRUE(red({0.0f, 0.5f, 0}));   // the lower half, unmoved
  EXPECT_FALSE(red({0.0f, 1.7f, 0}));  // where the upper half stood
}

TEST(RenderGl, ATexturedGltfQuadShowsItsExternalPng) {
  auto root = gl_fixture_root("quad");
  write_textured_quad(root / "models");
  App app;
  DefaultPlugins p = small_window();
  p.assets.root = root;
  app.add_plugins(p);
  Entity cam = spawn_camera(app, {0, 0, 4}, {0, 0, 0});
  Handle<Scene> scene = app.world().get_resource_unmarked<AssetServer>()->load_scene("models/quad.gltf");
  app.world().spawn(SceneRoot{scene}, Transform{});
  ASSERT_TRUE(settle(app, scene.id));
  Image img = capture(app);
  save(img, "textured_quad");
  Vec2 left = project(app, cam, {-0.5f, 0, 0}), right = project(app, cam, {0.5f, 0, 0});
  EXPECT_EQ(px(img, left.x, left.y), (std::array<int, 3>{0, 200, 0}));
  EXPECT_EQ(px(img, right.x, right.y), (std::array<int, 3>{0, 0, 200}));
  // Shifting the material's texture coordinates by half the width (as the
  // water scrolls its map), changed in place, shows next frame: the left half
  // now samples the blue texel.
  Handle<StandardMaterial> m{};
  auto* mats = app.world().storage<MeshMaterial3d>();
  ASSERT_EQ(mats->size(), 1u);
  m = mats->value_at(0).material;
  assets<StandardMaterial>(app).get_mut(m)->uv_transform = Affine2::from_translation({0.5f, 0.0f});
  img = capture(app);
  EXPECT_EQ(px(img, left.x, left.y), (std::array<int, 3>{0, 0, 200}));
}

}  // namespace
}  // namespace tw::engine

namespace tw::engine {
namespace {

using namespace test;

// A 64 × 64 image with all seven mip levels given, each its own colour, and
// nearest filtering between levels: what a surface shows tells which level
// the sampler took.
Image mip_chain() {
  const std::array<std::array<std::uint8_t, 4>, 7> colours{{{250, 0, 0, 255},
                                                            {0, 250, 0, 255},
                                                            {0, 0, 250, 255},
                                                            {250, 250, 0, 255},
                                                            {0, 250, 250, 255},
                                                            {250, 0, 250, 255},
                                                            {250, 250, 250, 255}}};
  Image img;
  img.width = 64;
  img.height = 64;
  img.mip_level_count = 7;
  img.sampler.mipmap_filter = FilterMode::Nearest;
  img.sampler.min_filter = FilterMode::Nearest;
  img.sampler.mag_filter = FilterMode::Nearest;
  for (std::uint32_t l = 0; l < 7; ++l) {
    std::size_t n = img.level_size_bytes(l) / 4;
    for (std::size_t i = 0; i < n; ++i) img.data.insert(img.data.end(), colours[l].begin(), colours[l].end());
  }
  return img;
}

TEST(RenderGl, ImagesSampleTheirExplicitMipLevelsWithinTheirLodRange) {
  App app;
  app.add_plugins(small_window());
  Entity cam = spawn_camera(app, {0, 0, 10}, {0, 0, 0});
  Handle<Image> chain = assets<Image>(app).add(mip_chain());
  Image clamped_img = mip_chain();
  clamped_img.sampler.lod_min_clamp = 3.0f;
  Handle<Image> clamped = assets<Image>(app).add(clamped_img);
  auto textured = [&](Handle<Image> img) {
    StandardMaterial m = unlit(Color::WHITE());
    m.base_color_texture = img;
    return add_material(app, m);
  };
  Handle<Mesh> quad = add_mesh(app, box_mesh(1, 1, 0.01f));
  // About 4 pixels per texel in the picture → magnified: level 0.
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{textured(chain)}, Transform{{-1.2f, 0, 7}, {}, {0.8f, 0.8f, 1}});
  // 64 texels over ~16 pixels → level 2.
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{textured(chain)}, Transform{{0, 0, 0}, {}, {0.74f, 0.74f, 1}});
  // The same as the first, but never finer than level 3.
  app.world().spawn(Mesh3d{quad}, MeshMaterial3d{textured(clamped)}, Transform{{1.2f, 0, 7}, {}, {0.8f, 0.8f, 1}});
  app.update();
  Image img = capture(app);
  save(img, "mip_levels");
  auto at = [&](Vec3 p) {
    Vec2 s = project(app, cam, p);
    return px(img, s.x, s.y);
  };
  EXPECT_EQ(at({-1.2f, 0, 7}), (std::array<int, 3>{250, 0, 0}));
  EXPECT_EQ(at({0, 0, 0}), (std::array<int, 3>{0, 0, 250}));
  EXPECT_EQ(at({1.2f, 0, 7}), (std::array<int, 3>{250, 250, 0}));
  // An image whose data does not fill its size draws white (and logs once).
  Image broken = mip_chain();
  broken.data.resize(100);
  *assets<Image>(app).get_mut(chain) = broken;
  img = capture(app);
  EXPECT_EQ(at({-1.2f, 0, 7}), (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
}  // namespace tw::engine
