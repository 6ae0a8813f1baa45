#pragma once
// The noise functions evaluated along one grid row (constant z, x rising).
// Neighbouring points of a row share the z half of every noise value and, while
// they stay in one lattice cell, its four corner hashes: these classes compute
// that shared work once. Each value is computed with exactly the operations of
// the point-by-point function, so the results are the same to the bit.
#include <array>
#include <cmath>
#include <cstdint>

#include "tw/common/saturate.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world::detail {

// Neighbouring lattice index, wrapping like the 32-bit pattern it is hashed as.
inline std::int32_t next_lattice_index(std::int32_t i) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u);
}

// value_noise(seed, x, z, scale) for a fixed z and any x.
class NoiseRow {
 public:
  NoiseRow() = default;
  NoiseRow(std::uint32_t seed, float z, float scale) : scale_(scale), salt_(seed ^ 0x9E3779B9u) {
    const float fz = z / scale;
    const float z0 = std::floor(fz);
    const float tz = fz - z0;
    sz_ = (3.0f - (tz + tz)) * (tz * tz);
    iz_ = tw::saturating_cast<std::int32_t>(z0);
    iz1_ = next_lattice_index(iz_);
  }

  float at(float x) {
    const float fx = x / scale_;
    const float x0 = std::floor(fx);
    const float tx = fx - x0;
    const float sx = (3.0f - (tx + tx)) * (tx * tx);
    const std::int32_t ix = tw::saturating_cast<std::int32_t>(x0);
    if (!have_corners_ || ix != ix_) corners(ix);
    const float r0 = (c10_ - c00_) * sx + c00_;
    const float r1 = (c11_ - c01_) * sx + c01_;
    const float n = (r1 - r0) * sz_ + r0;
    return (n + n) - 1.0f;
  }

 private:
  void corners(std::int32_t ix) {
    const std::int32_t ix1 = next_lattice_index(ix);
    if (have_corners_ && ix == next_lattice_index(ix_)) {
      // One cell on: the old east corners are the new west ones.
      c00_ = c10_;
      c01_ = c11_;
    } else {
      c00_ = unit(lattice_hash(salt_, ix, iz_));
      c01_ = unit(lattice_hash(salt_, ix, iz1_));
    }
    c10_ = unit(lattice_hash(salt_, ix1, iz_));
    c11_ = unit(lattice_hash(salt_, ix1, iz1_));
    ix_ = ix;
    have_corners_ = true;
  }

  float scale_ = 1.0f;
  float sz_ = 0.0f;
  std::uint32_t salt_ = 0;
  std::int32_t iz_ = 0;
  std::int32_t iz1_ = 0;
  std::int32_t ix_ = 0;
  bool have_corners_ = false;
  float c00_ = 0.0f;
  float c10_ = 0.0f;
  float c01_ = 0.0f;
  float c11_ = 0.0f;
};

// The `Octaves` octaves of value_fbm (first seed = seed) or ridged_fbm (first
// seed = seed + 31) along a row: octave k has seed first + k and the scale
// halved k times.
template <std::uint32_t Octaves>
class OctaveRows {
 public:
  OctaveRows(std::uint32_t first_seed, float z, float scale) {
    float s = scale;
    for (std::uint32_t k = 0; k < Octaves; ++k) {
      rows_[k] = NoiseRow(first_seed + k, z, s);
      s *= 0.5f;
    }
  }

  // value_fbm; `first` receives octave 0, which is value_noise(seed, x, z, scale).
  float fbm(float x, float* first = nullptr) {
    float a = 1.0f;
    float sum = 0.0f;
    float weight = 0.0f;
    for (std::uint32_t k = 0; k < Octaves; ++k) {
      const float n = rows_[k].at(x);
      if (k == 0 && first != nullptr) *first = n;
      sum += n * a;
      weight += a;
      a *= 0.5f;
    }
    return sum / weight;
  }

  float ridged(float x) {
    float a = 1.0f;
    float sum = 0.0f;
    float weight = 0.0f;
    for (std::uint32_t k = 0; k < Octaves; ++k) {
      const float n = rows_[k].at(x);
      const float r = 1.0f - std::fabs(n);
      sum += (a * r) * r;
      weight += a;
      a *= 0.5f;
    }
    return sum / weight;
  }

 private:
  std::array<NoiseRow, Octaves> rows_{};
};

// The weight value_fbm_base divides by.
float fbm_base_weight(std::uint32_t octaves);

}  // namespace tw::world::detail
