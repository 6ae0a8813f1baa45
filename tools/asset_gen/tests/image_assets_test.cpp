/*
 * Reads the generated PNG files back as pixels and checks properties the client depends on: tiles
 * that wrap, icons that can be told apart, skin images big enough to slice. The paths come from
 * the asset tables, the decoding from `read_png`, whose empty image on failure is caught by the
 * size checks. Two of the tests also write contact sheets to the test output folder for a person
 * to look at; nothing checks those.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "asset_tables.hpp"
#include "preview.hpp"
#include "test_paths.hpp"

namespace tw::asset_gen::test {
namespace {

TEST(GroundTextures, SeamlessRgbaTiles) {
  for (const std::string& path : ground_texture_files()) {
    SCOPED_TRACE(path);
    Pixels img = read_png((assets_dir() / path).string());
    ASSERT_EQ(img.w, 256);
    ASSERT_EQ(img.h, 256);
    // Across the wrap (last column to first, last row to first) the texture
    // changes no more than between two neighbouring columns inside it.
    auto col_diff = [&](int a, int b) {
      // Sums the absolute difference of red, green and blue down the two columns and divides by
      // the height; alpha is left out.
      double s = 0;
      for (int y = 0; y < img.h; ++y)
        for (int c = 0; c < 3; ++c) s += std::fabs(img.at(a, y, c) - img.at(b, y, c));
      return s / img.h;
    };
    auto row_diff = [&](int a, int b) {
      double s = 0;
      for (int x = 0; x < img.w; ++x)
        for (int c = 0; c < 3; ++c) s += std::fabs(img.at(x, a, c) - img.at(x, b, c));
      return s / img.w;
    };
    // Averages over the 255 neighbouring pairs inside the tile, the measure that the wrap is held
    // against.
    double inner_c = 0, inner_r = 0;
    for (int i = 0; i < 255; ++i) {
      inner_c += col_diff(i, i + 1) / 255;
      inner_r += row_diff(i, i + 1) / 255;
    }
    // With an inner mean of 6 the wrap may differ by less than 16. The added 4 leaves room on
    // nearly flat textures, where twice the mean would be close to 0.
    EXPECT_LT(col_diff(255, 0), 2.0 * inner_c + 4.0);
    EXPECT_LT(row_diff(255, 0), 2.0 * inner_r + 4.0);
  }
}

TEST(InterfaceImages, IconsAreSquareOpaqueEnoughAndAllDifferent) {
  std::map<std::uint64_t, std::string> seen;
  for (const std::string& key : icon_keys()) {
    SCOPED_TRACE(key);
    Pixels img = read_png((assets_dir() / ("ui/icons/" + key + ".png")).string());
    // Stops here for an unreadable file, before its zero size becomes a divisor below.
    ASSERT_GT(img.w, 0);
    EXPECT_EQ(img.w, img.h);
    double covered = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) covered += img.at(x, y, 3) > 128 ? 1 : 0;
    EXPECT_GT(covered / (img.w * img.h), 0.2) << "an icon must show something";
    // `emplace` keeps the first entry for a digest, so on a clash `it` names the earlier icon.
    auto [it, fresh] = seen.emplace(img.digest(), key);
    EXPECT_TRUE(fresh) << key << " looks exactly like " << it->second;
  }
  write_contact_sheet(icon_keys(), "ui/icons/", ".png", 64, 16, (test_output_dir() / "asset_icons.png").string());
}

TEST(InterfaceImages, NineSliceImagesAreLargerThanTheirBorders) {
  // Slice borders the interface uses with each skin image (widest of them).
  const std::map<std::string, std::pair<int, int>> borders = {
      {"ui/skin/panel_bg.png", {16, 16}},     {"ui/skin/panel_header.png", {12, 8}},
      {"ui/skin/button.png", {8, 8}},         {"ui/skin/slot.png", {6, 6}},
      {"ui/skin/text_plate.png", {8, 8}},     {"ui/create/card_selected.png", {16, 16}},
      {"ui/create/card_focus.png", {16, 16}}, {"ui/create/button_primary.png", {12, 12}},
  };
  for (const auto& [path, b] : borders) {
    SCOPED_TRACE(path);
    Pixels img = read_png((assets_dir() / path).string());
    // Strictly larger leaves at least one pixel between the borders to stretch: borders of 16 need
    // a width of 33 or more.
    EXPECT_GT(img.w, 2 * b.first);
    EXPECT_GT(img.h, 2 * b.second);
  }
  for (const std::string& path : interface_image_files()) {
    SCOPED_TRACE(path);
    Pixels img = read_png((assets_dir() / path).string());
    EXPECT_GT(img.w, 0);
  }
  write_contact_sheet(interface_image_files(), "", "", 96, 10, (test_output_dir() / "asset_interface.png").string());
  write_contact_sheet(ground_texture_files(), "", "", 256, 6, (test_output_dir() / "asset_ground.png").string());
}

}  // namespace
}  // namespace tw::asset_gen::test
