// Decodes the map file with libpng, an independent reader, when the test
// program is linked with it (TW_HAVE_LIBPNG).
#include <gtest/gtest.h>

#include <vector>

#include "map_fixtures.hpp"
#include "tw/client/maps/map_raster.hpp"
#include "tw/engine/image/png_write.hpp"

#ifdef TW_HAVE_LIBPNG
#include <png.h>
#endif

namespace tw::client::maps {
namespace {

#ifdef TW_HAVE_LIBPNG
RgbaImage decode_with_libpng(const std::vector<std::uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    ADD_FAILURE() << "libpng: " << image.message;
    return {};
  }
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, PNG_FORMAT_FLAG_ALPHA);
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << image.message;
  }
  // Any CRC or Adler mismatch would have been reported as an error or warning.
  EXPECT_EQ(image.warning_or_error, 0) << image.message;
  png_image_free(&image);
  return out;
}

TEST(PngDecode, LibpngReadsExactlyTheRaster) {
  tw::world::World w = tw::world::builtin_world();
  w.regions[1].ground[tw::world::grid_index(3, 3)] = tw::world::Ground::Water;
  const MapRaster raster = rasterize_world_map(w, {});
  const RgbaImage decoded =
      decode_with_libpng(tw::engine::encode_png_rgba8(raster.width, raster.height, raster.pixels).value());
  EXPECT_EQ(decoded.width, raster.width);
  EXPECT_EQ(decoded.height, raster.height);
  EXPECT_TRUE(decoded.pixels == raster.pixels);
}

TEST(PngDecode, SmallAndOddSizes) {
  // One stored block, a single pixel, and rows that straddle block borders.
  for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1, 1}, {3, 7}, {129, 131}}) {
    RgbaImage img = RgbaImage::filled(w, h, Rgba{});
    for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const RgbaImage decoded = decode_with_libpng(tw::engine::encode_png_rgba8(img.width, img.height, img.pixels).value());
    EXPECT_EQ(decoded, img) << w << "x" << h;
  }
}
#else
TEST(PngDecode, LibpngReadsExactlyTheRaster) { GTEST_SKIP() << "built without libpng"; }
#endif

}  // namespace
}  // namespace tw::client::maps
