#pragma once
// The circle constants in float, rounded once from the exact values
// (3.1415927f is pi to nearest; 6.2831855f is its double, exact).
#include <numbers>

namespace tw {

inline constexpr float PI_F = std::numbers::pi_v<float>;
inline constexpr float TWO_PI_F = 2.0f * std::numbers::pi_v<float>;
inline constexpr float HALF_PI_F = 0.5f * std::numbers::pi_v<float>;

static_assert(PI_F == 3.1415927f && TWO_PI_F == 6.2831855f && HALF_PI_F == 1.5707964f);

}  // namespace tw
