#include "tw/common/shortest_float.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace tw {
namespace {

// std::to_chars in scientific form without a precision gives the shortest
// digits that read back exactly, nearest to the value where several of that
// length qualify: "d.ddde+XX" or "de-XX". Split it into digits and exponent.
template <class F>
ShortestDigits shortest_digits_of(F x) {
  ShortestDigits out;
  out.negative = std::signbit(x);
  if (x == F(0)) {
    out.digits.push_back('0');
    return out;
  }
  if (!std::isfinite(x)) return out;  // no digits: callers handle NaN and inf first
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const char* p = buf;
  const char* end = res.ptr;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') out.digits.push_back(*p);
  }
  // to_chars never writes trailing zeros in shortest form, but keep the
  // "no trailing zeros" promise independent of the library.
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  if (p != end) {
    ++p;  // 'e'
    bool neg = false;
    if (p != end && (*p == '+' || *p == '-')) {
      neg = *p == '-';
      ++p;
    }
    int e = 0;
    std::from_chars(p, end, e);
    out.exponent = neg ? -e : e;
  }
  return out;
}

// d1 [. d2..dn] e [sign] |E|
void append_exponent_form(std::string& s, const ShortestDigits& d, bool plus_sign) {
  s.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    s.push_back('.');
    s.append(d.digits, 1, std::string::npos);
  }
  s.push_back('e');
  if (d.exponent < 0) {
    s.push_back('-');
  } else if (plus_sign) {
    s.push_back('+');
  }
  s += std::to_string(d.exponent < 0 ? -d.exponent : d.exponent);
}

// Positional notation with at least one digit after the point.
void append_plain_form(std::string& s, const ShortestDigits& d) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e < 0) {
    s += "0.";
    s.append(static_cast<std::size_t>(-e - 1), '0');
    s += d.digits;
  } else if (e < n - 1) {
    s.append(d.digits, 0, static_cast<std::size_t>(e + 1));
    s.push_back('.');
    s.append(d.digits, static_cast<std::size_t>(e + 1), std::string::npos);
  } else {
    s += d.digits;
    s.append(static_cast<std::size_t>(e - n + 1), '0');
    s += ".0";
  }
}

template <class F>
std::string debug_float_of(F x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < F(0) ? "-inf" : "inf";
  if (x == F(0)) return std::signbit(x) ? "-0.0" : "0.0";
  const ShortestDigits d = shortest_digits_of(x);
  std::string s;
  if (d.negative) s.push_back('-');
  // The switch to scientific form compares the value itself with 1e-4 and
  // 1e16. Widened to double the comparison is exact for both widths: 1e16
  // is a double, and no float or double lies between 1e-4 and the double
  // nearest to it. A threshold rounded to 32 bits would put the float nearest
  // 1e-4, whose value is below 1e-4, on the wrong side.
  const double a = std::fabs(static_cast<double>(x));
  if (a < 1e-4 || a >= 1e16) {
    append_exponent_form(s, d, false);
  } else {
    append_plain_form(s, d);
  }
  return s;
}

}  // namespace

ShortestDigits shortest_digits(float x) { return shortest_digits_of(x); }
ShortestDigits shortest_digits(double x) { return shortest_digits_of(x); }

std::string json_float(float x) {
  if (!std::isfinite(x)) return "null";
  if (x == 0.0f) return std::signbit(x) ? "-0.0" : "0.0";
  const ShortestDigits d = shortest_digits(x);
  std::string s;
  if (d.negative) s.push_back('-');
  if (d.exponent >= -6 && d.exponent <= 12) {
    append_plain_form(s, d);
  } else {
    append_exponent_form(s, d, true);
  }
  return s;
}

std::string debug_float(float x) { return debug_float_of(x); }
std::string debug_float(double x) { return debug_float_of(x); }

}  // namespace tw
