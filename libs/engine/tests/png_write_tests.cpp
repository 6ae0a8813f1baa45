/*
 * Checks the PNG writer from the inside out: the two checksums, then a single chunk, then whole
 * files. The checksum tests come first because the later ones use crc32 and adler32 as their
 * reference. Whole files are compared by size and digest, and one is taken apart by hand to
 * recover its scanlines. Pixels are stored uncompressed, so file sizes can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "tw/common/fnv.hpp"
#include "tw/engine/image/png_write.hpp"

namespace tw::engine {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Reads four bytes, highest first; at + 3 must be inside the vector. Each byte is widened before
// shifting, since a byte of 0x80 or more shifted by 24 as a plain int would reach the sign bit.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

// Every byte a different function of its index, so a misplaced byte shows.
std::vector<std::uint8_t> patterned(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  // 37 is odd, so any 256 neighbouring bytes all differ; after that the pattern repeats.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return px;
}

TEST(Checksums, KnownVectors) {
  struct Row {
    std::string_view text;
    std::uint32_t crc;
    std::uint32_t adler;
  };
  // The empty row gives the starting values, 0 for CRC and 1 for Adler. For "a" (97) both Adler
  // sums become 98, hence 0x00620062.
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
  // The finished checksum of "1234" is passed as the start value for "56789".
  EXPECT_EQ(crc32(s.subspan(4), crc32(s.first(4))), 0xCBF43926u);
  EXPECT_EQ(adler32(s.subspan(4), adler32(s.first(4))), 0x091E01DEu);
}

TEST(Checksums, AdlerOverLongRunsOfHighBytes) {
  // Long runs of 0xFF are where a late reduction of the sums would overflow.
  const std::vector<std::uint8_t> ff(100000, 0xFF);
  // This reference reduces after every byte, so neither sum can come near 32 bits.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t x : ff) {
    a = (a + x) % 65521u;
    b = (b + a) % 65521u;
  }
  EXPECT_EQ(adler32(ff), (b << 16) | a);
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
  // The CRC covers type and data but not the length field. It sits at 4 + 4 + 3 = 11.
  EXPECT_EQ(be32(chunk, 11), crc32(typed));
}

TEST(PngFile, BytesAreThoseOfTheFirstWriter) {
  // Sizes and digests of the files the writer has always produced; the map
  // file's summary and every saved picture depend on these bytes.
  struct Case {
    std::uint32_t w;
    std::uint32_t h;
    std::size_t size;
    std::uint64_t fnv;
  };
  // For 3x7 the scanlines take 7 * (1 + 3 * 4) = 91 bytes; one 5-byte block header and 63 fixed
  // bytes make 159. 129x131 has 67727 scanline bytes, over the 65535 a stored block can hold, so
  // it needs two headers. 0x5 still has five filter bytes.
  const Case cases[] = {
      {1, 1, 73, 0xdace252830358849ULL},           {3, 7, 159, 0x039bdbac4677c3c2ULL},
      {129, 131, 67800, 0xc7bb33bdb194a66eULL},    {0, 5, 73, 0x80ae9579ec3c1a97ULL},
      {5, 0, 63, 0x98378ffd56818211ULL},           {256, 256, 262488, 0xb8b4dc624027d82eULL},
      {1536, 512, 3146548, 0xcfaa4c259c50340bULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<std::uint8_t> png = encode_png_rgba8(c.w, c.h, patterned(c.w, c.h)).value();
    EXPECT_EQ(png.size(), c.size);
    EXPECT_EQ(png_rgba8_file_size(c.w, c.h), c.size);
    EXPECT_EQ(tw::fnv1a64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())), c.fnv);
  }
}

TEST(PngFile, HeaderChunksAndStoredBlocks) {
  // 256 rows of 1 + 256 * 4 bytes: four full stored blocks and one of 260.
  const std::vector<std::uint8_t> px = patterned(256, 256);
  const std::vector<std::uint8_t> png = encode_png_rgba8(256, 256, px).value();
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  // Fixed offsets: the signature ends at 8, IHDR's data runs from 16 to 28 and its CRC from 29 to
  // 32, so IDAT's length is at 33 and its data at 41.
  EXPECT_EQ(be32(png, 8), 13u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(be32(png, 16), 256u);
  EXPECT_EQ(be32(png, 20), 256u);
  // Bit depth 8, colour type 6 (RGBA), then default compression, filter method and no interlacing.
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + 24, png.begin() + 29), (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
  const std::size_t idat = be32(png, 33);
  // Zlib header, scanlines, five block headers of five bytes, and the Adler-32.
  ASSERT_EQ(idat, 2u + 262400u + 5u * 5u + 4u);
  EXPECT_EQ(png[41], 0x78);
  EXPECT_EQ(png[42], 0x01);

  // Walk the blocks and put the scanlines back together.
  std::vector<std::uint8_t> lines;
  std::size_t at = 43;
  const std::size_t lengths[] = {65535, 65535, 65535, 65535, 260};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(png[at], i == 4 ? 1 : 0);  // final-block bit only on the last
    // Deflate stores the length low byte first, unlike PNG's own fields, and follows it with its
    // complement.
    const std::size_t len = png[at + 1] | (std::size_t{png[at + 2]} << 8);
    const std::size_t nlen = png[at + 3] | (std::size_t{png[at + 4]} << 8);
    EXPECT_EQ(len, lengths[i]);
    EXPECT_EQ(nlen, 0xFFFFu ^ lengths[i]);
    lines.insert(lines.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 5),
                 png.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
    at += 5 + len;
  }
  // The walk has stopped just past the last block, where the Adler-32 of the unpacked scanlines
  // lies; the chunk's CRC follows four bytes later.
  EXPECT_EQ(be32(png, at), adler32(lines));
  const std::vector<std::uint8_t> typed(png.begin() + 37, png.begin() + static_cast<std::ptrdiff_t>(at + 4));
  EXPECT_EQ(be32(png, at + 4), crc32(typed));
  ASSERT_EQ(lines.size(), 262400u);
  // Rows are 1025 bytes apart in the stream but 1024 in the source, because each gains a leading
  // filter byte.
  for (std::size_t y = 0; y < 256; ++y) {
    EXPECT_EQ(lines[y * 1025], 0) << "filter byte of row " << y;
    EXPECT_TRUE(std::equal(px.begin() + static_cast<std::ptrdiff_t>(y * 1024),
                           px.begin() + static_cast<std::ptrdiff_t>((y + 1) * 1024),
                           lines.begin() + static_cast<std::ptrdiff_t>(y * 1025 + 1)))
        << "row " << y;
  }
  EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 12, png.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(PngFile, PixelBytesMustMatchTheSize) {
  // A 2x2 picture needs 2 * 2 * 4 = 16 bytes.
  const auto short_by_one = encode_png_rgba8(2, 2, std::vector<std::uint8_t>(15));
  ASSERT_FALSE(short_by_one.has_value());
  EXPECT_EQ(short_by_one.error(), "PNG: 15 pixel bytes for a 2x2 RGBA picture");
  EXPECT_FALSE(encode_png_rgba8(1, 1, {}).has_value());
  // With no pixels, empty input is the exact match and encodes.
  EXPECT_EQ(encode_png_rgba8(0, 0, {})->size(), png_rgba8_file_size(0, 0));
}

}  // namespace
}  // namespace tw::engine
