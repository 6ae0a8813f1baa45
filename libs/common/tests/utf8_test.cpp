/*
 * Tests UTF-8 checking, decoding, stepping, encoding and lossy repair. Hand-picked cases cover the
 * limits of the sequence lengths and several kinds of malformed input. An exhaustive test then
 * round-trips every scalar value and counts the accepted two- and three-byte sequences, so a
 * decoder that takes too much or too little there fails. The tests share no state.
 */
#include "tw/common/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tw::Utf8Status;

// The bytes are a std::string so that a case can hold a zero byte by giving an explicit length.
struct CheckCase {
  const char* name;
  std::string bytes;
  Utf8Status status;
};

TEST(Utf8Check, ValidTruncatedInvalid) {
  // Truncated means the text ends while more bytes could still complete it: E2 82 at the end is
  // truncated, but E2 82 61 is invalid. Overlong forms are invalid: C1 BF would give 0x7F, which
  // fits in one byte. F4 90 80 80 would give 0x110000, just past the last scalar value.
  const CheckCase cases[] = {
      {"empty", "", Utf8Status::Ok},
      {"ascii", "abc", Utf8Status::Ok},
      {"nul", std::string("a\0b", 3), Utf8Status::Ok},
      {"two bytes", "\xC3\xA9", Utf8Status::Ok},
      {"three bytes", "\xE2\x82\xAC", Utf8Status::Ok},
      {"four bytes", "\xF0\x9F\x98\x80", Utf8Status::Ok},
      {"U+D7FF before surrogates", "\xED\x9F\xBF", Utf8Status::Ok},
      {"U+E000 after surrogates", "\xEE\x80\x80", Utf8Status::Ok},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", Utf8Status::Ok},
      {"smallest 3-byte", "\xE0\xA0\x80", Utf8Status::Ok},
      {"smallest 4-byte", "\xF0\x90\x80\x80", Utf8Status::Ok},

      {"2-byte cut", "\xC3", Utf8Status::Truncated},
      {"3-byte cut after 2", "\xE2\x82", Utf8Status::Truncated},
      {"4-byte cut after 3", "a\xF0\x9F\x98", Utf8Status::Truncated},
      {"lead alone at end", "abc\xE2", Utf8Status::Truncated},

      {"bad continuation", "\xC3\x28", Utf8Status::Invalid},
      {"stray continuation", "\x80", Utf8Status::Invalid},
      {"cut sequence mid-text",
       "\xE2\x82"
       "a",
       Utf8Status::Invalid},
      {"cut sequence before another", "\xE2\x82\xE2\x82\xAC", Utf8Status::Invalid},
      {"overlong NUL", "\xC0\x80", Utf8Status::Invalid},
      {"overlong C1", "\xC1\xBF", Utf8Status::Invalid},
      {"overlong 3-byte", "\xE0\x80\x80", Utf8Status::Invalid},
      {"overlong 3-byte high", "\xE0\x9F\xBF", Utf8Status::Invalid},
      {"overlong 4-byte", "\xF0\x8F\xBF\xBF", Utf8Status::Invalid},
      {"surrogate D800", "\xED\xA0\x80", Utf8Status::Invalid},
      {"surrogate DFFF", "\xED\xBF\xBF", Utf8Status::Invalid},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8Status::Invalid},
      {"F5 lead", "\xF5\x80\x80\x80", Utf8Status::Invalid},
      {"FF byte", "\xFF", Utf8Status::Invalid},
      // A prefix that can no longer become valid is invalid, not truncated.
      {"overlong prefix at end", "\xE0\x80", Utf8Status::Invalid},
      {"surrogate prefix at end", "\xED\xA0", Utf8Status::Invalid},
      {"too-large prefix at end", "\xF4\x90", Utf8Status::Invalid},
      {"C0 lead at end", "\xC0", Utf8Status::Invalid},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tw::utf8_check(c.bytes), c.status);
    EXPECT_EQ(tw::utf8_valid(c.bytes), c.status == Utf8Status::Ok);
    // Truncated input fails to decode just as invalid input does; empty input gives an empty
    // string, not nullopt.
    EXPECT_EQ(tw::utf8_decode(c.bytes).has_value(), c.status == Utf8Status::Ok);
  }
}

TEST(Utf8Decode, ScalarValues) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
  const auto d = tw::utf8_decode(s);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(*d, (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600, 0x10FFFF}));
  // Length counts scalar values, not bytes: the 1 + 2 + 3 + 4 + 4 = 14 bytes give 5.
  EXPECT_EQ(tw::utf8_length(s), 5u);
}

TEST(Utf8Next, AdvancesOnlyOnSuccess) {
  const std::string s = "\xE2\x82\xAC\xC3(";
  std::size_t pos = 0;
  EXPECT_EQ(tw::utf8_next(s, pos), char32_t{0x20AC});
  EXPECT_EQ(pos, 3u);
  // C3 at offset 3 needs a continuation byte and finds 0x28. The position stays put, so a caller
  // that wants to go on must step past the bad byte itself, as the assignment of 4 does.
  EXPECT_EQ(tw::utf8_next(s, pos), std::nullopt);
  EXPECT_EQ(pos, 3u);
  pos = 4;
  EXPECT_EQ(tw::utf8_next(s, pos), char32_t{U'('});
  EXPECT_EQ(pos, 5u);
  // The end gives nullopt just as a malformed sequence does; comparing pos with the size tells
  // them apart.
  EXPECT_EQ(tw::utf8_next(s, pos), std::nullopt);
  EXPECT_EQ(pos, 5u);
}

TEST(Utf8Encode, RoundTripsAndReplacesNonScalars) {
  struct Case {
    char32_t c;
    std::string bytes;
  };
  // The valid rows sit on both sides of each length change, such as 0x7FF in two bytes and 0x800
  // in three.
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // No UTF-8 form exists; writing the replacement keeps the text valid.
      {0xD800, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    const std::string enc = tw::utf8_encode(c.c);
    EXPECT_EQ(enc, c.bytes);
    EXPECT_TRUE(tw::utf8_valid(enc));
  }
  std::string out = "x";
  tw::utf8_append(out, 0x1F600);
  EXPECT_EQ(out, "x\xF0\x9F\x98\x80");
}

// Every scalar value encodes and decodes back; every accepted 2- and 3-byte
// sequence is the one canonical form of a scalar value, so no overlong form
// or surrogate slips through.
TEST(Utf8Exhaustive, AcceptsExactlyTheCanonicalForms) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Encoding a surrogate writes U+FFFD, so it would not round-trip.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string enc = tw::utf8_encode(c);
    const auto dec = tw::utf8_decode(enc);
    ASSERT_TRUE(dec && dec->size() == 1 && (*dec)[0] == c) << static_cast<unsigned>(c);
  }
  std::size_t valid2 = 0;
  // Starts at 0x80 because an ASCII first byte could give two characters and fail the size check.
  for (unsigned b0 = 0x80; b0 < 0x100; ++b0) {
    for (unsigned b1 = 0; b1 < 0x100; ++b1) {
      const std::string s{static_cast<char>(b0), static_cast<char>(b1)};
      const auto dec = tw::utf8_decode(s);
      if (!dec) continue;
      ++valid2;
      ASSERT_EQ(dec->size(), 1u);
      ASSERT_EQ(tw::utf8_encode((*dec)[0]), s);
    }
  }
  // 1920 in all: 30 lead bytes (C2 to DF) times 64 continuation bytes.
  EXPECT_EQ(valid2, 0x800u - 0x80u);
  std::size_t valid3 = 0;
  for (unsigned b0 = 0xE0; b0 < 0xF0; ++b0) {
    for (unsigned b1 = 0; b1 < 0x100; ++b1) {
      for (unsigned b2 = 0; b2 < 0x100; ++b2) {
        const std::string s{static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2)};
        const auto dec = tw::utf8_decode(s);
        if (!dec) continue;
        ++valid3;
        ASSERT_EQ(dec->size(), 1u);
        ASSERT_FALSE((*dec)[0] >= 0xD800 && (*dec)[0] <= 0xDFFF);
        ASSERT_EQ(tw::utf8_encode((*dec)[0]), s);
      }
    }
  }
  // 65536 - 2048 - 2048 = 61440; the first 2048 taken off are the values that have shorter forms.
  EXPECT_EQ(valid3, 0x10000u - 0x800u - 0x800u);  // minus the surrogates
}

// A prefix that could have begun a valid sequence is replaced as a whole, so E2 82 gives one mark.
// ED allows only 80 to 9F next, so in ED A0 80 each byte gets its own.
TEST(LossyUtf8, ReplacesEachInvalidSequenceOnce) {
  EXPECT_EQ(tw::utf8_lossy("ok \xC3\xA9"), "ok \xC3\xA9");
  EXPECT_EQ(tw::utf8_lossy("a\xFF"
                           "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A cut three-byte sequence is one replacement; a lone continuation byte another.
  EXPECT_EQ(tw::utf8_lossy("\xE2\x82"
                           "x\x80"),
            "\xEF\xBF\xBD"
            "x\xEF\xBF\xBD");
  // A surrogate's encoding is three replacements (its second byte cannot follow ED).
  EXPECT_EQ(tw::utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
