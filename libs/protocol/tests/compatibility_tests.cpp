#include <gtest/gtest.h>

#include "tw/protocol/compatibility.hpp"

namespace tw::protocol {
namespace {

TEST(CompatibilityValue, HashesTheThreeInputsLittleEndianInOrder) {
  // FNV-1a-64 of 01 00.. (8) 02 00.. (8) 0b 00 00 00, worked out byte by byte.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const unsigned char bytes[20] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0};
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ULL;
  }
  EXPECT_EQ(compatibility_value(1, 2, 11), h);
  EXPECT_NE(compatibility_value(2, 1, 11), h);
}

}  // namespace
}  // namespace tw::protocol
