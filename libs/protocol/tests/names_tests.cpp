// The name rule shared with the server.
#include <gtest/gtest.h>

#include <string>

#include "tw/protocol/names.hpp"

namespace tw::protocol {
namespace {

TEST(Names, Table) {
  struct Case {
    std::string name;
    bool unicode;
    bool ascii;
  };
  std::string sixteen_two_byte;
  for (int i = 0; i < 16; ++i) sixteen_two_byte += "\xC3\xA9";  // é
  const Case cases[] = {
      {"Ann", true, true},
      {"Bob_2", true, true},
      {"abcdefghijklmnop", true, true},     // 16
      {"abcdefghijklmnopq", false, false},  // 17
      {"Al", false, false},
      {"", false, false},
      {"1abc", false, false},
      {"_abc", false, false},
      {"a_b", true, true},
      {"ab1", true, true},
      {"ab_", true, true},
      {"a b", false, false},
      {"a-b", false, false},
      {"O'Neil", false, false},
      {" Ann", false, false},
      {"\xC3\x89mile", true, false},    // Émile: 5 characters, 6 bytes
      {sixteen_two_byte, true, false},  // 16 characters, 32 bytes
      {sixteen_two_byte + "\xC3\xA9", false, false},
      {"ab\xC2\xB2", true, false},  // superscript two
      {"ab\xD9\xA3", true, false},  // Arabic-Indic digit three
      {"\xC2\xB2"
       "ab",
       false, false},                                         // a digit may not come first
      {"\xE6\x96\x87\xE5\xAD\x97\xE5\x90\x8D", true, false},  // three CJK letters
      {"ab\xC2\xA0"
       "c",
       false, false},  // no-break space
      {"ab\xE2\x80\x8B"
       "c",
       false, false},                         // zero-width space
      {"ab\xC3", false, false},               // not UTF-8
      {"Ann\xF0\x9F\x97\xA1", false, false},  // a symbol, not a letter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valid_name(c.name), c.unicode) << c.name;
    EXPECT_EQ(valid_ascii_name(c.name), c.ascii) << c.name;
  }
}

}  // namespace
}  // namespace tw::protocol
