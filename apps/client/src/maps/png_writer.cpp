/*
 * Encodes an RGBA image as a PNG held in memory, without compressing the pixels. The image becomes
 * scanlines with a filter byte each, those are wrapped in a zlib stream of stored blocks, and the
 * stream goes into a single IDAT chunk between IHDR and IEND. Adler-32 guards the raw scanlines
 * inside the stream, while CRC-32 guards each chunk.
 */
#include "tw/client/maps/png_writer.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace tw::client::maps {

namespace {

// Eight tables: table 0 is the classic byte-at-a-time table; table k
// advances a byte's effect by k more bytes, so eight bytes are folded per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Runs at compile time. Table 0 has to be complete before the others, because each entry of table
// k is the table k - 1 entry pushed through one more zero byte by way of table 0.
constexpr CrcTables make_crc_tables() {
  CrcTables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    for (std::size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
  }
  return t;
}
constexpr CrcTables CRC_TABLES = make_crc_tables();

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_u16_le(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

// The value is inverted on entry and again on exit, so the result for one piece of data can be
// passed as crc to continue with the next piece. Empty data returns crc unchanged.
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
  const auto& t = CRC_TABLES;
  std::uint32_t c = ~crc;
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  while (n >= 8) {
    // The running CRC is mixed into the first four bytes, assembled low byte first whatever the
    // host byte order. Byte p[0] has seven bytes after it in the step and so uses table 7, while
    // p[7] uses table 0.
    const std::uint32_t lo = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                  std::uint32_t{p[3]} << 24);
    c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
        t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  // Handles the last bytes, at most seven, one at a time.
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
  return ~c;
}

std::uint32_t adler32(std::span<const std::uint8_t> data, std::uint32_t adler) {
  constexpr std::uint32_t MOD = 65521;
  // 5552 bytes is the longest run whose sums cannot overflow 32 bits before
  // they are reduced.
  constexpr std::size_t RUN = 5552;
  // The low half carries the sum of the bytes and the high half the sum of those sums, so an
  // earlier result can be passed in to continue.
  std::uint32_t a = adler & 0xFFFFu;
  std::uint32_t b = adler >> 16;
  std::size_t i = 0;
  while (i < data.size()) {
    const std::size_t end = std::min(data.size(), i + RUN);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= MOD;
    b %= MOD;
  }
  return (b << 16) | a;
}

// The length field counts the data alone, but the CRC covers the type and the data. A type shorter
// than four characters is padded with zeros, and a longer one is cut.
void write_png_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  // Kept as an offset, not a pointer, because the insertions below may move the buffer.
  const std::size_t type_at = out.size();
  for (std::size_t i = 0; i < 4; ++i) out.push_back(i < type.size() ? static_cast<std::uint8_t>(type[i]) : 0);
  out.insert(out.end(), data.begin(), data.end());
  const std::uint32_t crc = crc32(std::span<const std::uint8_t>(out.data() + type_at, 4 + data.size()));
  put_u32_be(out, crc);
}

std::vector<std::uint8_t> png_scanlines(const RgbaImage& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  // Each row has one extra byte for its filter type: a 2 by 3 image has rows of 8 bytes and gives
  // 9 * 3 = 27.
  std::vector<std::uint8_t> out((row + 1) * image.height);
  for (std::size_t y = 0; y < image.height; ++y) {
    std::uint8_t* dst = out.data() + y * (row + 1);
    dst[0] = 0;  // filter type None
    if (row != 0) std::memcpy(dst + 1, image.pixels.data() + y * row, row);
  }
  return out;
}

std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  // Rounds up, so a partly filled last block is counted too.
  const std::size_t blocks = (data.size() + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
  out.reserve(2 + data.size() + 5 * blocks + 4);
  out.push_back(0x78);
  // The two header bytes read as one big-endian number, 0x7801 = 30721, must divide by 31, so
  // neither can be changed alone.
  out.push_back(0x01);
  for (std::size_t at = 0; at < data.size(); at += STORED_BLOCK_MAX) {
    const std::size_t len = std::min(STORED_BLOCK_MAX, data.size() - at);
    const bool last = at + len == data.size();
    // The low bit marks the final block, and the zero bits above it select the stored type.
    out.push_back(last ? 1 : 0);
    put_u16_le(out, static_cast<std::uint16_t>(len));
    // A stored block repeats its length as a ones' complement, which readers compare with the
    // first copy. Both are 16 bits wide, so STORED_BLOCK_MAX must not exceed 65535.
    put_u16_le(out, static_cast<std::uint16_t>(~len));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + len));
  }
  put_u32_be(out, adler32(data));
  return out;
}

std::vector<std::uint8_t> encode_png(const RgbaImage& image) {
  const std::vector<std::uint8_t> idat = zlib_stored(png_scanlines(image));
  std::vector<std::uint8_t> out;
  // Signature 8, IHDR 12 + 13 = 25, then 12 bytes of length, type and CRC around each of IDAT and
  // IEND.
  out.reserve(8 + 25 + 12 + idat.size() + 12);
  for (std::uint8_t b : PNG_SIGNATURE) out.push_back(b);

  std::vector<std::uint8_t> ihdr;
  put_u32_be(ihdr, image.width);
  put_u32_be(ihdr, image.height);
  ihdr.push_back(8);  // bit depth
  ihdr.push_back(6);  // colour type: RGB with alpha
  ihdr.push_back(0);  // compression method
  ihdr.push_back(0);  // filter method
  ihdr.push_back(0);  // no interlace
  write_png_chunk(out, "IHDR", ihdr);
  write_png_chunk(out, "IDAT", idat);
  write_png_chunk(out, "IEND", {});
  return out;
}

}  // namespace tw::client::maps
