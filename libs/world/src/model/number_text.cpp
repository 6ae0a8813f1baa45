/*
 * Writes floats, points and region ids as text. display_number gives the shortest digits without
 * exponent notation, while whole_number rounds to an integer and prints it exactly, using
 * multi-limb arithmetic for values that outgrow 32 bits. Both spell NaN and infinity the same way
 * and keep the sign of negative zero.
 */
#include "tw/world/number_text.hpp"

#include <cmath>
#include <cstring>
#include <vector>

#include "tw/common/shortest_float.hpp"

namespace tw::world {

std::string display_number(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0.0f ? "-inf" : "inf";
  if (x == 0.0f) return std::signbit(x) ? "-0" : "0";
  const ShortestDigits d = shortest_digits(x);
  const int n = static_cast<int>(d.digits.size());
  std::string s;
  if (d.negative) s.push_back('-');
  // No fraction: the digits are padded with zeros up to the units place. 1500 has digits 15 and
  // exponent 3, so two zeros follow.
  if (d.exponent >= n - 1) {
    s += d.digits;
    s.append(static_cast<std::size_t>(d.exponent - (n - 1)), '0');
  } else if (d.exponent < 0) {
    s += "0.";
    s.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    s += d.digits;
  } else {
    // The point falls inside the digits: 125 with exponent 1 becomes 12.5.
    s.append(d.digits, 0, static_cast<std::size_t>(d.exponent + 1));
    s.push_back('.');
    s.append(d.digits, static_cast<std::size_t>(d.exponent + 1), std::string::npos);
  }
  return s;
}

namespace {

// Decimal digits of mantissa * 2^shift, exactly (the value is an integer).
std::string exact_integer_digits(std::uint32_t mantissa, int shift) {
  // Little-endian base-10^9 limbs.
  std::vector<std::uint32_t> limbs{mantissa % 1000000000u, mantissa / 1000000000u};
  // Each round doubles the number. A finite float needs at most 104 rounds, and the carry out of a
  // limb is 0 or 1.
  for (int i = 0; i < shift; ++i) {
    std::uint32_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t v = static_cast<std::uint64_t>(limb) * 2u + carry;
      limb = static_cast<std::uint32_t>(v % 1000000000u);
      carry = static_cast<std::uint32_t>(v / 1000000000u);
    }
    if (carry != 0) limbs.push_back(carry);
  }
  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  std::string s = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    // Limbs below the top one need their leading zeros: limbs {7, 1} stand for 1000000007, not 17.
    s.append(9 - part.size(), '0');
    s += part;
  }
  return s;
}

}  // namespace

std::string whole_number(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0.0f ? "-inf" : "inf";
  // Taken before rounding, so -0.3 prints as "-0"; 2.5 prints as "2" because of the tie rule.
  const bool negative = std::signbit(x);
  const float a = std::fabs(x);
  std::string digits;
  if (a < 8388608.0f) {
    // Below 2^23 the value may have a fraction; the default rounding mode
    // rounds ties to even, and the result is exact and small.
    const float r = std::nearbyint(a);
    digits = std::to_string(static_cast<std::uint32_t>(r));
  } else {
    // From 2^23 on every float is an integer: write out its exact value.
    std::uint32_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int exp = static_cast<int>((bits >> 23) & 0xFFu) - 127;
    // Puts back the implicit leading bit. For 2^24 the mantissa is 2^23 and the shift 1, giving
    // 16777216.
    const std::uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    digits = exact_integer_digits(mantissa, exp - 23);
  }
  return negative ? "-" + digits : digits;
}

std::string local_point_text(P2 p) { return "(" + debug_float(p.x) + ", " + debug_float(p.z) + ")"; }

std::string p2_text(P2 p) { return "P2 { x: " + debug_float(p.x) + ", z: " + debug_float(p.z) + " }"; }

std::string size_text(const std::array<float, 3>& size) {
  return "[" + debug_float(size[0]) + ", " + debug_float(size[1]) + ", " + debug_float(size[2]) + "]";
}

// The short form, "(4, 1)"; region_id_text writes the same pair as "RegionId { x: 4, z: 1 }".
std::string region_pair_text(std::int32_t x, std::int32_t z) {
  return "(" + std::to_string(x) + ", " + std::to_string(z) + ")";
}

std::string region_id_text(std::int32_t x, std::int32_t z) {
  return "RegionId { x: " + std::to_string(x) + ", z: " + std::to_string(z) + " }";
}

}  // namespace tw::world
