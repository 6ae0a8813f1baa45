#include "tw/common/plane.hpp"

#include <gtest/gtest.h>

#include "tw/common/float_order.hpp"

namespace {

TEST(YawBetween, FacingCases) {
  struct Case {
    const char* name;
    tw::P2 a, b;
    float yaw;
  };
  const Case cases[] = {
      {"towards +x", {0.0f, 0.0f}, {1.0f, 0.0f}, -1.5707964f},
      {"towards -x", {0.0f, 0.0f}, {-1.0f, 0.0f}, 1.5707964f},
      {"towards +x+z", {0.0f, 0.0f}, {1.0f, 1.0f}, -2.3561945f},
      // dx is a negative zero, so the result is -pi, not +pi.
      {"towards +z", {0.0f, 0.0f}, {0.0f, 1.0f}, -3.1415927f},
      {"towards -z", {0.0f, 0.0f}, {0.0f, -1.0f}, -0.0f},
      {"same point", {0.0f, 0.0f}, {0.0f, 0.0f}, -3.1415927f},
      // Away from the origin: a.x - b.x would be +0 here and give +pi.
      {"towards +z off origin", {5.0f, 5.0f}, {5.0f, 6.0f}, -3.1415927f},
      {"same point off origin", {-7.25f, 3.5f}, {-7.25f, 3.5f}, -3.1415927f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float y = tw::yaw_between(c.a, c.b);
    EXPECT_EQ(tw::f32_bits(y), tw::f32_bits(c.yaw)) << y;
  }
}

TEST(P2, RecordEqualityAndDefaults) {
  const tw::P2 p{1.0f, 2.0f};
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, 2.0f);
  EXPECT_EQ(p, (tw::P2{1.0f, 2.0f}));
  EXPECT_NE(p, (tw::P2{2.0f, 1.0f}));
  EXPECT_EQ(tw::P2{}, (tw::P2{0.0f, 0.0f}));
}

}  // namespace
