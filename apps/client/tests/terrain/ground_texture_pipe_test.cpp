// The ground textures load in the background, with a named pipe in place of
// one of them (POSIX only: Windows has no named pipes in the file system).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "terrain_fixtures.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/render/screenshot.hpp"
#include "tw/testing/temp_dir.hpp"

namespace tw::client {
namespace {

// The ground textures are background loads of the asset server: the start-up
// system never reads or decodes a file itself, so a file that would block or
// flood it (a pipe, an endless device) cannot hold up the first frame.
TEST(WorldScenery, GroundTexturesAreBackgroundLoadsOfTheAssetServer) {
  tw::testing::TempDir root;
  const engine::Image tile = engine::Image::new_fill(4, 4, engine::ImageFormat::Rgba8UnormSrgb, {90, 140, 60, 255});
  const auto written = engine::write_png_file(root / GROUND_TEXTURES[0], tile);
  ASSERT_TRUE(written.has_value()) << written.error();
  ASSERT_EQ(::mkfifo((root / "fernhold/terrain/forest_floor.png").c_str(), 0600), 0);
  engine::App app;
  app.add_plugins(engine::AssetPlugin{root.path()});
  app.insert_resource(WorldHandle{std::make_shared<const tw::world::World>(testing::world_of({}))});
  app.insert_resource(ModelCache{});
  app.add_systems(engine::Startup, engine::sys<build_world_scenery>);
  app.update();
  const auto& textures = *app.world().get_resource<TerrainTextures>();
  ASSERT_EQ(textures.images.size(), TERRAIN_MATERIAL_COUNT);
  const auto& server = *app.world().get_resource<engine::AssetServer>();
  for (const auto& handle : textures.images) EXPECT_NE(server.load_state(handle), engine::LoadState::NotLoaded);
  for (int i = 0; i < 2000 && server.pending() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.update();
  }
  EXPECT_EQ(server.load_state(textures.images[0]), engine::LoadState::Loaded);
  const engine::Image* grass = app.world().get_resource<engine::Assets<engine::Image>>()->get(textures.images[0]);
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->pixel_rgba8(1, 1), (std::array<std::uint8_t, 4>{90, 140, 60, 255}));
  EXPECT_FALSE(grass->generate_mips) << "the terrain builds its own mip chain";
  EXPECT_EQ(server.load_state(textures.images[1]), engine::LoadState::Failed);
  EXPECT_NE(server.load_error(textures.images[1].id)->find("is a pipe"), std::string::npos);
}

}  // namespace
}  // namespace tw::client
