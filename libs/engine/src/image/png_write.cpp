#include "tw/engine/image/png_write.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace tw::engine {

namespace {

// Eight tables: table 0 is the classic byte-at-a-time table; table k
// advances a byte's effect by k more bytes, so eight bytes are folded per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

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

// Chunk length, type, CRC: the bytes a chunk adds around its data.
constexpr std::size_t CHUNK_FRAME = 12;
constexpr std::size_t IHDR_DATA = 13;
// zlib header, and the Adler-32 trailer.
constexpr std::size_t ZLIB_HEAD = 2;
constexpr std::size_t ZLIB_TAIL = 4;
// Final flag byte, LEN, NLEN.
constexpr std::size_t STORED_HEAD = 5;

void put_u32_be(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t b[4];
  put_u32_be(b, v);
  out.insert(out.end(), b, b + 4);
}

// Bytes of the filter-0 scanlines: each row is a filter byte and the pixels.
std::size_t scanline_bytes(std::uint32_t width, std::uint32_t height) {
  return (static_cast<std::size_t>(width) * 4 + 1) * height;
}

std::size_t stored_blocks(std::size_t raw) { return (raw + PNG_STORED_BLOCK_MAX - 1) / PNG_STORED_BLOCK_MAX; }

std::size_t idat_bytes(std::uint32_t width, std::uint32_t height) {
  const std::size_t raw = scanline_bytes(width, height);
  return ZLIB_HEAD + raw + STORED_HEAD * stored_blocks(raw) + ZLIB_TAIL;
}

// Writes the scanlines as stored blocks, starting a block header every
// PNG_STORED_BLOCK_MAX bytes of the stream, wherever that falls in a row.
class StoredStream {
 public:
  StoredStream(std::uint8_t* out, std::size_t raw_total) : out_(out), left_total_(raw_total) {}

  void put(const std::uint8_t* data, std::size_t n) {
    adler_ = adler32(std::span<const std::uint8_t>(data, n), adler_);
    while (n > 0) {
      if (left_in_block_ == 0) start_block();
      const std::size_t k = std::min(n, left_in_block_);
      std::memcpy(out_, data, k);
      out_ += k;
      data += k;
      n -= k;
      left_in_block_ -= k;
      left_total_ -= k;
    }
  }
  std::uint8_t* end() const { return out_; }
  std::uint32_t adler() const { return adler_; }

 private:
  void start_block() {
    const std::size_t len = std::min(PNG_STORED_BLOCK_MAX, left_total_);
    out_[0] = len == left_total_ ? 1 : 0;
    out_[1] = static_cast<std::uint8_t>(len);
    out_[2] = static_cast<std::uint8_t>(len >> 8);
    out_[3] = static_cast<std::uint8_t>(~len);
    out_[4] = static_cast<std::uint8_t>(~len >> 8);
    out_ += STORED_HEAD;
    left_in_block_ = len;
  }

  std::uint8_t* out_;
  std::size_t left_total_;
  std::size_t left_in_block_ = 0;
  std::uint32_t adler_ = 1;
};

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
  const auto& t = CRC_TABLES;
  std::uint32_t c = ~crc;
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  while (n >= 8) {
    const std::uint32_t lo =
        c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
        t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
  return ~c;
}

std::uint32_t adler32(std::span<const std::uint8_t> data, std::uint32_t adler) {
  constexpr std::uint32_t MOD = 65521;
  // 5552 bytes is the longest run whose sums cannot overflow 32 bits before
  // they are reduced.
  constexpr std::size_t RUN = 5552;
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

void write_png_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  for (std::size_t i = 0; i < 4; ++i) out.push_back(i < type.size() ? static_cast<std::uint8_t>(type[i]) : 0);
  out.insert(out.end(), data.begin(), data.end());
  const std::uint32_t crc = crc32(std::span<const std::uint8_t>(out.data() + type_at, 4 + data.size()));
  put_u32_be(out, crc);
}

std::size_t png_rgba8_file_size(std::uint32_t width, std::uint32_t height) {
  return sizeof PNG_SIGNATURE + (CHUNK_FRAME + IHDR_DATA) + (CHUNK_FRAME + idat_bytes(width, height)) + CHUNK_FRAME;
}

Result<std::vector<std::uint8_t>, std::string> encode_png_rgba8(std::uint32_t width, std::uint32_t height,
                                                                std::span<const std::uint8_t> rgba) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (rgba.size() != row * height) {
    return unexpected("PNG: " + std::to_string(rgba.size()) + " pixel bytes for a " + std::to_string(width) + "x" +
                      std::to_string(height) + " RGBA picture");
  }
  // The signature is appended byte by byte: GCC 12 misreads a range insert
  // into a freshly reserved vector as an overflow (-Wstringop-overflow).
  std::vector<std::uint8_t> out;
  out.reserve(png_rgba8_file_size(width, height));
  for (const std::uint8_t byte : PNG_SIGNATURE) out.push_back(byte);

  std::uint8_t ihdr[IHDR_DATA];
  put_u32_be(ihdr, width);
  put_u32_be(ihdr + 4, height);
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 6;   // colour type: RGB with alpha
  ihdr[10] = 0;  // compression method
  ihdr[11] = 0;  // filter method
  ihdr[12] = 0;  // no interlace
  write_png_chunk(out, "IHDR", ihdr);

  // IDAT: sized once, then every scanline copied straight into its place.
  const std::size_t idat = idat_bytes(width, height);
  const std::size_t chunk_at = out.size();
  out.resize(chunk_at + CHUNK_FRAME + idat);
  std::uint8_t* p = out.data() + chunk_at;
  put_u32_be(p, static_cast<std::uint32_t>(idat));
  std::memcpy(p + 4, "IDAT", 4);
  std::uint8_t* z = p + 8;
  z[0] = 0x78;
  z[1] = 0x01;
  StoredStream stream(z + ZLIB_HEAD, scanline_bytes(width, height));
  const std::uint8_t filter_none = 0;
  for (std::size_t y = 0; y < height; ++y) {
    stream.put(&filter_none, 1);
    stream.put(rgba.data() + y * row, row);
  }
  put_u32_be(stream.end(), stream.adler());
  const std::uint32_t crc = crc32(std::span<const std::uint8_t>(p + 4, 4 + idat));
  put_u32_be(p + 8 + idat, crc);

  write_png_chunk(out, "IEND", {});
  return out;
}

}  // namespace tw::engine
