#pragma once
// Shortest round-trip decimal digits of a float, and the text forms built on
// them. One core (shortest_digits) feeds every form so they cannot disagree.
#include <string>

namespace tw {

// The shortest digit string d1..dn (no trailing zeros) that reads back as the
// same value, nearest to the exact value where several qualify; the value is
// d1.d2..dn x 10^exponent. Meant for finite, non-zero values; zero gives
// "0" with exponent 0, NaN and the infinities give no digits.
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
ShortestDigits shortest_digits(float x);
ShortestDigits shortest_digits(double x);

// Catalog JSON float rule: null for NaN/inf, "0.0"/"-0.0" for zeros, plain
// notation for exponents -6..12 (always with a point), else "d.ddde+N".
std::string json_float(float x);

// Debug text of a float: shortest digits, always with a point or exponent
// ("1.0", "0.5", "1e16", "1.5e-5", "NaN", "inf", "-inf", "-0.0").
std::string debug_float(float x);
std::string debug_float(double x);

}  // namespace tw
