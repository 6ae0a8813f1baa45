// Periodic value noise: tiles seamlessly over a square of `period` lattice
// cells, so textures built from it repeat without seams.
#pragma once

#include <cmath>
#include <cstdint>

namespace tw::asset_gen {

inline float lattice(std::uint64_t seed, int x, int y) {
  std::uint64_t h = seed ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) * 0x9E3779B97F4A7C15ull) ^
                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

// Value noise at (u, v) in [0, 1) texture space with `period` cells across.
inline float tile_noise(std::uint64_t seed, float u, float v, int period) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto at = [&](int a, int b) {
    return lattice(seed, ((a % period) + period) % period, ((b % period) + period) % period);
  };
  float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Sum of octaves from `period` upwards, normalised to 0..1.
inline float tile_fbm(std::uint64_t seed, float u, float v, int period, int octaves) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * tile_noise(seed + static_cast<std::uint64_t>(o) * 1013, u, v, period);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

}  // namespace tw::asset_gen
