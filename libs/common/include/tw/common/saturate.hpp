#pragma once
// Float-to-integer conversions that never invoke undefined behaviour:
// out-of-range values clamp to the integer type's limits and NaN gives 0.
// Client and server must turn the same float into the same integer.
#include <cmath>
#include <limits>
#include <type_traits>

namespace tw {

template <class I, class F>
constexpr I saturating_cast(F x) {
  static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>);
  if (x != x) return I{0};
  constexpr I lo = std::numeric_limits<I>::min();
  constexpr I hi = std::numeric_limits<I>::max();
  // Compare against the limits as the float type; hi may round up to a power
  // of two, so ">=" sends it to hi.
  if (x <= static_cast<F>(lo)) return lo;
  if (x >= static_cast<F>(hi)) return hi;
  return static_cast<I>(x);  // truncates towards zero
}

// Round half away from zero in the float's own precision (like C's roundf).
inline float round_half_away(float x) { return std::round(x); }
inline double round_half_away(double x) { return std::round(x); }

}  // namespace tw
