// The three parse functions: labels, error text, trailing content, and the
// nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "tw/world/parse.hpp"

namespace tw::world {
namespace {

// Feeds whole texts to the parse functions and compares the error strings they return, first for
// wrong or trailing content, then for extreme nesting. Columns count from 1 and the end of a span
// is exclusive, so an edit to an input text can shift the expected positions. The shared record
// texts here are complete, so a failure in a test that uses them comes from what the test adds.
const std::string WORLD = "(generator: 2, water_level: 1, regions: [])";
const std::string TERRAIN = "terrain: (seed: 0, base: 0, hills: 0, hill_scale: 0)";

TEST(ParseFunctions, ErrorTextIsLabelSpanMessage) {
  auto empty = parse_world_file("world.ron", "");
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), "world.ron: 1:1: Expected opening `(` for struct `WorldSpec`");

  auto spawns = parse_spawns_file("spawns/2_0.ron", "(spot: [])");
  ASSERT_FALSE(spawns.has_value());
  EXPECT_EQ(spawns.error(),
            "spawns/2_0.ron: 1:2-1:6: Unexpected field named `spot` in `SpawnsSpec`, expected "
            "`spots` instead");

  // The record name is checked before any field. `WorldSpec` has nine letters, so its span runs
  // from column 1 to the exclusive column 10.
  auto named = parse_region_file("2_0.ron", "WorldSpec(generator: 2)");
  ASSERT_FALSE(named.has_value());
  EXPECT_EQ(named.error(), "2_0.ron: 1:1-1:10: Expected struct `RegionSpec` but found `WorldSpec`");

  auto unnamed = parse_region_file("2_0.ron", "(generator: 2)");
  ASSERT_FALSE(unnamed.has_value());
  // `rfind` with position 0 can match only at the start, which makes this a prefix check; the full
  // field list is compared in the record tests.
  EXPECT_EQ(unnamed.error().rfind("2_0.ron: 1:2-1:11: Unexpected field named `generator` in "
                                  "`RegionSpec`, expected one of `id`, ",
                                  0),
            0u)
      << unnamed.error();
}

TEST(ParseFunctions, OnlyWhitespaceAndCommentsMayFollow) {
  EXPECT_TRUE(parse_world_file("world.ron", WORLD + "\n\n// done\n/* really */  ").has_value());
  // The first record is 43 characters long, so the span starts at the line break in column 44 and
  // ends where the second record begins.
  auto second = parse_world_file("world.ron", WORLD + "\n" + WORLD);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "world.ron: 1:44-2:1: Non-whitespace trailing characters");
}

TEST(ParseFunctions, ContentThatIsNotUtf8IsRefused) {
  // `\xC3` opens a two-byte sequence, but `(` is not a continuation byte. The encoding error is
  // reported although the record is also unfinished.
  auto bad = parse_world_file("world.ron", "(generator: 2,\n \xC3(");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "world.ron: 2:2: The content is not valid UTF-8");
}

// An undeclared field of ByOnline holding `depth` levels of nested lists.
// Levels in use at the field's value: the region record, the `open` value,
// the enumeration, the ByOnline body and the field value: 5. Each list takes
// one level for its body and one for each element.
std::string region_with_nested_lists(int depth, bool innermost_element) {
  std::string lists(static_cast<std::size_t>(depth), '[');
  if (innermost_element) lists += "0";
  lists += std::string(static_cast<std::size_t>(depth), ']');
  // `deep` is not a field of ByOnline, so its value is skipped rather than read into a type; the
  // limit must hold on that path too.
  return "(id: (0, 0), name: \"n\", role: Road, open: ByOnline(order: 1, deep: " + lists + "), " + TERRAIN + ")";
}

TEST(ParseFunctions, NestingLimitIs128Levels) {
  // 5 + 2 * 61 + 1 = 127 levels.
  EXPECT_TRUE(parse_region_file("r.ron", region_with_nested_lists(61, true)).has_value());
  // 5 + 2 * 62 = 128 levels.
  EXPECT_TRUE(parse_region_file("r.ron", region_with_nested_lists(62, false)).has_value());
  // 5 + 2 * 62 + 1 = 129 levels: the innermost element is one too many.
  auto over = parse_region_file("r.ron", region_with_nested_lists(62, true));
  ASSERT_FALSE(over.has_value());
  // This text must match the start of what `region_with_nested_lists` builds. After it come 62
  // brackets, so the innermost `0` stands at column prefix + 63.
  const std::size_t prefix =
      std::string("(id: (0, 0), name: \"n\", role: Road, open: ByOnline(order: 1, deep: ").size();
  EXPECT_EQ(over.error(), "r.ron: 1:" + std::to_string(prefix + 63) + ": Exceeded the nesting limit");
}

TEST(ParseFunctions, HundredThousandNestedBracketsFailCleanly) {
  const std::string brackets(100000, '[');
  // The brackets are never closed, yet the nesting limit is reported, because it is reached long
  // before the end of the text.
  auto skipped = parse_region_file("r.ron", "(id: (0, 0), name: \"n\", role: Road, open: ByOnline(deep: " + brackets);
  ASSERT_FALSE(skipped.has_value());
  EXPECT_NE(skipped.error().find("Exceeded the nesting limit"), std::string::npos);

  auto groups = parse_region_file("r.ron", "(open: ByOnline(deep: " + std::string(100000, '(') + "))");
  ASSERT_FALSE(groups.has_value());
  EXPECT_NE(groups.error().find("Exceeded the nesting limit"), std::string::npos);

  // Only the refusal is checked here, not which message is given.
  auto maps = parse_spawns_file("spawns/r.ron", "(spots: " + std::string(100000, '['));
  ASSERT_FALSE(maps.has_value());

  // A world must open with `(`, so the first bracket is refused before nesting plays a part.
  auto top = parse_world_file("world.ron", brackets);
  ASSERT_FALSE(top.has_value());
  EXPECT_EQ(top.error(), "world.ron: 1:1: Expected opening `(` for struct `WorldSpec`");

  // Block comments nest by counting, not by recursion.
  std::string openings;
  for (int i = 0; i < 100000; ++i) openings += "/*";
  auto comments = parse_world_file("world.ron", "(" + openings);
  ASSERT_FALSE(comments.has_value());
  EXPECT_NE(comments.error().find("Unclosed block comment"), std::string::npos);
}

}  // namespace
}  // namespace tw::world
