/*
 * Checks tw::saturating_cast from floating point to integers, and tw::round_half_away. The tables
 * expect NaN to give 0, values beyond the target's range to give its nearest limit, and the rest
 * to lose their fraction towards zero. check() runs one table for one integer type and names the
 * input of a failing row.
 */
#include "tw/common/saturate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

template <class I>
struct Case {
  float in;
  I out;
};

template <class I>
void check(std::initializer_list<Case<I>> cases) {
  for (const Case<I>& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.in);
    EXPECT_EQ(tw::saturating_cast<I>(c.in), c.out);
  }
}

TEST(SaturatingCast, U8) {
  // 255.9 still truncates to 255, while 256 is the first value that has to be clamped; -0.9
  // truncates to 0.
  check<std::uint8_t>({{NaN, 0},
                       {INF, 255},
                       {-INF, 0},
                       {-1.0f, 0},
                       {-0.9f, 0},
                       {0.0f, 0},
                       {254.99f, 254},
                       {255.0f, 255},
                       {255.9f, 255},
                       {256.0f, 255},
                       {1e30f, 255}});
}

TEST(SaturatingCast, U16) {
  check<std::uint16_t>({{NaN, 0},
                        {INF, 65535},
                        {-INF, 0},
                        {-5.0f, 0},
                        {65534.5f, 65534},
                        {65535.0f, 65535},
                        {65536.0f, 65535},
                        {70000.0f, 65535}});
}

TEST(SaturatingCast, U32) {
  // 4294967040 is the largest float below 2^32; 2^32 itself is out of range.
  check<std::uint32_t>({{NaN, 0u},
                        {INF, 4294967295u},
                        {-INF, 0u},
                        {-1.0f, 0u},
                        {1.9f, 1u},
                        {4294967040.0f, 4294967040u},
                        {4294967296.0f, 4294967295u}});
}

TEST(SaturatingCast, U64) {
  // 18446742974197923840 is 2^64 - 2^40, the largest float below 2^64. The next float is 2^64
  // itself, one past the largest result.
  check<std::uint64_t>({{NaN, 0u},
                        {INF, std::numeric_limits<std::uint64_t>::max()},
                        {-INF, 0u},
                        {-1.0f, 0u},
                        {18446742974197923840.0f, 18446742974197923840ull},
                        {18446744073709551616.0f, std::numeric_limits<std::uint64_t>::max()}});
}

TEST(SaturatingCast, I32) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  // The ends are not alike: 2^31 is one past hi and is clamped, while -2^31 is exactly lo.
  // 2147483520 and -2147483904 are the floats next to them, 128 below 2^31 and 256 below lo.
  check<std::int32_t>({{NaN, 0},
                       {INF, hi},
                       {-INF, lo},
                       {-0.5f, 0},
                       {-1.5f, -1},
                       {2.7f, 2},
                       {2147483520.0f, 2147483520},
                       {2147483648.0f, hi},
                       {-2147483648.0f, lo},
                       {-2147483904.0f, lo}});
}

TEST(SaturatingCast, FromDouble) {
  // A double holds 4294967295 exactly, which a float cannot, so the limit itself can be tested
  // here.
  EXPECT_EQ(tw::saturating_cast<std::uint32_t>(4294967295.0), 4294967295u);
  EXPECT_EQ(tw::saturating_cast<std::uint32_t>(4294967296.0), 4294967295u);
  EXPECT_EQ(tw::saturating_cast<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(tw::saturating_cast<std::uint8_t>(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
  // 2.5 to 3 and -2.5 to -3 set this rule apart from rounding halves to even, which gives 2 and
  // -2.
  const Case<std::int32_t> cases[] = {{0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {-0.5f, -1}, {-2.5f, -3}, {2.49f, 2}};
  for (const auto& c : cases) EXPECT_EQ(tw::round_half_away(c.in), static_cast<float>(c.out)) << c.in;
}

}  // namespace
