/*
 * Builds lattice value noise and sums octaves of it. value_noise hashes the four lattice corners
 * around a point and blends them with a smoothstep curve; value_fbm and ridged_fbm add octaves at
 * half the scale and half the weight of the one before, then divide by the total weight. NoiseRow
 * and OctaveRows repeat this arithmetic in the same order for whole rows, so a change here has to
 * be made there too.
 */
#include <cmath>
#include <cstdint>

#include "tw/common/float_env.hpp"
#include "tw/common/fnv.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/terrain.hpp"
#include "terrain_rows.hpp"

namespace tw::world {

float smoothstep(float t) {
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return (3.0f - (t + t)) * (t * t);
}

// With k = 0 this equals the salt value_noise derives from the same seed.
std::uint32_t salt_of(std::uint32_t seed, std::uint32_t k) { return (seed + k) ^ 0x9E3779B9u; }

namespace {
using detail::next_lattice_index;
}  // namespace

float value_noise(std::uint32_t seed, float x, float z, float scale) {
  const float fx = x / scale;
  const float fz = z / scale;
  const float x0 = std::floor(fx);
  const float z0 = std::floor(fz);
  const float tx = fx - x0;
  const float tz = fz - z0;
  const float sx = (3.0f - (tx + tx)) * (tx * tx);
  const float sz = (3.0f - (tz + tz)) * (tz * tz);
  const std::int32_t ix = tw::saturating_cast<std::int32_t>(x0);
  const std::int32_t iz = tw::saturating_cast<std::int32_t>(z0);
  const std::uint32_t s = seed ^ 0x9E3779B9u;
  const float c00 = unit(lattice_hash(s, ix, iz));
  const float c10 = unit(lattice_hash(s, next_lattice_index(ix), iz));
  const float c01 = unit(lattice_hash(s, ix, next_lattice_index(iz)));
  const float c11 = unit(lattice_hash(s, next_lattice_index(ix), next_lattice_index(iz)));
  const float r0 = (c10 - c00) * sx + c00;
  const float r1 = (c11 - c01) * sx + c01;
  const float n = (r1 - r0) * sz + r0;
  // Stretches a blend in 0..1 to -1..1: 0.75 becomes 0.5.
  return (n + n) - 1.0f;
}

float value_fbm(std::uint32_t seed, float x, float z, float scale, std::uint32_t octaves) {
  float a = 1.0f;
  float sum = 0.0f;
  float weight = 0.0f;
  float s = scale;
  for (std::uint32_t k = 0; k < octaves; ++k) {
    sum += value_noise(seed + k, x, z, s) * a;
    weight += a;
    a *= 0.5f;
    s *= 0.5f;
  }
  // octaves must be at least 1, as zero leaves 0 / 0. Three octaves divide by 1 + 0.5 + 0.25 =
  // 1.75.
  return sum / weight;
}

float ridged_fbm(std::uint32_t seed, float x, float z, float scale, std::uint32_t octaves) {
  float a = 1.0f;
  float sum = 0.0f;
  float weight = 0.0f;
  float s = scale;
  for (std::uint32_t k = 0; k < octaves; ++k) {
    const float n = value_noise(seed + 31u + k, x, z, s);
    // Noise 0 becomes a crest of 1; noise of 0.5 or -0.5 falls to 0.25 once squared.
    const float r = 1.0f - std::fabs(n);
    sum += (a * r) * r;
    weight += a;
    a *= 0.5f;
    s *= 0.5f;
  }
  return sum / weight;
}

namespace detail {

float fbm_base_weight(std::uint32_t octaves) {
  float weight = 0.0f;
  float a = 1.0f;
  // Once the halving reaches zero the sum no longer changes.
  for (std::uint32_t k = 0; k < octaves && a != 0.0f; ++k) {
    weight += a;
    a *= 0.5f;
  }
  return weight;
}

}  // namespace detail

float value_fbm_base(std::uint32_t seed, float x, float z, float scale, std::uint32_t octaves) {
  return value_noise(seed, x, z, scale) / detail::fbm_base_weight(octaves);
}

std::uint32_t name_seed(std::string_view text) {
  const std::uint64_t h = tw::fnv1a64(text);
  return static_cast<std::uint32_t>((h >> 32) ^ h);
}

}  // namespace tw::world
