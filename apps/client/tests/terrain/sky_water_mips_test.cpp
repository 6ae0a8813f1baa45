// Sky colours and dome, the water normal map and its scrolling, and the mip
// chains of the ground textures.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain_fixtures.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/render/components.hpp"

namespace tw::client {
namespace {

using engine::Vec3;
// Checks the scenery code at two levels: pure functions are called with hand-worked inputs, while
// the dome follower and the mip generator run as systems inside a small headless App. The system
// tests share one pattern: put assets and entities or resources in place, call update, then read
// the results back from the world or the asset store. A second update after a change shows what
// the system reacts to and what it leaves alone. Sky tests all use the same sun direction and
// below-horizon colour.
const Vec3 SUN{0.8f, 0.7f, 0.45f};
const std::array<float, 3> BELOW{0.2f, 0.3f, 0.4f};

TEST(Sky, ColoursByDirection) {
  const auto up = sky_color_for_direction({0, 1, 0}, SUN, BELOW);
  EXPECT_NEAR(up[0], 0.34f, 5e-4f);
  EXPECT_NEAR(up[1], 0.54f, 5e-4f);
  EXPECT_NEAR(up[2], 0.80f, 5e-4f);
  EXPECT_EQ(sky_color_for_direction({0, -1, 0}, SUN, BELOW), BELOW);
  // At the horizon under the sun: a = 1 and full haze, so at least 45 % toward the glow colour.
  const auto glow = sky_color_for_direction({0.8f, 0.0f, 0.45f}, SUN, BELOW);
  // Blue falls from 0.86 at the horizon toward 0.7 in the glow, so the bounds look reversed: a 45
  // % mix gives the upper limit 0.788, an 80 % mix the lower limit 0.732.
  EXPECT_LE(glow[2], 0.86f + 0.45f * (0.7f - 0.86f) + 1e-6f);
  EXPECT_GE(glow[2], 0.86f + 0.8f * (0.7f - 0.86f));
  // Never more than 80 % of the way, even straight at a sun on the horizon.
  const auto capped = sky_color_for_direction({1, 0, 0}, {1, 0, 0}, BELOW);
  // With the 80 % cap, red is 0.76 + 0.8 × 0.24 = 0.952 and blue is 0.732.
  EXPECT_NEAR(capped[0], 0.76f + 0.8f * (1.0f - 0.76f), 1e-6f);
  EXPECT_NEAR(capped[2], 0.86f + 0.8f * (0.7f - 0.86f), 1e-6f);
  // A zero or broken direction counts as straight up; a zero sun as overhead.
  EXPECT_EQ(sky_color_for_direction({0, 0, 0}, SUN, BELOW), up);
  EXPECT_EQ(sky_color_for_direction({NAN, 1, 0}, SUN, BELOW), up);
  // An overhead sun is at right angles to this horizontal view, so no glow is mixed in and the
  // plain horizon red of 0.76 remains.
  const auto no_sun = sky_color_for_direction({1, 0, 0}, {0, 0, 0}, BELOW);
  EXPECT_NEAR(no_sun[0], 0.76f, 1e-6f);
}

TEST(Sky, DomeMeshFollowsAndSunLooksDown) {
  const engine::Mesh dome = build_dome_mesh(SUN, BELOW);
  EXPECT_EQ(dome.vertex_count(), 2145u);
  ASSERT_EQ(dome.colors.size(), dome.vertex_count());
  for (const auto& c : dome.colors) EXPECT_EQ(c.w, 1.0f);

  engine::App app;
  engine::Assets<engine::Mesh> meshes;
  engine::Assets<engine::StandardMaterial> materials;
  {
    // Commands are only recorded here; the dome entity exists once the queue is applied, so the
    // lookup below must come after this block.
    engine::CommandQueue queue;
    engine::Commands commands(&app.world(), &queue);
    spawn_sky_dome(commands, meshes, materials, SUN, BELOW);
    queue.apply(app.world());
  }
  const auto dome_entity = app.world().storage<SkyDome>()->entities()[0];
  EXPECT_EQ(app.world().get<engine::Transform>(dome_entity)->scale.x, 980.0f);
  EXPECT_TRUE(app.world().has<engine::NotShadowCaster>(dome_entity));
  const auto* material = materials.get(app.world().get<engine::MeshMaterial3d>(dome_entity)->material);
  EXPECT_TRUE(material->unlit);
  // The dome is centred on the camera, which therefore sees it from inside; culling must stay off
  // for those faces to be drawn.
  EXPECT_FALSE(material->cull_mode.has_value());
  EXPECT_FALSE(material->fog_enabled);
  app.add_systems(engine::Update, engine::sys<follow_camera_sky>);
  app.update();  // no camera: nothing moves
  EXPECT_EQ(app.world().get<engine::Transform>(dome_entity)->translation.x, 0.0f);
  const auto cam = app.world().spawn(engine::Camera3d{}, engine::Transform::from_xyz(512.0f, 80.0f, 700.0f));
  app.update();
  // Following may change the translation only: the scale of 980 has to survive the update.
  EXPECT_EQ(app.world().get<engine::Transform>(dome_entity)->translation.z, 700.0f);
  EXPECT_EQ(app.world().get<engine::Transform>(dome_entity)->scale.y, 980.0f);
  (void)cam;

  const engine::Transform sun = sun_transform();
  const Vec3 f = sun.forward();
  // 0.64 and 0.2025 are the squares of 0.8 and 0.45, the sun's x and z, so the vector is about
  // 100.704 long and y comes to roughly -0.99996.
  EXPECT_NEAR(f.y, -100.7f / std::sqrt(0.64f + 100.7f * 100.7f + 0.2025f), 1e-5f);
  EXPECT_LT(f.x, 0.0f);
}

TEST(Water, NormalMapLevelsAndScrolling) {
  const engine::Image map = water_normal_map();
  EXPECT_EQ(map.mip_level_count, 9u);
  EXPECT_EQ(map.format, engine::ImageFormat::Rgba8Unorm);
  std::size_t expected = 0;
  // Levels lie back to back, four bytes per texel: 87381 texels from 256 × 256 down to 1 × 1 make
  // 349524 bytes. The loop ends because 1 / 2 is 0 in integers.
  for (std::uint32_t s = 256; s >= 1; s /= 2) expected += static_cast<std::size_t>(s) * s * 4;
  ASSERT_EQ(map.data.size(), expected);
  EXPECT_EQ(map.sampler.address_mode_u, engine::AddressMode::Repeat);
  EXPECT_EQ(map.sampler.anisotropy_clamp, 8);
  // The edges meet: the first and last columns differ about as much as neighbours do.
  const auto a = *map.pixel_rgba8(0, 10);
  const auto b = *map.pixel_rgba8(255, 10);
  EXPECT_LE(std::abs(int(a[0]) - int(b[0])), 12);
  for (std::size_t i = 3; i < map.data.size(); i += 4) ASSERT_EQ(map.data[i], 255);
  // The single pixel of the last level is nearly flat: its tilt scaled by 0.15.
  const std::size_t last = map.data.size() - 4;
  // A byte of 128 encodes a tilt of about zero, and blue near 255 is a normal pointing straight
  // out.
  EXPECT_NEAR(map.data[last + 0], 128, 2);
  EXPECT_NEAR(map.data[last + 1], 128, 2);
  EXPECT_GE(map.data[last + 2], 254);

  const auto t0 = water_uv_transform(0.0);
  EXPECT_EQ(t0.translation.x, 0.0f);
  EXPECT_EQ(t0.translation.y, 0.0f);
  EXPECT_EQ(t0.x_axis.x, 32.0f);
  // The x offset is time × 0.35 / 32, wrapped to one: a full tile after about 91.4 s, half a tile
  // after half that time.
  EXPECT_NEAR(water_uv_transform(32.0 / 0.35).translation.x, 0.0f, 1e-5f);
  EXPECT_NEAR(water_uv_transform(16.0 / 0.35).translation.x, 0.5f, 1e-5f);
  // 100 × 0.22 / 32 is 0.6875, still short of the first wrap.
  EXPECT_NEAR(water_uv_transform(100.0).translation.y, std::fmod(100.0 * 0.22 / 32.0, 1.0), 1e-6);

  engine::Assets<engine::Image> images;
  const auto material = setup_water(images);
  EXPECT_EQ(images.len(), 1u);
  EXPECT_TRUE(std::holds_alternative<engine::alpha::Blend>(material.alpha_mode));
  EXPECT_EQ(material.base_color.a, 0.82f);
  EXPECT_EQ(build_water_plane().tangents.front().x, 1.0f);
}

engine::Image rgba(std::uint32_t w, std::uint32_t h, std::uint8_t fill = 10) {
  return engine::Image::new_fill(w, h, engine::ImageFormat::Rgba8UnormSrgb, {fill, fill, fill, 255});
}

TEST(GroundMips, ChainsByHalvingWithTruncatingAverages) {
  auto square = rgba(256, 256);
  ASSERT_TRUE(build_mip_chain(square));
  EXPECT_EQ(square.mip_level_count, 9u);
  auto wide = rgba(256, 64);
  ASSERT_TRUE(build_mip_chain(wide));
  EXPECT_EQ(wide.mip_level_count, 9u);
  // The short side reaches 1 at the 4 × 1 level and stays there while the long side keeps halving,
  // hence the final 4 + 2 + 1 texels.
  EXPECT_EQ(wide.data.size(), (256u * 64 + 128 * 32 + 64 * 16 + 32 * 8 + 16 * 4 + 8 * 2 + 4 + 2 + 1) * 4);

  auto odd = rgba(3, 3, 0);
  odd.set_pixel_rgba8(0, 0, {255, 0, 0, 255});
  odd.set_pixel_rgba8(1, 0, {255, 0, 0, 255});
  odd.set_pixel_rgba8(0, 1, {255, 0, 0, 255});
  // The four reds sum to 1019, and 1019 / 4 = 254.75 must truncate to 254; rounding would give
  // 255.
  odd.set_pixel_rgba8(1, 1, {254, 0, 0, 255});
  odd.set_pixel_rgba8(2, 2, {200, 200, 200, 255});  // the last row and column are not used
  ASSERT_TRUE(build_mip_chain(odd));
  EXPECT_EQ(odd.mip_level_count, 2u);
  ASSERT_EQ(odd.data.size(), (9u + 1u) * 4u);
  // Byte 36 follows the nine base texels of four bytes each, so it is the red of the 1 × 1 level.
  EXPECT_EQ(odd.data[36], 254);
  EXPECT_EQ(odd.data[37], 0);

  auto already = rgba(4, 4);
  // An image that already declares several levels is refused, whatever its data holds.
  already.mip_level_count = 3;
  EXPECT_FALSE(build_mip_chain(already));
  auto floats = engine::Image::new_fill(4, 4, engine::ImageFormat::Rgba32Float);
  EXPECT_FALSE(build_mip_chain(floats));
  auto short_data = rgba(4, 4);
  // A 4 × 4 image needs 64 bytes; with only 10 the builder must refuse rather than read past the
  // end.
  short_data.data.resize(10);
  EXPECT_FALSE(build_mip_chain(short_data));
}

TEST(GroundMips, SystemFinishesEachTextureOnceItArrives) {
  engine::App app;
  app.insert_resource(engine::Assets<engine::Image>{});
  auto& images = *app.world().get_resource_unmarked<engine::Assets<engine::Image>>();
  const auto loaded = images.add(rgba(8, 8));
  // A reserved handle has no image behind it yet, which stands for a texture still loading.
  const auto later = images.reserve_handle();
  auto premade = rgba(4, 4);
  premade.mip_level_count = 3;
  const auto with_mips = images.add(premade);
  // Handles and done flags are matched by index.
  app.insert_resource(TerrainTextures{{loaded, later, with_mips}, {false, false, false}});
  app.add_systems(engine::Update, engine::sys<generate_mipmaps>);
  app.update();
  auto* tt = app.world().get_resource<TerrainTextures>();
  // The premade texture counts as done although its chain is not rebuilt; it still receives the
  // tiling sampler.
  EXPECT_EQ(tt->done, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(images.get(loaded)->mip_level_count, 4u);
  EXPECT_EQ(images.get(loaded)->sampler, tiled_sampler());
  EXPECT_EQ(images.get(with_mips)->mip_level_count, 3u);
  EXPECT_EQ(images.get(with_mips)->sampler, tiled_sampler());
  images.insert(later, rgba(2, 2));
  // Taken before the second update, so an unchanged version shows the finished image was not
  // modified again.
  const auto version = images.version(loaded);
  app.update();
  EXPECT_EQ(tt->done, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(images.version(loaded), version);  // processed once only
}

}  // namespace
}  // namespace tw::client
