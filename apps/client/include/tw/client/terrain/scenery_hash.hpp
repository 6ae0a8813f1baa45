#pragma once
// Integer hashes and value noise behind every placement and colour of the
// scenery, so the scenery depends only on the world files: never on time or a
// random source.
#include <cstdint>

namespace tw::client {

// A value in [0, 1] (1 is reachable); all arithmetic wraps on 32 bits.
inline float hash_unit(std::uint32_t v) {
  v = v ^ (v >> 13);
  v = v * 0x85EBCA6Bu;
  return static_cast<float>((v & 0xFFFFu) ^ (v >> 16)) / 65535.0f;
}

inline float point_hash(std::int32_t ix, std::int32_t iz) {
  return hash_unit((static_cast<std::uint32_t>(ix) * 0x8DA6B343u) ^ (static_cast<std::uint32_t>(iz) * 0xD8163841u));
}

// One octave of smooth value noise over a lattice of spacing `scale` metres;
// the offsets decorrelate the layers that share the lattice.
float value_noise(float x, float z, float scale, std::uint32_t ax, std::uint32_t az);

}  // namespace tw::client
