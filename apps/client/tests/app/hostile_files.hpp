#pragma once
// Hostile versions of asset files, made in place: what a damaged download,
// a prank or an attacker could leave in the assets folder.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tw::client::hostile {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::remove_all(p);
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Deflate bits, least significant first; Huffman codes go in most significant bit first.
struct BitWriter {
  std::vector<std::uint8_t> bytes;
  std::uint32_t acc = 0;
  int used = 0;
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      acc |= ((value >> i) & 1u) << used;
      if (++used == 8) flush_byte();
    }
  }
  void code(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits((value >> i) & 1u, 1);
  }
  void flush_byte() {
    bytes.push_back(static_cast<std::uint8_t>(acc));
    acc = 0;
    used = 0;
  }
  void finish() {
    if (used > 0) flush_byte();
  }
};

// A valid PNG of side × side grey pixels, all black: a megabyte or two of
// compressed data that decodes to side² bytes (16384: 256 MiB of pixels,
// 1 GiB once widened to RGBA).
inline std::vector<std::uint8_t> png_bomb(std::uint32_t side) {
  const std::uint64_t raw = static_cast<std::uint64_t>(side) * (side + 1);  // filter byte per row
  BitWriter w;
  w.bits(1, 1);  // final block
  w.bits(1, 2);  // fixed Huffman codes
  w.code(0x30, 8);  // literal 0
  std::uint64_t left = raw - 1;
  while (left >= 258) {
    w.code(0xC5, 8);  // length 258 (code 285)
    w.code(0, 5);     // distance 1
    left -= 258;
  }
  while (left-- > 0) w.code(0x30, 8);
  w.code(0, 7);  // end of block (code 256)
  w.finish();
  std::vector<std::uint8_t> z{0x78, 0x01};
  z.insert(z.end(), w.bytes.begin(), w.bytes.end());
  const std::uint32_t adler = (static_cast<std::uint32_t>(raw % 65521u) << 16) | 1u;
  for (int s = 24; s >= 0; s -= 8) z.push_back(static_cast<std::uint8_t>(adler >> s));

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& data) {
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(n >> s));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const std::uint32_t crc = crc32(png.data() + start, png.size() - start);
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(crc >> s));
  };
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {side, side}) {
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
  }
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  return png;
}

// The GLB with `levels` nested arrays under "extras" at the front of its JSON.
inline std::vector<std::uint8_t> deeply_nested_glb(const std::vector<std::uint8_t>& glb, std::size_t levels) {
  std::uint32_t json_length = 0;
  std::memcpy(&json_length, glb.data() + 12, 4);
  std::string json(glb.begin() + 20, glb.begin() + 20 + json_length);
  json = "{\"extras\":" + std::string(levels, '[') + std::string(levels, ']') + "," + json.substr(1);
  while (json.size() % 4) json += ' ';
  std::vector<std::uint8_t> out(glb.begin(), glb.begin() + 12);
  const auto n = static_cast<std::uint32_t>(json.size());
  out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&n), reinterpret_cast<const std::uint8_t*>(&n) + 4);
  out.insert(out.end(), {'J', 'S', 'O', 'N'});
  out.insert(out.end(), json.begin(), json.end());
  out.insert(out.end(), glb.begin() + 20 + json_length, glb.end());
  const auto total = static_cast<std::uint32_t>(out.size());
  std::memcpy(out.data() + 8, &total, 4);
  return out;
}

}  // namespace tw::client::hostile
