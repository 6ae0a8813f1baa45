// The number, point and id forms that world messages show.
#include <gtest/gtest.h>

#include <limits>

#include "tw/world/number_text.hpp"

namespace tw::world {
namespace {

// Pins the exact text of floats, points, sizes and region ids. Single numbers appear without an
// exponent and drop a trailing .0, whole numbers are rounded first, and the point and size forms
// keep the .0.
TEST(ValidateNumberText, SingleNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  // The largest float shows its shortest digits padded with zeros here, while whole_number writes
  // out its exact value.
  const std::pair<float, const char*> cases[] = {
      {80.0f, "80"},
      {1.2f, "1.2"},
      {0.25f, "0.25"},
      {1e-5f, "0.00001"},
      {2.5e16f, "25000000000000000"},
      {-7.5f, "-7.5"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {inf, "inf"},
      {-inf, "-inf"},
      {1024.0f, "1024"},
      {100.5f, "100.5"},
      {0.1f, "0.1"},
      {3.4028235e38f, "340282350000000000000000000000000000000"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(display_number(v), text) << v;
}

// Only exact halves go to the even neighbour: 149.5 gives 150 but 300.5 gives 300. The sign
// outlives rounding, so -0.3 gives -0.
TEST(ValidateNumberText, WholeNumbersRoundTiesToEven) {
  const std::pair<float, const char*> cases[] = {
      {187.4f, "187"},
      {199.6f, "200"},
      {149.5f, "150"},
      {300.5f, "300"},
      {0.5f, "0"},
      {1.5f, "2"},
      {2.5f, "2"},
      {-0.3f, "-0"},
      {-12.5f, "-12"},
      {16777216.0f, "16777216"},
      {3.4028235e38f, "340282346638528859811704183484516925440"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(whole_number(v), text) << v;
}

TEST(ValidateNumberText, PointsSizesAndIds) {
  EXPECT_EQ(local_point_text(P2{512.0f, 300.5f}), "(512.0, 300.5)");
  // Unlike in display_number, a coordinate this small or large takes exponent form, and then
  // carries no .0.
  EXPECT_EQ(local_point_text(P2{1e-5f, 2.5e16f}), "(1e-5, 2.5e16)");
  EXPECT_EQ(p2_text(P2{1024.0f, 300.0f}), "P2 { x: 1024.0, z: 300.0 }");
  EXPECT_EQ(size_text({2.0f, 3.0f, 0.0f}), "[2.0, 3.0, 0.0]");
  EXPECT_EQ(region_pair_text(0, -1), "(0, -1)");
  EXPECT_EQ(region_id_text(1, 0), "RegionId { x: 1, z: 0 }");
}

}  // namespace
}  // namespace tw::world
