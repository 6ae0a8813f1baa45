/*
 * Gives smooth noise over the plane by hashing the four lattice corners around a point and
 * blending them with smoothstep weights.
 */
#include "tw/client/terrain/scenery_hash.hpp"

#include <cmath>

#include "tw/common/saturate.hpp"

namespace tw::client {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

float value_noise(float x, float z, float scale, std::uint32_t ax, std::uint32_t az) {
  const float fx = std::floor(x / scale);
  const float fz = std::floor(z / scale);
  const auto X = static_cast<std::uint32_t>(tw::saturating_cast<std::int32_t>(fx));
  const auto Z = static_cast<std::uint32_t>(tw::saturating_cast<std::int32_t>(fz));
  const float tx = x / scale - fx;
  const float tz = z / scale - fz;
  const float sx = tx * tx * (3.0f - 2.0f * tx);
  const float sz = tz * tz * (3.0f - 2.0f * tz);
  // Unsigned arithmetic wraps, so negative cells are well defined, and adjoining cells hash a
  // shared corner to the same value.
  auto q = [&](std::uint32_t a, std::uint32_t b) {
    return hash_unit(((X + a) * 0x8DA6B343u + ax) ^ ((Z + b) * 0xD8163841u + az));
  };
  return lerp(lerp(q(0, 0), q(1, 0), sx), lerp(q(0, 1), q(1, 1), sx), sz);
}

}  // namespace tw::client
