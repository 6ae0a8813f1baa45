// The login, hero list and hero creation screens drawn off-screen at
// 1600 × 900 through the real window framework with the generated skin and
// images. The pictures are saved under test-output/windows/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit_fixture.hpp"
#include "offscreen_gl.hpp"
#include "tw/client/screens/windows_system.hpp"
#include "tw/client/ui/windows/window_frame.hpp"
#include "tw/engine/ui/ui_gl.hpp"

namespace tw::client::ui {
namespace {

// Draws three screens into an off-screen GL target and checks them by counting gold pixels in a
// rectangle. The suite opens one target for all pictures. For each picture shoot() makes a new
// world, loads the generated images, lets the caller set the state, runs windows_system, draws,
// reads the pixels back and saves them. The test then looks where the window's root must lie at
// this size, so a change of W or H moves every rectangle.
constexpr int W = 1600;
constexpr int H = 900;

class WindowScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl.open(W, H); }
  static void TearDownTestSuite() { gl.close(); }

  // Builds the screen the state asks for, draws it over a dusky background
  // and saves the picture; returns its pixels (top row first).
  std::vector<std::uint8_t> shoot(const std::string& name, const std::function<void(GameState&, LoginForm&)>& set) {
    // Declared outside the block so that the pixels outlive the world, which is gone before the
    // picture is saved.
    std::vector<std::uint8_t> pixels;
    {
      test::KitWorld kit;
      // The same size as the GL target at scale 1, so layout units and picture pixels agree.
      kit.world().insert_resource(engine::ui::UiTarget{W, H, 1.0f});
      ImageStore& store = *kit.world().get_resource_unmarked<ImageStore>();
      const std::filesystem::path assets(TW_GENERATED_ASSETS_DIR);
      engine::AssetServer server(assets);
      UiImages images = register_ui_images(assets, store, server);
      SkinTextures skin = load_skin_textures(assets, store, server);
      {
        engine::CommandQueue queue;
        engine::Commands commands(&kit.world(), &queue);
        // The root and the scrim take their images from skin and images, so this has to happen
        // before both are moved into the world below.
        spawn_window_root(commands, skin.panel_bg);
        spawn_scrim(commands, images);
        queue.apply(kit.world());
      }
      kit.world().insert_resource(std::move(images));
      kit.world().insert_resource(std::move(skin));
      kit.world().insert_resource(ShopPlan{});
      LoginForm form;
      set(kit.gs(), form);
      // Made equal to the phase the caller chose, so the form does not look as if the phase had
      // just changed.
      form.last_phase = static_cast<std::uint8_t>(kit.gs().phase);
      kit.world().insert_resource(std::move(form));
      kit.app.add_systems(engine::Update, engine::sys<windows_system>);
      kit.gs().dirty = true;
      kit.frame();
      kit.frame();
      gl.begin(0.30f, 0.36f, 0.42f);
      engine::ui::draw_ui_now(kit.world(), W, H);
      pixels = gl.read();
    }
    test::save_picture(pixels, W, H, "windows", name);
    return pixels;
  }
  static int gold_pixels(const std::vector<std::uint8_t>& p, int x0, int y0, int x1, int y1) {
    return test::gold_pixels(p, W, x0, y0, x1, y1);
  }

  static inline test::OffscreenGl gl;
};

protocol::CharSummary hero(std::string name, catalog::Race r, catalog::Class c, std::uint8_t level) {
  return protocol::CharSummary{std::move(name), r, c, level, "Hearthwick"};
}

TEST_F(WindowScreens, LoginHeroListAndCreation) {
  // Stops before anything is drawn, since without the generated files the pixel counts would fail
  // with no useful reason.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(TW_GENERATED_ASSETS_DIR) / "ui/skin/panel_bg.png"))
      << "the asset generator's output is missing";
  const auto login = shoot("login", [](GameState& gs, LoginForm& f) {
    f.texts = {"127.0.0.1:4000", "ann", "hunter2", ""};
    f.focused_field = FIELD_PASSWORD;
    gs.notice = "cannot connect to 127.0.0.1:4000: Connection refused";
  });
  // The title sits in the upper middle: gold letters there.
  EXPECT_GT(gold_pixels(login, 580, 150, 1020, 240), 100);

  const auto list = shoot("hero_list", [](GameState& gs, LoginForm& f) {
    gs.phase = GamePhase::Characters;
    gs.characters = {hero("Alda", catalog::Race::Human, catalog::Class::Knight, 12),
                     hero("Grusk", catalog::Race::Orc, catalog::Class::Warrior, 7),
                     hero("Wren", catalog::Race::Human, catalog::Class::Wizard, 3)};
    f.selected_hero = 1;
  });
  // The list is 560 px wide and centred, so it spans x 520 to 1080, and its top at 8% of 900 is y
  // 72.
  EXPECT_GT(gold_pixels(list, 520, 70, 1080, 400), 200);

  const auto creation = shoot("hero_creation", [](GameState& gs, LoginForm& f) {
    gs.phase = GamePhase::Characters;
    gs.clock = 2.0;
    f.creating = true;
    f.race = catalog::Race::Orc;
    f.class_ = catalog::Class::Cleric;
    f.texts[FIELD_HERO_NAME] = "Grusk";
    f.refusal = "That name is taken.";
    f.refused = true;
  });
  // The same sum for creation: 1160 px centred in 1600 gives x 220 to 1380, with the top at 3%, y
  // 27.
  EXPECT_GT(gold_pixels(creation, 220, 30, 1380, 700), 500);
}

}  // namespace
}  // namespace tw::client::ui
