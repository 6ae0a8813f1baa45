/*
 * Pins down how the float helpers treat values that plain comparison handles badly: NaN, the
 * infinities, subnormals and the two zeros. Results are compared by value where that is enough,
 * with isnan where NaN is expected, and by bit pattern where the sign of a zero or the bits of a
 * NaN count.
 */
#include "tw/common/float_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

TEST(NanMinMax, NanOperandIsIgnored) {
  struct Case {
    float a, b, min, max;
  };
  const Case cases[] = {
      {NaN, 1.0f, 1.0f, 1.0f},    {1.0f, NaN, 1.0f, 1.0f}, {-2.0f, 3.0f, -2.0f, 3.0f},
      {3.0f, -2.0f, -2.0f, 3.0f}, {-INF, NaN, -INF, -INF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(tw::min_ignore_nan(c.a, c.b), c.min);
    EXPECT_EQ(tw::max_ignore_nan(c.a, c.b), c.max);
    // Every float widens to double exactly, so the same table serves the double calls.
    EXPECT_EQ(tw::min_ignore_nan(static_cast<double>(c.a), static_cast<double>(c.b)), static_cast<double>(c.min));
    EXPECT_EQ(tw::max_ignore_nan(static_cast<double>(c.a), static_cast<double>(c.b)), static_cast<double>(c.max));
  }
  // With no number among the operands there is nothing to prefer, so NaN comes out.
  EXPECT_TRUE(std::isnan(tw::min_ignore_nan(NaN, NaN)));
  EXPECT_TRUE(std::isnan(tw::max_ignore_nan(NaN, NaN)));
}

TEST(NanClamp, KeepsNanAndClampsTheRest) {
  EXPECT_TRUE(std::isnan(tw::clamp_keep_nan(NaN, 0.0f, 1.0f)));
  EXPECT_TRUE(std::isnan(tw::clamp_keep_nan(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0)));
  EXPECT_EQ(tw::clamp_keep_nan(-1.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(tw::clamp_keep_nan(2.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(tw::clamp_keep_nan(0.25f, 0.0f, 1.0f), 0.25f);
  EXPECT_EQ(tw::clamp_keep_nan(INF, 0.0f, 1.0f), 1.0f);
}

TEST(TotalOrder, SortsEveryClassOfValue) {
  // The same quiet NaN as pos_nan but with the sign bit set: it sorts below -INF, the positive one
  // above INF.
  const float neg_nan = tw::f32_from_bits(0xFFC00000u);
  const float pos_nan = tw::f32_from_bits(0x7FC00000u);
  const float min_sub = std::numeric_limits<float>::denorm_min();
  const std::vector<float> expected = {neg_nan, -INF, -1.0f, -min_sub, -0.0f, 0.0f, min_sub, 1.0f, INF, pos_nan};
  std::vector<float> v = expected;
  std::reverse(v.begin(), v.end());
  // std::sort needs a strict weak ordering, which plain < does not give once a NaN is in the list.
  std::sort(v.begin(), v.end(), [](float a, float b) { return tw::total_less(a, b); });
  ASSERT_EQ(v.size(), expected.size());
  // Compared as bits, since == would not notice swapped zeros and would fail for a NaN in its
  // right place.
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(tw::f32_bits(v[i]), tw::f32_bits(expected[i])) << i;

  EXPECT_TRUE(tw::total_less(-0.0, 0.0));
  EXPECT_FALSE(tw::total_less(0.0, -0.0));
  EXPECT_TRUE(tw::total_less(-std::numeric_limits<double>::infinity(), -1e300));
  EXPECT_TRUE(tw::total_less(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(tw::total_less(tw::f64_from_bits(0xFFF8000000000000ull), -std::numeric_limits<double>::infinity()));
}

TEST(FloatBits, RoundTripKeepsNanPayload) {
  EXPECT_EQ(tw::f32_bits(1.0f), 0x3F800000u);
  // 0x7FA00001 has the quiet bit 0x00400000 clear; a step that quiets the NaN would return
  // 0x7FE00001.
  EXPECT_EQ(tw::f32_bits(tw::f32_from_bits(0x7FA00001u)), 0x7FA00001u);
  EXPECT_EQ(tw::f64_bits(1.5), 0x3FF8000000000000ull);
  EXPECT_EQ(tw::f64_bits(tw::f64_from_bits(0xFFF0000000000123ull)), 0xFFF0000000000123ull);
}

}  // namespace
