/*
 * Checks the PNG writer from the inside out: the checksums first, then one chunk, the zlib stream
 * of stored blocks, and the whole file. Expected bytes and sizes are written out or worked out
 * here from the format's layout. The chunk and zlib tests use crc32 and adler32 for their own
 * expectations, so look at a failing checksum test first.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tw/client/maps/png_writer.hpp"
#include "tw/common/fnv.hpp"

namespace tw::client::maps {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Reads most significant byte first, the order of PNG's numbers and of the Adler sum that ends a
// zlib stream. Nothing checks bounds: at + 3 must lie inside the vector.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

TEST(Checksums, KnownVectors) {
  struct Row {
    std::string_view text;
    std::uint32_t crc;
    std::uint32_t adler;
  };
  // Adler runs two sums, a from 1 and b from 0. For "a" (97), a becomes 98 and b becomes 0 + 98,
  // so both halves hold 0x62.
  const Row rows[] = {
      {"", 0x00000000u, 0x00000001u},
      {"a", 0xE8B7BE43u, 0x00620062u},
      {"123456789", 0xCBF43926u, 0x091E01DEu},
      {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u, 0x5BDC0FDAu},
      {"IEND", 0xAE426082u, 0x02D70121u},
  };
  for (const Row& r : rows) {
    const auto b = bytes_of(r.text);
    EXPECT_EQ(crc32(b), r.crc) << r.text;
    EXPECT_EQ(adler32(b), r.adler) << r.text;
  }
  // Continuing a checksum equals taking it in one piece.
  const auto all = bytes_of("123456789");
  const std::span<const std::uint8_t> s(all);
  EXPECT_EQ(crc32(s.subspan(4), crc32(s.first(4))), 0xCBF43926u);
  EXPECT_EQ(adler32(s.subspan(4), adler32(s.first(4))), 0x091E01DEu);
}

TEST(Checksums, AdlerOverLongRunsOfHighBytes) {
  // Long runs of 0xFF are where a late reduction of the sums would overflow.
  const std::vector<std::uint8_t> ff(100000, 0xFF);
  std::uint32_t a = 1, b = 0;
  // The reference reduces both sums after each byte, so neither can come near 32 bits however long
  // the run is.
  for (std::uint8_t x : ff) {
    a = (a + x) % 65521u;
    b = (b + a) % 65521u;
  }
  EXPECT_EQ(adler32(ff), (b << 16) | a);
}

TEST(Checksums, FnvVectors) {
  EXPECT_EQ(tw::fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(tw::fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(tw::fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST(PngChunk, LayoutAndIendCrc) {
  std::vector<std::uint8_t> out = {0xAA};  // appended to, never replaced
  write_png_chunk(out, "IEND", {});
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0xAA, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

  std::vector<std::uint8_t> chunk;
  const std::vector<std::uint8_t> data = {1, 2, 3};
  write_png_chunk(chunk, "tEXt", data);
  ASSERT_EQ(chunk.size(), 4u + 4u + 3u + 4u);
  EXPECT_EQ(be32(chunk, 0), 3u);
  const std::vector<std::uint8_t> typed = {'t', 'E', 'X', 't', 1, 2, 3};
  // Offset 11 is 4 length, 4 type and 3 data bytes. The CRC covers type and data but leaves out
  // the length.
  EXPECT_EQ(be32(chunk, 11), crc32(typed));
}

TEST(ZlibStored, OneRegionScanlinesMakeFiveBlocks) {
  // 256 rows of 1 + 256 * 4 bytes.
  const RgbaImage img = RgbaImage::filled(256, 256, Rgba{1, 2, 3, 4});
  const std::vector<std::uint8_t> lines = png_scanlines(img);
  ASSERT_EQ(lines.size(), 262400u);
  EXPECT_EQ(lines[0], 0);
  EXPECT_EQ(lines[1025], 0);
  EXPECT_EQ(lines[1026], 1);

  const std::vector<std::uint8_t> z = zlib_stored(lines);
  ASSERT_EQ(z.size(), 2u + 262400u + 5u * 5u + 4u);
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x01);
  std::size_t at = 2;
  // Four full blocks take 262140 of the 262400 bytes, which leaves 260 for the last.
  const std::size_t lengths[] = {65535, 65535, 65535, 65535, 260};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(z[at], i == 4 ? 1 : 0);  // final-block bit only on the last
    // Block lengths are stored low byte first, unlike the Adler sum. The second field is the
    // complement of the first: 260 is 0x0104, so it holds 0xFEFB.
    const std::size_t len = z[at + 1] | (std::size_t{z[at + 2]} << 8);
    const std::size_t nlen = z[at + 3] | (std::size_t{z[at + 4]} << 8);
    EXPECT_EQ(len, lengths[i]);
    EXPECT_EQ(nlen, 0xFFFFu ^ lengths[i]);
    at += 5 + len;
  }
  EXPECT_EQ(be32(z, at), adler32(lines));
  EXPECT_EQ(at + 4, z.size());
}

TEST(ZlibStored, ExactMultipleOfTheBlockSize) {
  const std::vector<std::uint8_t> data(2 * STORED_BLOCK_MAX, 7);
  const std::vector<std::uint8_t> z = zlib_stored(data);
  ASSERT_EQ(z.size(), 2u + data.size() + 2u * 5u + 4u);
  EXPECT_EQ(z[2], 0);
  // The second block's header must already carry the final bit. An empty third block would add
  // five bytes and fail the size check above.
  EXPECT_EQ(z[2 + 5 + STORED_BLOCK_MAX], 1);
}

TEST(PngFile, HeaderAndSize) {
  const RgbaImage img = RgbaImage::filled(512, 256, Rgba{9, 8, 7, 255});
  const std::vector<std::uint8_t> png = encode_png(img);
  const std::size_t lines = 256u * (512u * 4u + 1u);
  // Rounds up: 256 rows of 2049 bytes are 524544, eight full blocks and 264 bytes more, so 9.
  const std::size_t blocks = (lines + 65534u) / 65535u;
  ASSERT_EQ(png.size(), 8u + 25u + (12u + 2u + lines + 5u * blocks + 4u) + 12u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(be32(png, 8), 13u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(be32(png, 16), 512u);
  EXPECT_EQ(be32(png, 20), 256u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + 24, png.begin() + 29), (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
  EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 12, png.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

}  // namespace
}  // namespace tw::client::maps
