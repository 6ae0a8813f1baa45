#include "tw/common/fnv.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct FnvCase {
  const char* text;
  std::uint64_t hash;
};

TEST(Fnv1a64, KnownVectors) {
  const FnvCase cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
  };
  for (const FnvCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tw::fnv1a64(c.text), c.hash);
    const std::string s = c.text;
    EXPECT_EQ(tw::fnv1a64(reinterpret_cast<const unsigned char*>(s.data()), s.size()), c.hash);
  }
  static_assert(tw::fnv1a64("a") == 0xaf63dc4c8601ec8cULL);
}

// A char above 0x7F must hash as its unsigned byte; sign extension would
// change every bit above the low eight.
TEST(Fnv1a64, HighBytesHashAsUnsigned) {
  const unsigned char bytes[] = {0xFF, 0x80, 0xC3, 0xA9};
  const std::string text("\xFF\x80\xC3\xA9", 4);
  EXPECT_EQ(tw::fnv1a64(text), tw::fnv1a64(bytes, sizeof bytes));
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ULL;
  EXPECT_EQ(tw::fnv1a64(bytes, sizeof bytes), h);
}

TEST(Fnv1a64, IncrementalEqualsOneShot) {
  tw::Fnv1a inc;
  inc.u32_le(2);
  inc.text("foo");
  inc.bytes("bar", 3);
  inc.u64_le(0x0102030405060708ULL);
  const std::string all =
      std::string("\x02\x00\x00\x00", 4) + "foobar" + std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8);
  EXPECT_EQ(inc.h, tw::fnv1a64(all));
  // Continuing from an earlier hash is the same as hashing the concatenation.
  EXPECT_EQ(tw::fnv1a64("bar", tw::fnv1a64("foo")), tw::fnv1a64("foobar"));
}

}  // namespace
