/*
 * Checks the grammar of a decimal number by hand, then leaves the rounding to std::from_chars. The
 * hand scan also keeps the bounds of the mantissa and the value of the exponent, which are needed
 * when from_chars reports a value out of range without saying on which side.
 */
#include "decimal_f32.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tw::world {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The decimal exponent of the leading non-zero digit, saturated far beyond
// the float range; only its sign matters to the caller.
std::int64_t leading_exponent(std::string_view mantissa, std::int64_t exponent) {
  std::int64_t int_digits = 0;
  std::int64_t leading_zeros = 0;
  bool seen_point = false;
  bool seen_nonzero = false;
  for (char c : mantissa) {
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (!seen_point) ++int_digits;
    if (c != '0') seen_nonzero = true;
    if (!seen_nonzero) ++leading_zeros;
  }
  // For "123.4" and exponent 40 this is 40 + 3 - 0 = 43, too large; for "0.001" and -50 it is -50
  // + 1 - 3 = -52, too small.
  return exponent + int_digits - leading_zeros;
}

}  // namespace

std::optional<float> decimal_to_f32(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissa_start = i;
  std::size_t before = 0;
  while (i < text.size() && digit(text[i])) ++i, ++before;
  std::size_t after = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && digit(text[i])) ++i, ++after;
  }
  // Refuses "", "+" and "." but lets "5." and ".5" through; text[0] below relies on the empty text
  // ending here.
  if (before + after == 0) return std::nullopt;
  const std::size_t mantissa_end = i;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    std::size_t exp_digits = 0;
    while (i < text.size() && digit(text[i])) {
      // Further digits are dropped once the value reaches 1000000000, so it stays below ten times
      // that and cannot overflow 64 bits, however long the exponent is.
      if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++exp_digits;
    }
    if (exp_digits == 0) return std::nullopt;
    if (exp_negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  // from_chars takes no leading '+'; the sign is checked above, so what
  // follows it is a plain number.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  float value = 0.0f;
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    std::string_view mantissa = text.substr(mantissa_start, mantissa_end - mantissa_start);
    // Out-of-range values lie far from 1 on either side, so the sign of the exponent is enough to
    // choose. The text's own sign is put back below, which can give -0.0.
    float magnitude = leading_exponent(mantissa, exponent) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -magnitude : magnitude;
  }
  if (res.ec != std::errc{} || res.ptr != last) return std::nullopt;
  return value;
}

}  // namespace tw::world
