// Values that the notation reader accepts, and what they read as.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "notation_test_util.hpp"

namespace tw::world::testing {
namespace {

// Splices one literal into a minimal record, reads the record and returns the field the literal
// landed in, so that single number and text forms can be checked in tables. The integer, float and
// text helpers differ in the record and field they use. A failed read is recorded as a non-fatal
// failure and yields a default value, so a table loop still reaches its later rows. Tests of
// narrow integers, switches and skipped fields read whole records, because the surrounding text
// matters there.
WorldSpec read_world(const std::string& text) {
  auto r = read_document<WorldSpec>(text);
  EXPECT_TRUE(r.has_value()) << text << " -> " << (r.has_value() ? "" : describe(r.error()));
  return r.has_value() ? *r : WorldSpec{};
}

std::uint32_t generator_of(const std::string& literal) {
  return read_world("(generator: " + literal + ", water_level: 0, regions: [])").generator;
}

// The field, not the spelling, decides that a float is read, so `12` is accepted as well as
// `12.0`.
float water_of(const std::string& literal) {
  return read_world("(generator: 0, water_level: " + literal + ", regions: [])").water_level;
}

// The literal must bring its own quotes or raw-text marks. A failed read gives an empty text,
// which is also what the `""` row expects; only the expectation inside tells the two apart.
std::string text_of(const std::string& literal) {
  auto r = read_document<IntersectionSpec>("(id: " + literal + ", name: \"n\", pos: (0, 0))");
  EXPECT_TRUE(r.has_value()) << literal << " -> " << (r.has_value() ? "" : describe(r.error()));
  return r.has_value() ? r->id : std::string();
}

TEST(NotationValues, IntegerForms) {
  // Underscores among the digits are dropped, so `1__0_` is 10. A leading zero does not mean
  // octal: `007` is 7, while `0o17` is 8 + 7 = 15.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"0x1F", 31},    {"0b101", 5},  {"0o17", 15},
      {"1_000", 1000}, {"+5", 5},     {"5u32", 5},
      {"1__0_", 10},   {"0xfF", 255}, {"4294967295", 4294967295u},
      {"0", 0},        {"-0", 0},     {"007", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(generator_of(text), value) << text;
}

TEST(NotationValues, SignedAndNarrowIntegers) {
  auto region = read_document<RegionSpec>(
      "(id: (-32768, 32767), name: \"n\", role: Road, open: Always, level_band: Some((b'\\x01', "
      "255u8)), terrain: (seed: 0, base: 0, hills: 0, hill_scale: 0))");
  ASSERT_TRUE(region.has_value()) << describe(region.error());
  EXPECT_EQ(region->id, (RegionCoords{-32768, 32767}));
  EXPECT_EQ(region->level_band, (LevelBand{1, 255}));

  // The bad coordinate is reported before the record's missing fields. The span leaves out the
  // sign: `-` is column 7, the digits fill columns 8 to 12, and the end column 13 is exclusive.
  auto low = read_document<RegionSpec>("(id: (-32769, 0))");
  ASSERT_FALSE(low.has_value());
  EXPECT_EQ(describe(low.error()), "1:8-1:13: Integer is out of bounds");
}

TEST(NotationValues, FloatFormsRoundOnceToNearest) {
  const std::pair<const char*, float> cases[] = {
      {"1", 1.0f},      {"-2.5", -2.5f},
      {".5", 0.5f},     {"1.", 1.0f},
      {"1e3", 1000.0f}, {"1_000.25", 1000.25f},
      {"2.5f32", 2.5f}, {"+0.1", 0.1f},
      {"1E-2", 0.01f},  {"3.4028235e38", 3.4028235e38f},
      {"12", 12.0f},
  };
  for (const auto& [text, value] : cases) {
    // Bit patterns tell 0.0 from -0.0, which compare equal as floats; the checks of `-1e-50` and
    // `-0.0` below rely on that.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(water_of(text)), std::bit_cast<std::uint32_t>(value)) << text;
  }
  // Just above the midpoint between 1 and the next float: read straight to
  // f32 it rounds up; rounding through a double first would give 1.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(water_of("1.00000005960464477539062501")), 0x3F800001u);
  // Subnormals are kept, values beyond the range become infinite or zero.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(water_of("1e-45")), 0x00000001u);
  EXPECT_EQ(water_of("1e39"), INFINITY);
  EXPECT_EQ(water_of("-1e39"), -INFINITY);
  // 1e-50 is under half the smallest subnormal, about 1.4e-45, so it rounds to zero; the sign
  // survives as the top bit.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(water_of("1e-50")), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(water_of("-1e-50")), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(water_of("-0.0")), 0x80000000u);
}

TEST(NotationValues, FloatWords) {
  EXPECT_EQ(water_of("inf"), INFINITY);
  EXPECT_EQ(water_of("+inf"), INFINITY);
  EXPECT_EQ(water_of("-inf"), -INFINITY);
  EXPECT_EQ(water_of("inff32"), INFINITY);
  // NaN is unequal even to itself, so it needs `isnan` where infinity could be compared directly.
  EXPECT_TRUE(std::isnan(water_of("NaN")));
  EXPECT_TRUE(std::isnan(water_of("+NaN")));
  EXPECT_TRUE(std::isnan(water_of("-NaN")));
  EXPECT_TRUE(std::signbit(water_of("-NaN")));
}

TEST(NotationValues, TextEscapesAndRawTexts) {
  // The left side is notation text and the right side the bytes it stands for. A backslash at a
  // line end removes the break and the next line's indentation, but keeps the space before the
  // backslash.
  const std::pair<const char*, const char*> cases[] = {
      {R"("plain")", "plain"},
      {R"("q\"s\'b\\")", "q\"s'b\\"},
      {R"("\n\r\t")", "\n\r\t"},
      {R"("\x41\x7e")", "A~"},
      {R"("\xC3\xA9")", "\xC3\xA9"},
      {R"("\xF0\x9F\x98\x80")", "\xF0\x9F\x98\x80"},
      {R"("\u{e9}\u{1F600}")", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"\"line one \\\n      line two\"", "line one line two"},
      {"\"crlf \\\r\n  joined\"", "crlf joined"},
      {"\"multi\nline\"", "multi\nline"},
      {R"(r#"a "b" c"#)", "a \"b\" c"},
      {R"(r"no \escapes")", "no \\escapes"},
      {R"(r##"has "# inside"##)", "has \"# inside"},
      {R"("")", ""},
  };
  for (const auto& [literal, value] : cases) EXPECT_EQ(text_of(literal), value) << literal;
  // This case stays out of the table because a `const char*` ends at its first NUL and would
  // compare as an empty text.
  EXPECT_EQ(text_of(R"("\0")"), std::string(1, '\0'));
}

TEST(NotationValues, Booleans) {
  auto spot = [](const std::string& camp) {
    auto r = read_document<SpotSpec>("(id: \"s\", name: \"n\", center: (1, 2), camp: " + camp + ")");
    EXPECT_TRUE(r.has_value());
    return r.has_value() && r->camp;
  };
  EXPECT_TRUE(spot("true"));
  EXPECT_FALSE(spot("false"));
}

TEST(NotationValues, SwitchesChangeOptionalValues) {
  const std::string terrain = "seed: 1, base: 2, hills: 3, hill_scale: 4, ";
  const PassSpec pass{40.0f, 6.0f, 60.0f, 1.5f, 30.0f};
  // Kept without parentheses so that each case can add one pair, two pairs or a record name around
  // the same fields.
  const std::string pass_fields = "height: 40.0, relief: 6.0, corridor: 60.0, wall_slope: 1.5, road_height: 30.0";

  // Both `None` and a failed read return nullopt, so the expectation inside is what exposes a
  // failure in the `None` cases.
  auto read_pass = [&](const std::string& text) -> std::optional<PassSpec> {
    auto r = read_document<TerrainSpec>(text);
    EXPECT_TRUE(r.has_value()) << text << " -> " << (r.has_value() ? "" : describe(r.error()));
    return r.has_value() ? r->pass : std::nullopt;
  };
  EXPECT_EQ(read_pass("(" + terrain + "pass: Some((" + pass_fields + ")))"), pass);
  EXPECT_EQ(read_pass("(" + terrain + "pass: Some(PassSpec(" + pass_fields + ")))"), pass);
  // Whitespace may stand before the comma that closes Some's value, not after it.
  EXPECT_EQ(read_pass("(" + terrain + "pass: Some ( (" + pass_fields + ") ,))"), pass);
  EXPECT_EQ(read_pass("(" + terrain + "pass: None)"), std::nullopt);
  // With `implicit_some` the bare record counts as present, while `None` still means absent.
  EXPECT_EQ(read_pass("#![enable(implicit_some)]\n(" + terrain + "pass: (" + pass_fields + "))"), pass);
  EXPECT_EQ(read_pass("#![enable(implicit_some)] (" + terrain + "pass: None)"), std::nullopt);
  // Here the parentheses of `Some` double as those of the record, so the fields follow directly.
  EXPECT_EQ(read_pass("#![enable(unwrap_variant_newtypes)] (" + terrain + "pass: Some(" + pass_fields + "))"), pass);
  EXPECT_EQ(read_pass("#![enable(unwrap_newtypes)] (" + terrain + "pass: Some((" + pass_fields + ")))"), pass);

  auto region = read_document<RegionSpec>(
      "#![enable(unwrap_variant_newtypes, implicit_some)]\n"
      "(id: (1, 0), name: \"n\", role: Road, open: Always, home: Some(2, 0), level_band: (3, 9),"
      " waystones_every: Some(180.0), terrain: (seed: 0, base: 0, hills: 0, hill_scale: 0))");
  ASSERT_TRUE(region.has_value()) << describe(region.error());
  EXPECT_EQ(region->home, (RegionCoords{2, 0}));
  EXPECT_EQ(region->level_band, (LevelBand{3, 9}));
  EXPECT_EQ(region->waystones_every, 180.0f);

  // With unwrap on, a parenthesised pair inside Some is no longer the pair.
  auto wrapped = read_document<RegionSpec>("#![enable(unwrap_variant_newtypes)] (home: Some((2, 0)))");
  ASSERT_FALSE(wrapped.has_value());
  // Column 49 is the inner `(`: the outer one at column 48 already opened the pair, so its first
  // integer is due there.
  EXPECT_EQ(describe(wrapped.error()), "1:49: Expected integer");
}

TEST(NotationValues, SkippedFieldsOfByOnlineTakeAnyValue) {
  // The list must end in a comma, because `order: 7` is appended after it. Reading 7 afterwards
  // shows that skipping stopped exactly at the end of each value.
  const std::string skipped =
      "note: [1, -2, +3, 0x1F, 5u8, 1.5, -1.5e3f64, .5, inf, -inf, NaN, 'c', '\\n', \"t\","
      " r#\"raw\"#, b\"bytes\\xFF\", br\"raw bytes\", b'a', true, None, Some(1), (), (1, 2),"
      " (a: 1, b: [2]), Name, Name(1), Name(x: {\"k\": [1], 2: 3}), {}, [], r#raw_name],"
      " other: Some ( [ ] ) ,";
  auto region = read_document<RegionSpec>("(id: (0, 0), name: \"n\", role: Town, open: ByOnline(" + skipped +
                                          " order: 7), terrain: (seed: 0, base: 0, hills: 0, hill_scale: 0))");
  ASSERT_TRUE(region.has_value()) << describe(region.error());
  ASSERT_TRUE(std::holds_alternative<ByOnline>(region->open));
  EXPECT_EQ(std::get<ByOnline>(region->open).order, 7u);
}

}  // namespace
}  // namespace tw::world::testing
