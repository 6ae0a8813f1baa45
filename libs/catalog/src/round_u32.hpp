#pragma once
// A computed catalog value becomes a whole number the server's way: nearest,
// halves away from zero, then saturated into u32 (negative or NaN gives 0).
#include <cstdint>

#include "tw/common/float_env.hpp"
#include "tw/common/saturate.hpp"

namespace tw::catalog::detail {

inline std::uint32_t round_to_u32(float x) { return tw::saturating_cast<std::uint32_t>(tw::round_half_away(x)); }

}  // namespace tw::catalog::detail
