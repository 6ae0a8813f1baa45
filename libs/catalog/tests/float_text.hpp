#pragma once
// Expected floats are kept as the decimal texts of the tables: the value is
// the f32 nearest to the text, and its catalog JSON form is the text itself.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "tw/common/shortest_float.hpp"

namespace tw::catalog::test {

inline float f32(std::string_view text) {
  float v = 0.0f;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(res.ec == std::errc() && res.ptr == text.data() + text.size()) << text;
  return v;
}

inline ::testing::AssertionResult same_float(const char* actual_expr, const char* text_expr, float actual,
                                             std::string_view text) {
  const float expected = f32(text);
  const std::string written = tw::json_float(actual);
  if (std::bit_cast<std::uint32_t>(actual) == std::bit_cast<std::uint32_t>(expected) && written == text) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual_expr << " is " << written << ", expected " << text_expr << " = "
                                       << text;
}

}  // namespace tw::catalog::test

#define EXPECT_FLOAT_TEXT(actual, text) EXPECT_PRED_FORMAT2(::tw::catalog::test::same_float, actual, text)
