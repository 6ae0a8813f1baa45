#pragma once
// Decimal text to the nearest 32-bit float, rounded once (never via double).
#include <optional>
#include <string_view>

namespace tw::world {

// Accepts an optional sign, digits with an optional point and fraction (at
// least one digit on either side) and an optional exponent. Values beyond
// the float range become infinities, values below it zeros.
std::optional<float> decimal_to_f32(std::string_view text);

}  // namespace tw::world
