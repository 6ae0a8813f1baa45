/*
 * Checks character properties and lowercasing against hand-picked code points, then checks the
 * lookup tables themselves. The tests share no state and can run in any order. Reading the
 * internal tables header lets the last test confirm their sorting directly, which spot checks on
 * single characters could miss.
 */
#include "tw/common/unicode.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "../src/unicode_tables.hpp"

namespace {

namespace u = tw::unicode;

struct PropCase {
  char32_t c;
  bool alphabetic, numeric, xid_start, xid_continue, white_space;
};

TEST(UnicodeProperties, SpotChecks) {
  // Numeric does not imply usable in an identifier: decimal digits such as U+0663 may continue
  // one, letter numbers such as U+2160 may also start one, and other numbers such as U+00B2 may do
  // neither. The underscore continues an identifier but does not start one.
  const PropCase cases[] = {
      // c        alpha  num    start  cont   space
      {U'a', true, false, true, true, false},        {U'Z', true, false, true, true, false},
      {U'0', false, true, false, true, false},       {U'_', false, false, false, true, false},
      {U' ', false, false, false, false, true},      {U'\t', false, false, false, false, true},
      {U'-', false, false, false, false, false},     {0x0085, false, false, false, false, true},  // next line
      {0x00A0, false, false, false, false, true},                                                 // no-break space
      {0x00AA, true, false, true, true, false},     // feminine ordinal, first non-ASCII letter
      {0x00B2, false, true, false, false, false},   // superscript two (No)
      {0x00B5, true, false, true, true, false},     // micro sign
      {0x00B7, false, false, false, true, false},   // middle dot: continue only
      {0x00BD, false, true, false, false, false},   // one half (No)
      {0x0345, true, false, false, true, false},    // Other_Alphabetic combining mark
      {0x0663, false, true, false, true, false},    // Arabic-Indic digit three (Nd)
      {0x2160, true, true, true, true, false},      // Roman numeral one (Nl)
      {0x200B, false, false, false, false, false},  // zero width space is not white space
      {0x2028, false, false, false, false, true},   // line separator
      {0x3000, false, false, false, false, true},   // ideographic space
      {0x4E00, true, false, true, true, false},     // CJK ideograph
      {0xFEFF, false, false, false, false, false},  // byte-order mark
      {0x1D7CE, false, true, false, true, false},   // mathematical bold digit zero
      {0x20000, true, false, true, true, false},    // CJK extension B
      {0x10FFFF, false, false, false, false, false},
  };
  for (const PropCase& c : cases) {
    // C++20 deletes the narrow stream operator for char32_t, hence the cast to unsigned.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.c));
    EXPECT_EQ(u::is_alphabetic(c.c), c.alphabetic);
    EXPECT_EQ(u::is_numeric(c.c), c.numeric);
    EXPECT_EQ(u::is_xid_start(c.c), c.xid_start);
    EXPECT_EQ(u::is_xid_continue(c.c), c.xid_continue);
    EXPECT_EQ(u::is_white_space(c.c), c.white_space);
  }
}

TEST(UnicodeProperties, AsciiFastPathsAgreeWithTables) {
  for (char32_t c = 0; c < 0x100; ++c) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    // Each property is compared with its ASCII formula only up to the first non-ASCII member:
    // U+00A9 is still checked as not alphabetic, while U+00AA is a letter the formula would miss.
    const bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    const bool digit = c >= U'0' && c <= U'9';
    // Below U+00AA only ASCII letters are alphabetic; below U+00B2 only ASCII digits are numeric.
    if (c < 0xAA) {
      EXPECT_EQ(u::is_alphabetic(c), letter);
    }
    if (c < 0xB2) {
      EXPECT_EQ(u::is_numeric(c), digit);
    }
  }
}

TEST(UnicodeLowercase, SimpleMapping) {
  struct Case {
    char32_t from, to;
  };
  // One code point maps to one, so U+0130 becomes a plain i here, while full lowercasing also
  // yields the combining dot U+0307. Characters without a lowercase form come back unchanged.
  const Case cases[] = {
      {U'A', U'a'},     {U'Z', U'z'},       {U'a', U'a'},       {U'1', U'1'},
      {0x00C0, 0x00E0}, {0x00DE, 0x00FE},   {0x00D7, 0x00D7},  // multiplication sign stays
      {0x0130, U'i'},   {0x03A3, 0x03C3},   {0x0400, 0x0450},   {0x1E9E, 0x00DF},
      {0x2126, 0x03C9}, {0x10400, 0x10428}, {0x1E900, 0x1E922}, {0x10FFFF, 0x10FFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(u::simple_lowercase(c.from)), static_cast<unsigned>(c.to))
        << std::hex << static_cast<unsigned>(c.from);
  }
}

TEST(UnicodeLowercase, FullLowercasingOfText) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Sigma takes its final form only after a cased letter and with none following, looking past
  // case-ignorable characters. In the case with the apostrophe the search skips it and finds B, so
  // the sigma becomes CF 83, not CF 82. The literal with FF is split because B is a hex digit and
  // would be read into the escape.
  const Case cases[] = {
      {"HeLLo_42", "hello_42"},
      {"\xC3\x84RGER", "\xC3\xA4rger"},                                          // ÄRGER
      {"\xC4\xB0", "i\xCC\x87"},                                                 // İ -> i + combining dot
      {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ -> οδος
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                                  // ΣΑ: sigma starts the word
      {"\xCE\xA3", "\xCF\x83"},                                                  // lone sigma
      {"A\xCE\xA3.", "a\xCF\x82."},                                              // word-final before punctuation
      {"A\xCE\xA3'B", "a\xCF\x83'b"},                                            // apostrophe is case-ignorable
      {"bad\xFF"
       "BYTE",
       "bad\xFF"
       "byte"},  // invalid byte kept
  };
  for (const Case& c : cases) EXPECT_EQ(u::to_lowercase(c.in), c.out) << c.in;
}

TEST(UnicodeTables, SortedAndDisjoint) {
  namespace t = tw::unicode::tables;
  struct Table {
    const char* name;
    const t::CodeRange* ranges;
    std::size_t size;
  };
  const Table tables[] = {
      {"alphabetic", t::alphabetic, t::alphabetic_size},
      {"numeric", t::numeric, t::numeric_size},
      {"xid_start", t::xid_start, t::xid_start_size},
      {"xid_continue", t::xid_continue, t::xid_continue_size},
      {"white_space", t::white_space, t::white_space_size},
      {"cased", t::cased, t::cased_size},
      {"case_ignorable", t::case_ignorable, t::case_ignorable_size},
  };
  for (const Table& tab : tables) {
    SCOPED_TRACE(tab.name);
    // An empty table would skip the loop below and pass unnoticed.
    ASSERT_GT(tab.size, 0u);
    for (std::size_t i = 0; i < tab.size; ++i) {
      EXPECT_LE(tab.ranges[i].lo, tab.ranges[i].hi);
      if (i > 0) {
        // The strict comparison rejects a shared boundary but lets neighbours touch: hi 0x5A
        // followed by lo 0x5B passes, followed by lo 0x5A it fails.
        EXPECT_LT(tab.ranges[i - 1].hi, tab.ranges[i].lo);
      }
    }
  }
  // Strict order also rules out duplicates, so a source code point has at most one entry.
  for (std::size_t i = 1; i < t::lowercase_size; ++i) EXPECT_LT(t::lowercase[i - 1].from, t::lowercase[i].from);
  EXPECT_STREQ(u::unicode_version(), t::unicode_version);
}

}  // namespace
