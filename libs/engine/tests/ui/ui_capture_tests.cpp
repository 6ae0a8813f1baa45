// The interface through the engine's own frame: a 3D camera that renders
// into an image carries the interface marker, so the interface is drawn
// into that image and a capture of it shows both.

#include <gtest/gtest.h>

#include "../render_test_support.hpp"
#include "tw/engine/testing/test_fonts.hpp"
#include "tw/engine/ui/ui.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tw::engine {
namespace {

using namespace test;

TEST(UiCapture, TheInterfaceAppearsInARenderToImageCapture) {
  App app;
  app.add_plugins(small_window(), ui::UiPlugin{}, ui::UiRenderPlugin{});
  testing::register_test_fonts(*app.world().get_resource_unmarked<ui::FontSet>());
  Handle<Image> target = assets<Image>(app).add(Image::new_render_target(W, H));
  Entity camera = spawn_camera(app, {0, 0, 5}, {0, 0, 0}, ImageTarget{target, 1.0f});
  app.world().insert(camera, ui::IsDefaultUiCamera{});
  app.world().spawn(Mesh3d{add_mesh(app, box_mesh(2, 2, 0.1f))},
                    MeshMaterial3d{add_material(app, unlit(Color::srgb(0.2f, 0.4f, 0.9f)))}, Transform{});

  ui::Node bar;
  bar.position_type = ui::PositionType::Absolute;
  bar.left = ui::px(0);
  bar.right = ui::px(0);
  bar.bottom = ui::px(0);
  bar.height = ui::px(30);
  bar.padding = ui::UiRect::all(ui::px(6));
  bar.align_items = ui::AlignItems::Center;
  Entity panel = app.world().spawn(bar, ui::BackgroundColor{Color::srgb(0.9f, 0.6f, 0.1f)});
  Entity label =
      app.world().spawn(ui::Node{}, ui::Text::plain("Captured with the interface", 14.0f, Color::srgb(0, 0, 0)));
  app.world().set_parent(label, panel);

  app.update();  // layout runs after the first picture; the second has the interface
  Image shot = capture(app, ImageTarget{target, 1.0f});
  auto written = write_png_file(std::filesystem::path(TW_TEST_OUTPUT_DIR) / "ui" / "capture.png", shot);
  ASSERT_TRUE(written.has_value()) << written.error();
  ASSERT_EQ(shot.width, W);
  EXPECT_EQ(px(shot, 5, H - 3), (std::array<int, 3>{230, 153, 26}));  // the bar
  std::array<int, 3> centre = px(shot, W / 2.0f, H / 2.0f);           // the 3D quad
  EXPECT_GT(centre[2], 150);
  EXPECT_LT(centre[0], 120);
  // The bar spans the image's width: laid out on the camera's image.
  EXPECT_EQ(app.world().get<ui::ComputedNode>(panel)->size.x, static_cast<float>(W));
}

}  // namespace
}  // namespace tw::engine
