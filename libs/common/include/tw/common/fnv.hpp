#pragma once
// 64-bit FNV-1a, the one hash shared with the server (fingerprints,
// compatibility value, digests). Always over unsigned bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tw {

inline constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

constexpr std::uint64_t fnv1a64(const unsigned char* data, std::size_t len, std::uint64_t h = FNV_OFFSET) {
  for (std::size_t i = 0; i < len; ++i) {
    h ^= data[i];
    h *= FNV_PRIME;
  }
  return h;
}

constexpr std::uint64_t fnv1a64(std::string_view s, std::uint64_t h = FNV_OFFSET) {
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= FNV_PRIME;
  }
  return h;
}

// Incremental form for hashes fed in pieces.
struct Fnv1a {
  std::uint64_t h = FNV_OFFSET;
  void bytes(const void* data, std::size_t len) { h = fnv1a64(static_cast<const unsigned char*>(data), len, h); }
  void text(std::string_view s) { h = fnv1a64(s, h); }
  void u32_le(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
  }
  void u64_le(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
  }
  void byte(unsigned char b) {
    h ^= b;
    h *= FNV_PRIME;
  }
};

}  // namespace tw
