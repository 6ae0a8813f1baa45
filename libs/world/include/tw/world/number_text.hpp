#pragma once
// Text forms of the numbers, points and ids that world messages show. The
// forms are part of the message texts, so they are fixed here once.
#include <array>
#include <cstdint>
#include <string>

#include "tw/common/plane.hpp"

namespace tw::world {

// A single number: the shortest digits that read back exactly, no forced
// decimal point and never an exponent ("80", "1.2", "0.00001"); "NaN", "inf",
// "-inf" for non-finite values.
std::string display_number(float x);

// A number rounded to a whole number, ties to even, without a decimal point
// ("187", "200"); every digit of a large value is written out.
std::string whole_number(float x);

// A pair of region-local metres: "(512.0, 300.5)", each number in the debug
// form (at least one digit after the point, exponent form for magnitudes of
// 1e16 or more and non-zero magnitudes below 1e-4).
std::string local_point_text(P2 p);

// A world point: "P2 { x: 1024.0, z: 300.0 }".
std::string p2_text(P2 p);

// Three extents in square brackets: "[2.0, 3.0, 0.0]".
std::string size_text(const std::array<float, 3>& size);

// A region id as written in region files: "(0, -1)".
std::string region_pair_text(std::int32_t x, std::int32_t z);

// A region id found while following roads: "RegionId { x: 1, z: 0 }".
std::string region_id_text(std::int32_t x, std::int32_t z);

}  // namespace tw::world
