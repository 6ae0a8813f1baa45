/*
 * Checks the map pictures made in memory: the pixels of five icons, the veil noise and its tile,
 * and the choice between a drawn image and a registered key. The icon tests give lists of named
 * pixels to one helper, which checks the size first and then exact colours. The noise tests cover
 * single lattice values, whole layers, final alphas and the finished tile, so a wrong lattice
 * value can explain failures further up. The image tests pass a lambda that says which keys exist,
 * so they need no image files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tw/client/maps/map_icons.hpp"
#include "tw/client/maps/map_images.hpp"

namespace tw::client::maps {
namespace {

constexpr Rgba CLEAR{0, 0, 0, 0};

struct IconPixel {
  const char* what;
  std::uint32_t x;
  std::uint32_t y;
  Rgba colour;
};

// The size is asserted first because the pixel coordinates only make sense for that side. A failed
// ASSERT returns from this helper alone, so the calling test still goes on to its next icon.
void expect_icon(const RgbaImage& img, std::uint32_t side, const std::vector<IconPixel>& cases) {
  ASSERT_EQ(img.width, side);
  ASSERT_EQ(img.height, side);
  for (const IconPixel& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(img.at(c.x, c.y), c.colour);
  }
}

TEST(MapIcons, DrawnShapes) {
  // The axis runs between columns 15 and 16 of the 32, so mirrored columns add up to 31, as the
  // wings at 7 and 24 do.
  const Rgba arrow{240, 196, 64, 255};
  expect_icon(draw_arrow_image(), 32,
              {
                  {"tip", 16, 4, arrow},
                  {"tip is one pixel wide each side of the axis", 15, 4, arrow},
                  {"body", 16, 10, arrow},
                  {"notch is not filled", 15, 25, CLEAR},
                  {"left wing", 7, 26, arrow},
                  {"right wing", 24, 26, arrow},
                  {"rim above the tip", 16, 3, ICON_RIM},
                  {"rim under the notch", 16, 21, ICON_RIM},
                  {"corner", 0, 0, CLEAR},
              });
  // The ring is probed on a diagonal, away from the needle pixels on the axes: (47, 47) is about
  // 21 pixels from the centre at 32 and drawn, (42, 42) about 14 and clear.
  const Rgba red{196, 58, 40, 255}, cream{232, 216, 178, 255};
  expect_icon(draw_compass_image(), 64,
              {
                  {"north needle", 32, 10, red},
                  {"south needle", 32, 54, cream},
                  {"east needle", 56, 32, cream},
                  {"west needle", 8, 32, cream},
                  {"ring", 47, 47, cream},
                  {"inside the ring", 42, 42, CLEAR},
                  {"corner", 0, 0, CLEAR},
              });
  const Rgba pack{214, 64, 52, 255};
  expect_icon(draw_fallen_pack_image(), 24,
              {
                  {"centre", 12, 12, pack},
                  {"arm", 5, 5, pack},
                  {"other arm", 18, 5, pack},
                  {"beyond the arms", 2, 2, CLEAR},
                  {"between the arms", 12, 4, CLEAR},
              });
  // Columns 12, 10 and 9 of row 20 step from stem to rim to clear, which fixes where the rim ends.
  expect_icon(draw_pin_image(), 24,
              {
                  {"head", 12, 8, Rgba{236, 186, 64, 255}},
                  {"stem", 12, 20, Rgba{60, 44, 30, 255}},
                  {"below the stem", 12, 23, ICON_RIM},
                  {"rim beside the stem", 10, 20, ICON_RIM},
                  {"clear beyond the rim", 9, 20, CLEAR},
              });
  const Rgba disc{226, 236, 242, 255};
  expect_icon(draw_party_image(), 16,
              {
                  {"centre", 8, 8, disc},
                  {"edge", 3, 8, disc},
                  {"rim", 2, 8, ICON_RIM},
                  {"corner", 0, 0, CLEAR},
              });
}

TEST(MapIcons, RimSurroundsEveryShape) {
  for (const RgbaImage& img :
       {draw_arrow_image(), draw_compass_image(), draw_fallen_pack_image(), draw_pin_image(), draw_party_image()}) {
    for (std::uint32_t y = 0; y < img.height; ++y) {
      for (std::uint32_t x = 0; x < img.width; ++x) {
        const Rgba c = img.at(x, y);
        // Only fully opaque pixels are tested, so a partly transparent rim may itself border the
        // outside.
        if (c.a != 255) continue;
        // A filled pixel never touches the transparent outside directly.
        const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
          // Signed arithmetic lets column 0 minus 1 become -1, which the next line skips; unsigned
          // it would wrap to a huge column.
          const long nx = static_cast<long>(x) + dx[k], ny = static_cast<long>(y) + dy[k];
          if (nx < 0 || ny < 0 || nx >= static_cast<long>(img.width) || ny >= static_cast<long>(img.height)) continue;
          ASSERT_NE(img.at(static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)).a, 0)
              << img.width << " px icon at " << x << "," << y;
        }
      }
    }
  }
}

TEST(VeilNoise, SeamlessTile) {
  // The noise repeats every 128 pixels, so the tile's last column flows into
  // its first exactly as into the pixel that follows it.
  int largest_step_inside = 0;
  // The step over the seam, from column 127 back to column 0, kept apart from the steps between
  // neighbours within the tile.
  int largest_step_across = 0;
  for (std::uint32_t y = 0; y < 128; ++y) {
    for (std::uint32_t x = 0; x < 128; ++x) {
      ASSERT_EQ(veil_alpha(x + 128, y), veil_alpha(x, y));
      ASSERT_EQ(veil_alpha(x, y + 128), veil_alpha(x, y));
      if (x + 1 < 128)
        largest_step_inside = std::max(largest_step_inside, std::abs(veil_alpha(x + 1, y) - veil_alpha(x, y)));
    }
    largest_step_across = std::max(largest_step_across, std::abs(veil_alpha(0, y) - veil_alpha(127, y)));
  }
  // The seam may be no rougher than the roughest step inside, or a line would show wherever two
  // tiles meet.
  EXPECT_LE(largest_step_across, largest_step_inside);
  EXPECT_LE(largest_step_inside, 12);

  const RgbaImage veil = draw_veil_image();
  ASSERT_EQ(veil.width, 128u);
  // Strides of 17 and 13 sample 8 rows by 10 columns, 80 pixels spread over the tile.
  for (std::uint32_t y = 0; y < 128; y += 17) {
    for (std::uint32_t x = 0; x < 128; x += 13) {
      const Rgba c = veil.at(x, y);
      EXPECT_EQ(c, (Rgba{184, 198, 218, veil_alpha(x, y)}));
      EXPECT_GE(c.a, 60);  // both layers are at least 0
      EXPECT_LE(c.a, 230);
    }
  }
}

TEST(VeilNoise, LatticeValues) {
  // h = 0 * a + 0 * b + seed, mixed: the value is (h mod 1000) / 1000.
  std::uint32_t h = 1571650719u;
  // These steps repeat the mixing by hand. The multiplication has to wrap at 32 bits, so h must
  // stay a std::uint32_t.
  h ^= h >> 15;
  h *= 739982445u;
  h ^= h >> 12;
  EXPECT_FLOAT_EQ(lattice_value(0, 0, 1571650719u), static_cast<float>(h % 1000u) / 1000.0f);
  // At a lattice point the layer is the lattice value itself.
  EXPECT_FLOAT_EQ(veil_noise_layer(32, 64, 32, 4, 7u), lattice_value(1, 2, 7u));
  // With cells of 32 pixels and a period of 4, x = 128 is lattice column 4, which wraps to column
  // 0.
  EXPECT_FLOAT_EQ(veil_noise_layer(128, 0, 32, 4, 7u), lattice_value(0, 0, 7u));
}

TEST(VeilNoise, AlphaKeepsTheIntegerPart) {
  // Values from a separate calculation of the two layers; each has a fraction
  // above 0.8, so rounding instead of truncating would show.
  struct Row {
    std::uint32_t x, y;
    std::uint8_t alpha;  // of 116.896, 145.805, 205.861, 185.944
  };
  // Rounding would give 117, 146, 206 and 186 instead.
  const Row rows[] = {{33, 0, 116}, {66, 0, 145}, {121, 0, 205}, {9, 1, 185}};
  for (const Row& r : rows) EXPECT_EQ(veil_alpha(r.x, r.y), r.alpha) << r.x << "," << r.y;
  // At the origin both layers sit on lattice points: 0.930 and 0.918.
  EXPECT_FLOAT_EQ(veil_noise_layer(0, 0, 32, 4, VEIL_COARSE_SEED), 0.93f);
  // 16-pixel cells with a period of 8 span 128 pixels, just as 32-pixel cells with a period of 4
  // do, so both layers repeat together.
  EXPECT_FLOAT_EQ(veil_noise_layer(0, 0, 16, 8, VEIL_FINE_SEED), 0.918f);
}

TEST(MapImages, DrawnWhenNoFileIsRegistered) {
  const MapImages m = choose_map_images([](std::string_view) { return false; });
  EXPECT_EQ(m.veil_tile, 128.0f);
  EXPECT_EQ(m.arrow_size, 28.0f);
  EXPECT_EQ(m.fallen_pack_size, 24.0f);
  EXPECT_EQ(m.party_size, 16.0f);
  EXPECT_FALSE(m.compass_from_file);
  EXPECT_FALSE(m.frame.has_value());
  EXPECT_FALSE(m.raster_cache.has_value());
  for (const MapImageSource* s :
       {&m.veil, &m.veil2, &m.arrow, &m.compass, &m.fallen_pack, &m.pin, &m.party, &m.raster}) {
    // Asserted rather than expected, because std::get<1> below throws if another alternative is
    // held.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const RgbaImage>>(*s));
  }
  // One drawn veil serves both layers.
  EXPECT_EQ(std::get<1>(m.veil), std::get<1>(m.veil2));
  const RgbaImage& raster = *std::get<1>(m.raster);
  EXPECT_EQ(raster.width, 1u);
  // The same colour that the raster tests expect in holes between regions.
  EXPECT_EQ(raster.at(0, 0), (Rgba{58, 48, 38, 255}));
  EXPECT_EQ(std::get<1>(m.arrow)->width, 32u);
  EXPECT_EQ(std::get<1>(m.compass)->width, 64u);
}

TEST(MapImages, RegisteredFilesWin) {
  struct Case {
    std::set<std::string> keys;
    float veil_tile, arrow, pack, party;
    bool compass, frame, veil_from_file;
  };
  // Each row registers a few keys and lists what must follow; sizes whose key is absent keep their
  // drawn values, so map_me changes the arrow from 28 to 32 and nothing else.
  const Case cases[] = {
      {{"map_veil"}, 128, 28, 24, 16, false, false, false},  // one veil file is not enough
      {{"map_veil", "map_veil2"}, 256, 28, 24, 16, false, false, true},
      {{"map_me"}, 128, 32, 24, 16, false, false, false},
      {{"map_compass", "poi_fallen_pack", "map_party", "map_frame"}, 128, 28, 32, 20, true, true, false},
  };
  for (const Case& c : cases) {
    // The set holds std::string and has no lookup by string_view, hence the conversion.
    const MapImages m = choose_map_images([&](std::string_view k) { return c.keys.count(std::string(k)) != 0; });
    EXPECT_EQ(m.veil_tile, c.veil_tile);
    EXPECT_EQ(m.arrow_size, c.arrow);
    EXPECT_EQ(m.fallen_pack_size, c.pack);
    EXPECT_EQ(m.party_size, c.party);
    EXPECT_EQ(m.compass_from_file, c.compass);
    EXPECT_EQ(m.frame.has_value(), c.frame);
    EXPECT_EQ(std::holds_alternative<RegisteredImage>(m.veil), c.veil_from_file);
    EXPECT_EQ(std::holds_alternative<RegisteredImage>(m.arrow), c.keys.count("map_me") != 0);
    if (c.keys.count("map_me")) {
      EXPECT_EQ(std::get<RegisteredImage>(m.arrow).key, "map_me");
    }
  }
}

TEST(MapImages, KeysAreAskedInOrder) {
  std::vector<std::string> asked;
  choose_map_images([&](std::string_view k) {
    asked.emplace_back(k);
    return false;
  });
  // map_veil2 is asked for even though map_veil was refused; stopping at the first refusal would
  // shorten this list.
  EXPECT_EQ(asked, (std::vector<std::string>{"map_veil", "map_veil2", "map_me", "map_compass", "poi_fallen_pack",
                                             "map_pin", "map_party", "map_frame"}));
}

}  // namespace
}  // namespace tw::client::maps
