/*
 * Checks that a world becomes a PNG file on disk, along with the summary line, exit code and
 * reason reported for it. Files go under a temporary folder held by the fixture. Good output is
 * compared with a direct rasterise-and-encode run or with a size worked out by hand, while
 * failures must give code 2 and leave no file. Tests of write_map_png capture the standard streams
 * around the call, as the summary goes to stdout and the reason to stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/test_support.hpp"
#include "map_fixtures.hpp"
#include "tw/client/maps/map_png.hpp"
#include "tw/engine/image/png_write.hpp"

namespace tw::client::maps {
namespace {

namespace fs = std::filesystem;

class MapPngFile : public ::testing::Test {
 protected:
  static std::vector<std::uint8_t> read_all(const fs::path& p) {
    std::vector<std::uint8_t> out(fs::file_size(p));
    std::ifstream in(p, std::ios::binary);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return out;
  }

  // Must stay declared before dir_, whose initialiser calls tmp_.path(); members are built in
  // declaration order.
  test::TempDir tmp_;
  const fs::path dir_ = tmp_.path();
};

TEST(MapDigest, OverSizesAndPixels) {
  // Width and height as 8 bytes little-endian each, then the RGBA bytes.
  EXPECT_EQ(map_digest(RgbaImage::filled(1, 1, Rgba{58, 48, 38, 255})), 0xdfacc19fdb1f0164ULL);
  // Even without pixels the two sizes are hashed, so the digest still covers 16 bytes.
  EXPECT_EQ(map_digest(RgbaImage{}), 0x88201fb960ff6465ULL);
}

TEST_F(MapPngFile, BuiltinWorldFileAndSummary) {
  const tw::world::World w = tw::world::builtin_world();
  const std::string path = (dir_ / "map.png").string();
  auto summary = encode_map_png(w, path);
  ASSERT_TRUE(summary.has_value()) << summary.error();

  const MapRaster raster = rasterize_world_map(w, {});
  EXPECT_EQ(read_all(path), tw::engine::encode_png_rgba8(raster.width, raster.height, raster.pixels).value());
  // Sixteen hex digits and the terminating null.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(map_digest(raster)));
  // 1536x512 is six regions by two at 256 pixels each, holes included.
  EXPECT_EQ(*summary, path + ": 1536x512 px, 4 m/px, base digest " + digest + ", world hash 0000000051570001");

  // The same world gives the same file and the same line on every run.
  const std::string again = (dir_ / "again.png").string();
  auto second = encode_map_png(w, again);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(read_all(again), read_all(path));
  // The paths differ, so each is cut off its own line before the rest is compared.
  EXPECT_EQ(second->substr(again.size()), summary->substr(path.size()));
}

TEST_F(MapPngFile, OneRegionFileSize) {
  const std::string path = (dir_ / "one.png").string();
  ASSERT_TRUE(encode_map_png(testing::world_of({testing::flat_region(3, -2)}), path).has_value());
  // Signature, IHDR, IDAT of 2 + 262400 + 5 * 5 + 4 bytes, IEND.
  EXPECT_EQ(fs::file_size(path), 8u + 25u + (12u + 262431u) + 12u);
}

TEST_F(MapPngFile, ExistingFileIsReplaced) {
  const fs::path path = dir_ / "old.png";
  // Longer than the new image, so a tail left over from the old file would show in the size.
  std::ofstream(path, std::ios::binary) << std::string(1000000, 'x');
  ASSERT_TRUE(encode_map_png(testing::world_of({testing::flat_region(0, 0)}), path.string()).has_value());
  EXPECT_EQ(fs::file_size(path), 262488u);
}

TEST_F(MapPngFile, UnwritablePathGivesCodeTwo) {
  // The folder "missing" is not created, so opening the file fails.
  const std::string path = (dir_ / "missing" / "map.png").string();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const MapPngExit run = write_map_png(tw::world::builtin_world(), path);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.reason, "cannot write " + path + ": No such file or directory");
  EXPECT_EQ(err, run.reason + "\n");
  EXPECT_EQ(out, "");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(MapPngFile, WorldWithoutRegionsWritesNothing) {
  const std::string path = (dir_ / "empty.png").string();
  ::testing::internal::CaptureStderr();
  const MapPngExit run = write_map_png(testing::world_of({}), path);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.reason, "cannot write " + path + ": the world has no regions, so there is no map to draw");
  EXPECT_EQ(err, run.reason + "\n");
  EXPECT_FALSE(fs::exists(path));
}

// Drawing would need 30001 * 256 = 7680256 pixels a side, over 200 terabytes of RGBA, so the
// refusal has to come before the raster is allocated.
TEST_F(MapPngFile, RegionsFarApartAreRefusedBeforeDrawing) {
  const std::string path = (dir_ / "far.png").string();
  ::testing::internal::CaptureStderr();
  const MapPngExit run =
      write_map_png(testing::world_of({testing::flat_region(0, 0), testing::flat_region(30000, 30000)}), path);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.reason.find("regions lie too far apart"), std::string::npos) << run.reason;
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(MapPngFile, SuccessPrintsTheSummary) {
  const std::string path = (dir_ / "ok.png").string();
  ::testing::internal::CaptureStdout();
  const MapPngExit run = write_map_png(testing::world_of({testing::flat_region(0, 0)}, 0xABCDEFu), path);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.reason, "--map-png written");
  // rfind with position 0 matches only at the start, so this tests the prefix; the digest after it
  // is left open.
  EXPECT_EQ(out.rfind(path + ": 256x256 px, 4 m/px, base digest ", 0), 0u) << out;
  EXPECT_NE(out.find(", world hash 0000000000abcdef\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace tw::client::maps
