/*
 * Exercises tw::Result with a value, an error, a move-only value and no value type at all. A plain
 * value or a tw::unexpected converts to the Result, as the two returns of parse_digit show.
 * Reading the value of a Result that holds an error must throw std::logic_error.
 */
#include "tw/common/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

tw::Result<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') return tw::unexpected(std::string("not a digit: ") + c);
  // The check above keeps this in 0 to 9: '7' - '0' is 7.
  return c - '0';
}

TEST(Result, ValueAndError) {
  const auto ok = parse_digit('7');
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(static_cast<bool>(ok));
  EXPECT_EQ(ok.value(), 7);
  EXPECT_EQ(*ok, 7);

  const auto bad = parse_digit('x');
  ASSERT_FALSE(bad.has_value());
  EXPECT_FALSE(static_cast<bool>(bad));
  EXPECT_EQ(bad.error(), "not a digit: x");
  EXPECT_THROW((void)bad.value(), std::logic_error);
  EXPECT_THROW((void)*bad, std::logic_error);
}

TEST(Result, MoveOnlyValueAndArrow) {
  tw::Result<std::unique_ptr<std::string>, int> r = std::make_unique<std::string>("abc");
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)->size(), 3u);
  // The move lets value() hand the pointer over; a unique_ptr cannot be copied out.
  std::unique_ptr<std::string> taken = std::move(r).value();
  EXPECT_EQ(*taken, "abc");

  tw::Result<std::string, int> s = std::string("hello");
  EXPECT_EQ(s->size(), 5u);
  tw::Result<std::string, int> e = tw::unexpected(42);
  EXPECT_EQ(e.error(), 42);
}

TEST(Result, VoidSuccessAndError) {
  // Built without arguments, a void Result counts as success.
  tw::Result<void, std::string> ok;
  EXPECT_TRUE(ok.has_value());
  EXPECT_NO_THROW(ok.value());
  tw::Result<void, std::string> bad = tw::unexpected(std::string("disk full"));
  EXPECT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "disk full");
  EXPECT_THROW(bad.value(), std::logic_error);
}

}  // namespace
