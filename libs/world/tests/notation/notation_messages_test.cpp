// Every message of the notation reader, with the span where it arises.
#include <gtest/gtest.h>

#include <string>

#include "notation_test_util.hpp"

namespace tw::world::testing {
namespace {

// Runs the notation reader over many short documents and pins, for each, acceptance or the exact
// message and place of its fault. cases() builds the table, in which a row pairs a kind of
// document and its text with the outcome as one string; the test at the end hands the first two to
// outcome and compares the result with the third. Rows share no state, so they can be added or
// moved freely. They are grouped by the part of the notation they try, from numbers and texts to
// records, lists, tuples and enumerations.
struct Case {
  // Picks the record the text is read as, and with it the field types that set the limits. The
  // same number can pass in one kind and fail in another: 256 is too large for the second value of
  // Monster, while 4294967295 still fits the generator of World. Monster is written as a bare
  // tuple, so its rows carry no field names.
  Doc doc;
  // Often an unfinished document on purpose, because reading ends at the first fault:
  // (water_level: abc) has no generator, but fails on the float first. Backslashes are C++ escapes
  // before the reader sees them: \\q arrives as a backslash and a q, while \xC3\xA9 puts two raw
  // bytes in the text. A C++ hex escape takes in all the hex digits that follow it, so a raw byte
  // before such a digit needs a split literal.
  std::string input;
  // Lines and columns count from 1, and the second place is one past the end: in the first row the
  // suffix u8 fills columns 14 and 15, which gives 1:14-1:16. A span often marks the step just
  // before the fault: in (water_level: abc) it is the space in column 14, not the word that starts
  // at 15. A span over a line feed ends on the next line, as in 1:34-2:1.
  std::string expected;  // "ok" or "line:column[-line:column]: message"
};

// Shared ending of the message for an unknown WorldSpec field. The names stand in a fixed order,
// so a field added to WorldSpec changes this text and with it the rows that append it.
// Enumerations list their choices in the same style in their own rows: three names read "one of a,
// b, or c", two read "either a or b".
constexpr const char* WORLD_FIELDS = "expected one of `generator`, `water_level`, or `regions` instead";

// Builds the table anew at each call and returns it by value. Many rows come in pairs that mark
// the border of a rule, one just inside and one just outside: 255 passes and 256 fails, -0 passes
// and -1 fails, a final comma after the third Monster value passes and a fourth value fails. Keep
// both halves when changing a limit.
std::vector<Case> cases() {
  // A std::string is needed here, because a string literal cannot be joined by + to the const
  // char* of WORLD_FIELDS: that would add two pointers. The rows append this text after the part
  // that names the unknown field.
  const std::string fields = WORLD_FIELDS;
  // Some rows rest on facts about Unicode. D800 is a surrogate and 110000 lies past the last code
  // point, 10FFFF, so neither is a character. The bytes E2 80 A8 are the line separator, which
  // counts as whitespace; C2 A0, the no-break space, and EF BB BF, the byte order mark, do not and
  // leave the opening bracket unfound. C3 A9 is one letter in two bytes, which is why the x after
  // it stands in column 18 and not 19. FF cannot occur in valid UTF-8.
  return {
      // ---- integers ----
      {Doc::World, "(generator: 5u8, water_level: 1, regions: [])",
       "1:14-1:16: Expected an 32-bit unsigned integer but found 5u8 instead"},
      {Doc::World, "(generator: 5u32, water_level: 1, regions: [])", "ok"},
      {Doc::Monster, "(\"wolf\", 256, 1)", "1:10-1:13: Integer is out of bounds"},
      {Doc::Monster, "(\"wolf\", 255, 1)", "ok"},
      {Doc::World, "(generator: -1, water_level: 1, regions: [])", "1:14-1:15: Integer is out of bounds"},
      {Doc::World, "(generator: -0, water_level: 1, regions: [])", "ok"},
      {Doc::World, "(generator: 12a, water_level: 1, regions: [])",
       "1:13-1:15: Invalid digit 'a' for base 10 integers"},
      {Doc::World, "(generator: _5, water_level: 1, regions: [])",
       "1:12-1:13: Unexpected leading underscore in a number"},
      {Doc::World, "(generator: , water_level: 1, regions: [])", "1:12-1:13: Expected integer"},
      {Doc::World, "(generator: 0x, water_level: 1, regions: [])", "1:13-1:15: Expected integer"},
      {Doc::World, "(generator: 0b102, water_level: 1, regions: [])",
       "1:15-1:17: Invalid digit '2' for base 2 integers"},
      {Doc::World, "(generator: 4294967296, water_level: 1, regions: [])", "1:13-1:23: Integer is out of bounds"},
      {Doc::World, "(generator: 4294967295, water_level: 1, regions: [])", "ok"},
      // The overflow is found before the bad digit that follows it.
      {Doc::Monster, "(\"w\", 9999a, 1)", "1:7-1:12: Integer is out of bounds"},
      {Doc::World, "(generator: b'a', water_level: 1, regions: [])",
       "1:16-1:17: Expected an 32-bit unsigned integer but found b'a' instead"},
      {Doc::Monster, "(\"w\", b'a', 1)", "ok"},
      {Doc::Monster, "(\"w\", b'\\u{41}', 1)", "1:14-1:15: Unexpected Unicode escape in byte literal"},
      {Doc::Monster, "(\"w\", b'\xC3\xA9', 1)", "1:9-1:10: Expected byte literal"},
      {Doc::Monster, "(\"w\", b'ab', 1)", "1:9-1:10: Expected byte literal"},
      {Doc::Monster, "(\"w\", 300u8, 1)", "1:7-1:10: Integer is out of bounds"},
      {Doc::Monster, "(\"w\", 5u32, 1)", "1:8-1:11: Expected an 8-bit unsigned integer but found 5u32 instead"},
      {Doc::Region, "(id: (40000, 0))", "1:7-1:12: Integer is out of bounds"},
      {Doc::Region, "(id: (5u8, 0))", "1:8-1:10: Expected an 16-bit signed integer but found 5u8 instead"},
      // A fraction in an integer field: 1 is read, the rest is refused.
      {Doc::World, "(generator: 1.5, water_level: 1, regions: [])", "1:14: Expected comma"},
      // A suffix must be a whole word.
      {Doc::World, "(generator: 5u8x, water_level: 1, regions: [])", "1:14: Expected comma"},

      // ---- floats ----
      {Doc::World, "(water_level: 1._5)", "1:15-1:17: Unexpected underscore in float"},
      {Doc::World, "(water_level: -_1)", "1:15-1:16: Unexpected underscore in float"},
      {Doc::World, "(water_level: 2.5f64)",
       "1:18-1:21: Expected a 32-bit floating point number but found 2.5f64 instead"},
      {Doc::World, "(water_level: inff64)",
       "1:15-1:21: Expected a 32-bit floating point number but found inff64 instead"},
      {Doc::World, "(water_level: abc)", "1:14-1:15: Expected float"},
      {Doc::World, "(water_level: _1)", "1:14-1:15: Unexpected leading underscore in a number"},
      {Doc::World, "(water_level: 1e)", "1:14-1:15: Expected float"},
      {Doc::World, "(water_level: e5)", "1:14-1:15: Expected float"},
      {Doc::World, "(water_level: -f32)", "1:14-1:15: Expected float"},
      {Doc::World, "(water_level: 1..2)", "1:16: Expected comma"},

      // ---- booleans ----
      {Doc::Spot, "(camp: yes)", "1:7-1:8: Expected boolean"},
      {Doc::Spot, "(camp: truex)", "1:7-1:8: Expected boolean"},

      // ---- texts ----
      {Doc::Intersection, "(id: abc)", "1:5-1:6: Expected string"},
      {Doc::Intersection, "(id: \"abc)", "1:6-1:7: Expected end of string"},
      {Doc::Intersection, "(id: \"a\\qb\")", "1:9-1:10: Unknown escape character"},
      {Doc::Intersection, "(id: \"\\x4g\")", "1:10-1:11: Non-hex digit found"},
      {Doc::Intersection, "(id: \"\\u{zz}\")", "1:10-1:11: Non-hex digit found"},
      {Doc::Intersection, "(id: \"\\u41\")", "1:8-1:9: Missing { in Unicode escape"},
      {Doc::Intersection, "(id: \"\\u{}\")", "1:9-1:10: Expected 1-6 digits, got 0 digits in Unicode escape"},
      {Doc::Intersection, "(id: \"\\u{1234567}\")", "1:15-1:16: No } at the end of Unicode escape"},
      {Doc::Intersection, "(id: \"\\u{D800}\")", "1:14-1:15: Not a valid Unicode-escaped character"},
      {Doc::Intersection, "(id: \"\\u{110000}\")", "1:16-1:17: Not a valid Unicode-escaped character"},
      {Doc::Intersection, "(id: \"\\xC3\")", "1:10-1:11: Not a valid byte-escaped Unicode character"},
      {Doc::Intersection, "(id: r#abc)", "1:7-1:8: Expected string"},
      {Doc::Intersection, "(id: r#\"abc\")", "1:8-1:9: Expected end of string"},
      // Without a closing quote the text fails as unclosed, bad escape or not.
      {Doc::Intersection, "(id: \"\\q", "1:6-1:7: Expected end of string"},

      // ---- whitespace, comments, positions ----
      {Doc::World, "(/* a /* nested */ comment */ generator: 2, water_level: 1, regions: [])", "ok"},
      {Doc::World, "(generator: 2, water_level: 1, regions: []) // last line", "ok"},
      {Doc::World, "// first\n(generator: 2, // c\n water_level: 1, regions: [])\n/* end */\n", "ok"},
      {Doc::World, "( /* open", "1:3-1:10: Unclosed block comment"},
      {Doc::World, "( /* a /* b */", "1:3-1:15: Unclosed block comment"},
      // The character after "/" is looked at, not consumed: the span is the "/".
      {Doc::World, "(generator: 1 /x", "1:15-1:16: Unexpected char 'x'"},
      {Doc::World, "(generator: 1 /'", "1:15-1:16: Unexpected char '\\''"},
      // A comment is one step: a fault after it spans the whole comment.
      {Doc::World, "(regions: [\"a\" /* c */", "1:16-1:23: Expected comma"},
      {Doc::World, "(regions: [\"a\" // c", "1:16-1:20: Expected comma"},
      {Doc::World, "(generator: 1 /", "1:15-1:16: Unexpected end of input"},
      // Columns count characters, not bytes.
      {Doc::World, "(regions: [\"\xC3\xA9\"], x: 1)",
       "1:18-1:19: Unexpected field named `x` in `WorldSpec`, " + fields},
      {Doc::World, "(regions: [\"\xF0\x9F\x98\x80\"],\n  x: 1)",
       "2:3-2:4: Unexpected field named `x` in `WorldSpec`, " + fields},
      {Doc::World, "\xE2\x80\xA8(generator: 2, water_level: 1, regions: [])", "ok"},
      {Doc::World, "\xC2\xA0(generator: 2, water_level: 1, regions: [])",
       "1:1: Expected opening `(` for struct `WorldSpec`"},
      {Doc::World, "\xEF\xBB\xBF(generator: 2, water_level: 1, regions: [])",
       "1:1: Expected opening `(` for struct `WorldSpec`"},
      {Doc::World, "(generator: \xFF)", "1:13: The content is not valid UTF-8"},

      // ---- attributes ----
      {Doc::World, "#[enable(implicit_some)]", "1:2: Expected an `#![enable(...)]` attribute"},
      {Doc::World, "#![enable(implicit_some,)] (generator: 2, water_level: 1, regions: [])", "ok"},
      {Doc::World, "#![enable(implicit_some unwrap_newtypes)]", "1:24-1:25: Expected comma"},
      {Doc::World, "#![enable(fast_mode)]", "1:11-1:20: No reader switch named `fast_mode`"},
      {Doc::World, "#![enable(implicit_some]", "1:24: Expected closing `)]` after the enable attribute"},
      {Doc::World, "#![enable(implicit_some))", "1:25: Expected closing `)]` after the enable attribute"},
      {Doc::World, "#![type = \"x\"] #![schema = \"y\"]\n(generator: 2, water_level: 1, regions: [])", "ok"},
      {Doc::World, "#![type \"x\"]", "1:8-1:9: Expected an `#![enable(...)]` attribute"},
      {Doc::World, "#![type = \"x\")", "1:14: Expected closing `)]` after the enable attribute"},
      {Doc::World, "#![foo]", "1:4: Expected an `#![enable(...)]` attribute"},
      {Doc::World, "#![enable()]", "1:11: Expected identifier"},
      {Doc::World, "#![enable(explicit_struct_names)]\n(generator: 2, water_level: 1, regions: [])",
       "1:34-2:1: Expected the explicit struct name `WorldSpec`, but none was found"},
      {Doc::World, "#![enable(explicit_struct_names)]\nWorldSpec(generator: 2, water_level: 1, regions: [])", "ok"},
      // A "#" after the top record is no attribute.
      {Doc::World, "(generator: 2, water_level: 1, regions: [])\n#![enable(implicit_some)]",
       "1:44-2:1: Non-whitespace trailing characters"},

      // ---- names ----
      {Doc::World, "(r#generator: 2, water_level: 1, regions: [])", "ok"},
      {Doc::World, "(gen.erator: 2)",
       "1:2: Found invalid std identifier \"gen.erator\", try the raw identifier "
       "`r#gen.erator` instead"},
      {Doc::World, "(9lives: 1)",
       "1:2: Found invalid std identifier \"9lives\", try the raw identifier `r#9lives` instead"},
      {Doc::World, "(r#gen.erator: 2)", "1:4-1:14: Unexpected field named `r#gen.erator` in `WorldSpec`, " + fields},
      {Doc::World, "(\"generator\": 2)", "1:2: Expected identifier"},
      {Doc::World, "(r\"x\": 1)", "1:2: Expected identifier"},
      {Doc::World, "(r#: 1)", "1:2-1:4: Expected identifier"},
      {Doc::World, "(Generator: 2)", "1:2-1:11: Unexpected field named `Generator` in `WorldSpec`, " + fields},

      // ---- records ----
      {Doc::World, "WorldSpec(generator: 2, water_level: 3, regions: [],)", "ok"},
      {Doc::World, "WorldSpec (generator: 2, water_level: 3, regions: [])", "ok"},
      {Doc::World, "RegionSpec(generator: 2)", "1:1-1:11: Expected struct `WorldSpec` but found `RegionSpec`"},
      {Doc::World, "9(generator: 2)", "1:1: Expected opening `(` for struct `WorldSpec`"},
      {Doc::World, "", "1:1: Expected opening `(` for struct `WorldSpec`"},
      {Doc::World, "(generator: 2 water_level: 1)", "1:15: Expected comma"},
      {Doc::World, "(generator 2)", "1:11-1:12: Expected colon"},
      {Doc::World, "(generator: 2, generator: 3)",
       "1:16-1:25: Unexpected duplicate field named `generator` in `WorldSpec`"},
      // The duplicate is refused before its value is read.
      {Doc::World, "(generator: 2, generator: @@@)",
       "1:16-1:25: Unexpected duplicate field named `generator` in `WorldSpec`"},
      {Doc::World, "()", "1:2: Unexpected missing field named `generator` in `WorldSpec`"},
      {Doc::World, "(regions: [], water_level: 1)", "1:29: Unexpected missing field named `generator` in `WorldSpec`"},
      // Faults are met in text order: the unknown field before the missing ones.
      {Doc::World, "(x: 1)", "1:2-1:3: Unexpected field named `x` in `WorldSpec`, " + fields},
      {Doc::World, "(generator: 1,", "1:14-1:15: Unexpected end of input"},
      {Doc::World, "(generator: 2, water_level: 1, regions: []) x", "1:44-1:45: Non-whitespace trailing characters"},
      {Doc::World, "(generator: 2, water_level: 1, regions: [])\n)", "1:44-2:1: Non-whitespace trailing characters"},
      {Doc::World, "(generator: 2, water_level: 1, regions: [])(generator: 2, water_level: 1, regions: [])",
       "1:44: Non-whitespace trailing characters"},

      // ---- lists ----
      {Doc::World, "(regions: \"a\")", "1:10-1:11: Expected opening `[`"},
      {Doc::World, "(regions: [\"a\" \"b\"])", "1:16: Expected comma"},
      {Doc::World, "(regions: [\"a\"", "1:13-1:15: Expected comma"},
      {Doc::World, "(regions: [\"a\",", "1:15-1:16: Expected string"},

      // ---- optional values ----
      {Doc::Terrain, "(seed: 1, base: 1, hills: 1, hill_scale: 1, pass: (height: 1))", "1:50-1:51: Expected option"},
      {Doc::Terrain, "(seed: 1, base: 1, hills: 1, hill_scale: 1, pass: Some(TownSpec(height: 1)))",
       "1:56-1:64: Expected struct `PassSpec` but found `TownSpec`"},
      {Doc::Terrain,
       "(seed: 1, base: 1, hills: 1, hill_scale: 1, fen: Some((depth: 1, causeway: 1, island: "
       "1) x))",
       "1:89-1:90: Expected closing `)`"},
      // Inside Some one comma may follow the value, but no whitespace after it.
      {Doc::Region, "(home: Some((0, 0) , ))", "1:20-1:21: Expected closing `)`"},
      {Doc::Region, "(home: Some((0, 0) ,) x)", "1:23: Expected comma"},

      // ---- tuples and arrays ----
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: (1))",
       "1:29: Expected a tuple of size 2 but found one element instead"},
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: ())",
       "1:28: Expected a tuple of size 2 but found zero elements instead"},
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: (1, 2, 3))", "1:33-1:34: Expected closing `)`"},
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: 1)", "1:26-1:27: Expected opening `(`"},
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: (1 2))", "1:29-1:30: Expected comma"},
      // A tuple takes its comma only directly after an element.
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: (1.0 , 2.0))", "1:31-1:32: Expected comma"},
      {Doc::Intersection, "(id: \"a\", name: \"b\", pos: ( 1.0,\n 2.0 ))", "ok"},
      {Doc::Landmark, "(size: (1, 2))", "1:13: Expected an array of length 3 but found 2 elements instead"},
      {Doc::Landmark, "(size: (1, 2, 3, 4))", "1:17-1:18: Expected closing `)`"},
      {Doc::Monster, "(\"wolf\", 4)", "1:11: Expected a tuple of size 3 but found 2 elements instead"},
      {Doc::Monster, "(\"wolf\", 4, 6, 1)", "1:15-1:16: Expected closing `)`"},
      {Doc::Monster, "(\"wolf\", 4, 6,)", "ok"},

      // ---- enumerations ----
      {Doc::Region, "(role: town)",
       "1:8-1:12: Unexpected variant named `town` in enum `RegionRole`, expected one of "
       "`Town`, `Road`, or `Hunting` instead"},
      {Doc::Region, "(open: Sometimes)",
       "1:8-1:17: Unexpected variant named `Sometimes` in enum `OpenRule`, expected either "
       "`Always` or `ByOnline` instead"},
      {Doc::Region, "(open: Always())", "1:14: Expected comma"},
      {Doc::Region, "(open: ByOnline)", "1:16: Expected opening `(`"},
      {Doc::Region, "(open: ByOnline())", "1:17: Unexpected missing field named `order` in `ByOnline`"},
      {Doc::Region, "(open: ByOnline(order: 1, order: 2))",
       "1:27-1:32: Unexpected duplicate field named `order` in `ByOnline`"},
      {Doc::Region, "(open: ByOnline(order: -1))", "1:25-1:26: Integer is out of bounds"},
      // Undeclared fields of ByOnline are read as any value; their faults count.
      {Doc::Region, "(open: ByOnline(order: 1, note: [1 2]))", "1:36: Expected comma"},
      {Doc::Region, "(open: ByOnline(order: 1, note: 'ab'))", "1:34-1:35: Expected char"},
      {Doc::Region, "(open: ByOnline(order: 1, note: \"\\q\"))", "1:35-1:36: Unknown escape character"},
      {Doc::Region, "(open: ByOnline(order: 1, note: {1 2}))", "1:35-1:36: Expected colon"},
      {Doc::Region, "(open: ByOnline(order: 1, note: ))", "1:32-1:33: Expected identifier"},
  };
}

// Holds the reader to the wording, the punctuation and the place of each message, so even a fault
// that moves by one column shows up here. A change to a message in the reader has to be carried
// into the rows that expect it.
TEST(NotationMessages, EveryCaseGivesItsOutcome) {
  // The vector that cases() returns is a temporary; the loop keeps it alive until it ends, so c
  // stays valid in the body. Before C++23 that holds for the returned vector itself, not for
  // something reached through it in the same expression.
  for (const Case& c : cases()) {
    // The input is printed on a failure because rows have no name of their own. EXPECT_EQ does not
    // stop the test, so one run shows all the rows that differ. Both sides are plain text, so a
    // row that expects "ok" but is refused shows the message it got.
    EXPECT_EQ(outcome(c.doc, c.input), c.expected) << "input: " << c.input;
  }
}

}  // namespace
}  // namespace tw::world::testing
