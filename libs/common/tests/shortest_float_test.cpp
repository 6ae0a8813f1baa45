/*
 * Checks the shortest decimal text that still identifies a float: shortest_digits() gives digits
 * and exponent, json_float() and debug_float() give two text forms. Tables pin the points where
 * each form changes between plain and exponent notation, and the last test reads both forms back
 * over a spread of bit patterns. The JSON form writes e+13 and null where the debug form writes
 * e16, NaN and inf.
 */
#include "tw/common/shortest_float.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

struct FloatCase {
  float in;
  const char* text;
};

TEST(ShortestDigits, DigitsAndExponent) {
  struct Case {
    float in;
    bool negative;
    const char* digits;
    int exponent;
  };
  // The exponent belongs to the first digit: 120 is 1.2 times 10^2, so digits 12 and exponent 2.
  // The float nearest 123456789 is 123456792, and the eight digits 12345679 are enough to find it
  // again.
  const Case cases[] = {
      {1.0f, false, "1", 0},     {120.0f, false, "12", 2},
      {0.05f, false, "5", -2},   {-2.6f, true, "26", 0},
      {1e13f, false, "1", 13},   {3.4028235e38f, false, "34028235", 38},
      {1e-45f, false, "1", -45}, {16777216.0f, false, "16777216", 7},
      {0.1f, false, "1", -1},    {123456789.0f, false, "12345679", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    const tw::ShortestDigits d = tw::shortest_digits(c.in);
    EXPECT_EQ(d.negative, c.negative);
    EXPECT_EQ(d.digits, c.digits);
    EXPECT_EQ(d.exponent, c.exponent);
  }
  // The double core uses the double's own shortest digits.
  const tw::ShortestDigits d = tw::shortest_digits(0.1 + 0.2);
  // The sum is not the double nearest 0.3, so it takes 17 digits to tell the two apart.
  EXPECT_EQ(d.digits, "30000000000000004");
  EXPECT_EQ(d.exponent, -1);
  EXPECT_EQ(tw::shortest_digits(0.1f).digits, "1");
  // Widening keeps the float's rounding error, which a double is fine enough to show.
  EXPECT_EQ(tw::shortest_digits(static_cast<double>(0.1f)).digits, "10000000149011612");
}

TEST(JsonFloat, CatalogRule) {
  // 1e12 is still plain and 1e13 is not; at the low end 0.000001 is plain and 9.999999e-7 is not.
  // Places behind the shortest digits are filled with zeros, hence 123456790.0.
  const FloatCase cases[] = {
      {1.0f, "1.0"},
      {120.0f, "120.0"},
      {0.05f, "0.05"},
      {1.5f, "1.5"},
      {2.6f, "2.6"},
      {std::nextafter(2.6f, INF), "2.6000001"},
      {0.000001f, "0.000001"},
      {0.0000001f, "1e-7"},
      {0.00000015f, "1.5e-7"},
      {10000000000000.0f, "1e+13"},
      {1e12f, "1000000000000.0"},
      {1.5e12f, "1500000000000.0"},
      {123456789.0f, "123456790.0"},
      {-2.5f, "-2.5"},
      {-0.0001f, "-0.0001"},
      {9.999999e-7f, "9.999999e-7"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {NaN, "null"},
      {INF, "null"},
      {-INF, "null"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(tw::json_float(c.in), c.text) << c.text;
}

TEST(DebugFloat, F32TextForm) {
  // At the upper end 1e16 takes the exponent, while the float just below it stays plain, its seven
  // digits followed by nine zeros. A NaN loses its sign, a zero keeps it.
  const FloatCase cases[] = {
      {1.0f, "1.0"},
      {0.5f, "0.5"},
      {1234.5f, "1234.5"},
      {1e16f, "1e16"},
      {1.5e-5f, "1.5e-5"},
      {-1.5e-5f, "-1.5e-5"},
      // The float nearest 1e-4 lies just below it, so it takes the exponent
      // form; the next float up lies above and stays plain.
      {1e-4f, "1e-4"},
      {-1e-4f, "-1e-4"},
      {std::nextafter(1e-4f, 1.0f), "0.000100000005"},
      {1e15f, "1000000000000000.0"},
      {std::nextafter(1e16f, 0.0f), "9999999000000000.0"},
      {std::nextafter(1e-4f, 0.0f), "9.999999e-5"},
      {2.6f, "2.6"},
      {-3.0f, "-3.0"},
      {3.4028235e38f, "3.4028235e38"},
      {NaN, "NaN"},
      {-NaN, "NaN"},
      {INF, "inf"},
      {-INF, "-inf"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(tw::debug_float(c.in), c.text) << c.text;
}

TEST(DebugFloat, F64TextForm) {
  struct Case {
    double in;
    const char* text;
  };
  // Doubles just below 1e16 are 2 apart, so 9999999999999998 is the last one in plain form.
  const Case cases[] = {
      {1.5, "1.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e16, "1e16"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e-5, "1e-5"},
      // The double nearest 1e-4 lies above it; the one below takes the exponent form.
      {1e-4, "0.0001"},
      {std::nextafter(1e-4, 0.0), "9.999999999999999e-5"},
      {1e300, "1e300"},
      {5e-324, "5e-324"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(tw::debug_float(c.in), c.text) << c.text;
}

// Parses the text and checks that nothing is left over, as from_chars stops quietly at the first
// character it cannot use. The checks are EXPECT because ASSERT returns without a value, which a
// function returning float cannot do.
float read_back(const std::string& text) {
  float v = 0.0f;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_EQ(r.ec, std::errc()) << text;
  EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
  return v;
}

// Both forms must read back as exactly the same float, whatever the layout
// did with the digits and the exponent. A stride over the bit patterns
// covers every exponent, subnormals and both signs.
TEST(ShortestFloat, FormsReadBackExactly) {
  // The counter has 64 bits, since a 32-bit one would wrap before 2^32 and never end the loop. The
  // odd stride varies the low bits too and gives about 65,550 patterns.
  for (std::uint64_t bits = 1; bits < 0x100000000ull; bits += 65521) {
    const auto b = static_cast<std::uint32_t>(bits);
    float x;
    std::memcpy(&x, &b, sizeof x);
    // NaN and the infinities have no number to read back; json_float writes null for them.
    if (!std::isfinite(x)) continue;
    const std::string j = tw::json_float(x);
    const std::string d = tw::debug_float(x);
    const float jx = read_back(j);
    const float dx = read_back(d);
    // Bytes are compared because == takes 0.0 and -0.0 for equal.
    ASSERT_EQ(std::memcmp(&jx, &x, sizeof x), 0) << j;
    ASSERT_EQ(std::memcmp(&dx, &x, sizeof x), 0) << d;
    // A point or an exponent marks the text as a float; bare digits would read as an integer.
    ASSERT_TRUE(j.find('.') != std::string::npos || j.find('e') != std::string::npos) << j;
    ASSERT_TRUE(d.find('.') != std::string::npos || d.find('e') != std::string::npos) << d;
  }
}

}  // namespace
