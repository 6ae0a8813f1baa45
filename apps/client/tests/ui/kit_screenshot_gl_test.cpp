// The sample window drawn off-screen at 1600 × 900 (SDL offscreen driver,
// GL 3.3 core): once with the generated skin images and icons, once with
// none (labels only). The pictures are saved under test-output/ui_kit/.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit_fixture.hpp"
#include "offscreen_gl.hpp"
#include "sample_window.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/ui/ui_gl.hpp"

namespace tw::client::ui {
namespace {

constexpr int W = 1600;
constexpr int H = 900;

class KitScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl.open(W, H); }
  static void TearDownTestSuite() { gl.close(); }

  // Builds the sample window in a fresh world, lays it out, draws it over a
  // dusky background and saves the picture; returns its pixels (top row first).
  std::vector<std::uint8_t> shoot(const std::string& name, bool with_images) {
    std::vector<std::uint8_t> pixels;
    {
      test::KitWorld kit;
      kit.world().insert_resource(engine::ui::UiTarget{W, H, 1.0f});
      ImageStore& store = *kit.world().get_resource_unmarked<ImageStore>();
      const std::filesystem::path assets =
          with_images ? std::filesystem::path(TW_GENERATED_ASSETS_DIR) : std::filesystem::path("/nonexistent-assets");
      engine::AssetServer server(assets);
      const UiImages images = with_images ? register_ui_images(assets, store, server) : UiImages{};
      const SkinTextures skin = load_skin_textures(assets, store, server);
      kit.gs().phase = GamePhase::World;
      kit.gs().open_window = open_window::Npc{EntityId{9}, protocol::NpcRole::Grocer, {}};
      kit.gs().own_stats.crowns = 1234567;
      const engine::Entity root = test::spawn_sample_root(kit.world(), 560.0f, 720.0f);
      test::build_sample(kit.world(), root, kit.gs(), skin, images, kit.world().resource<WindowPlaces>(), 24);
      kit.frame();
      kit.frame();
      gl.begin(0.23f, 0.27f, 0.24f);
      engine::ui::draw_ui_now(kit.world(), W, H);
      pixels = gl.read();
    }  // the world's GL objects go while the context lives
    test::save_picture(pixels, W, H, "ui_kit", name);
    return pixels;
  }
  static std::array<int, 4> at(const std::vector<std::uint8_t>& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
  }
  static int gold_pixels(const std::vector<std::uint8_t>& p, int x0, int y0, int x1, int y1) {
    return test::gold_pixels(p, W, x0, y0, x1, y1);
  }

  static inline test::OffscreenGl gl;
};

TEST_F(KitScreenshot, SampleWindowWithSkinAndWithLabelsOnly) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(TW_GENERATED_ASSETS_DIR) / "ui/skin/button.png"))
      << "the asset generator's output is missing";
  const std::vector<std::uint8_t> skinned = shoot("window_skinned_1600x900", true);
  const std::vector<std::uint8_t> labels = shoot("window_labels_only_1600x900", false);
  // The window stands at the right (10 px from the edge, 70 px down), 560 px wide.
  const int x0 = W - 10 - 560;
  const int x1 = W - 10;
  // Outside the window the background is untouched in both.
  EXPECT_EQ(at(skinned, 100, 450), at(labels, 100, 450));
  // Both show the gold title in the title bar.
  EXPECT_GT(gold_pixels(skinned, x0, 80, x1, 115), 50);
  EXPECT_GT(gold_pixels(labels, x0, 80, x1, 115), 50);
  // The skin draws the title bar, buttons and icon slots: the two pictures
  // differ over much of the window body.
  int differing = 0;
  for (int y = 80; y < 790; y += 3) {
    for (int x = x0; x < x1; x += 3) {
      const auto a = at(skinned, x, y);
      const auto b = at(labels, x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++differing;
    }
  }
  EXPECT_GT(differing, 2000);
}

}  // namespace
}  // namespace tw::client::ui
