#pragma once
// Integer hashes and value noise behind every placement and colour of the
// scenery, so the scenery depends only on the world files: never on time or a
// random source.
#include <cmath>
#include <cstdint>

#include "tw/common/saturate.hpp"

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

// One axis of value noise at coordinate `v`: the two lattice lines around it,
// each as its index times the axis's multiplier plus the layer's offset, and
// the smoothed fraction between them. It depends on one coordinate only, so
// a grid of points can work it out once per row and once per column.
struct NoiseAxis {
  std::uint32_t lattice0 = 0;
  std::uint32_t lattice1 = 0;
  float smooth = 0.0f;
};

inline constexpr std::uint32_t NOISE_X_MULTIPLIER = 0x8DA6B343u;
inline constexpr std::uint32_t NOISE_Z_MULTIPLIER = 0xD8163841u;

inline NoiseAxis noise_axis(float v, float scale, std::uint32_t multiplier, std::uint32_t offset) {
  const float f = std::floor(v / scale);
  const auto n = static_cast<std::uint32_t>(tw::saturating_cast<std::int32_t>(f));
  const float t = v / scale - f;
  return NoiseAxis{n * multiplier + offset, (n + 1u) * multiplier + offset, t * t * (3.0f - 2.0f * t)};
}

// The noise where an x axis and a z axis cross.
inline float noise_at(const NoiseAxis& x, const NoiseAxis& z) {
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const float q00 = hash_unit(x.lattice0 ^ z.lattice0);
  const float q10 = hash_unit(x.lattice1 ^ z.lattice0);
  const float q01 = hash_unit(x.lattice0 ^ z.lattice1);
  const float q11 = hash_unit(x.lattice1 ^ z.lattice1);
  return lerp(lerp(q00, q10, x.smooth), lerp(q01, q11, x.smooth), z.smooth);
}

// One octave of smooth value noise over a lattice of spacing `scale` metres;
// the offsets decorrelate the layers that share the lattice.
inline float value_noise(float x, float z, float scale, std::uint32_t ax, std::uint32_t az) {
  return noise_at(noise_axis(x, scale, NOISE_X_MULTIPLIER, ax), noise_axis(z, scale, NOISE_Z_MULTIPLIER, az));
}

}  // namespace tw::client
