// The tooltip dump: good lines answered with the client's tooltip, bad lines
// with an error naming the problem; and every catalog item read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tooltip_dump.hpp"
#include "tw/catalog/item.hpp"

namespace tw::tools {
namespace {

using nlohmann::json;

// Builds one input line by pasting the arguments in as they are. def and quality land between
// quotes unescaped, so they must be plain names; own is raw JSON, either null or a whole object
// with its braces. Count, enchant and durability are fixed, and the enchant of 3 is what the "+3"
// in the expected title rests on.
std::string line_for(std::string_view def, std::string_view quality, int place, std::string_view own) {
  return std::string(R"({"view":{"id":7,"def":")") + std::string(def) + R"(","count":1,"quality":")" +
         std::string(quality) + R"(","enchant":3,"durability":995},"place":)" + std::to_string(place) +
         R"(,"hero":{"level":12,"own":)" + std::string(own) + "}}";
}

TEST(TooltipDump, AnswersWithTheClientsTooltip) {
  const json out = json::parse(tooltip_dump_line(line_for("iron_sword", "Rare", 255, "null")));
  EXPECT_EQ(out["header"]["title"], "+3 Iron Sword");
  EXPECT_EQ(out["header"]["def"], "iron_sword");
  EXPECT_EQ(out["header"]["quality"], "Rare");
  EXPECT_EQ(out["header"]["icon"], "iron_sword");
  // An ASSERT rather than an EXPECT, because the next check indexes element 2 of a const JSON
  // array, which is undefined when the array is shorter.
  ASSERT_EQ(out["header"]["colour"].size(), 3u);
  // Header colours are fractions, so they are compared with a tolerance, while the rgb of a line
  // holds whole numbers and is compared exactly.
  EXPECT_NEAR(out["header"]["colour"][2].get<double>(), 0.87, 1e-6);
  EXPECT_EQ(out["lines"][0]["text"], "Iron \u00B7 Rare");
  EXPECT_EQ(out["lines"][0]["tone"], "dim");
  EXPECT_EQ(out["lines"][0]["rgb"], json::parse("[176,168,152]"));
  EXPECT_EQ(out["lines"][3]["text"], "Attack speed 16.2 % (Rare: +8 % trait)");
  EXPECT_EQ(out["lines"][3]["tone"], "body");
  EXPECT_TRUE(out["extra"].is_null());
  EXPECT_TRUE(out["footer"].is_string());

  // A Warrior reading a robe; a red hero's worn gear.
  const json robe =
      json::parse(tooltip_dump_line(line_for("worn_robe_body", "Basic", 255, R"({"kind":"Player","class":"Warrior","karma":0})")));
  // The warning may sit at any index, so the lines are searched; one and the same line must carry
  // both the tone and the colour.
  bool warned = false;
  for (const json& l : robe["lines"]) warned = warned || (l["tone"] == "warning" && l["rgb"] == json::parse("[232,106,90]"));
  EXPECT_TRUE(warned);
  const json red = json::parse(tooltip_dump_line(line_for("worn_sword", "Basic", 0, R"({"kind":"Player","class":"Knight","karma":2})")));
  EXPECT_EQ(red["lines"].back()["text"], "You are red: worn gear can drop.");
  // A null class is accepted for a Monster, though a Player with one is rejected in the bad-line
  // cases below. Karma 2 on a worn item (place 0) ends in the same last line for both kinds.
  const json monster = json::parse(tooltip_dump_line(line_for("worn_sword", "Basic", 0, R"({"kind":"Monster","class":null,"karma":2})")));
  EXPECT_EQ(monster["lines"].back()["text"], "You are red: worn gear can drop.");
  // An item the client does not know.
  const json unknown = json::parse(tooltip_dump_line(line_for("moon_blade", "Epic", 255, "null")));
  // An unknown def is not an error: the answer still has a header, with null for the icon and the
  // footer.
  EXPECT_TRUE(unknown["header"]["icon"].is_null());
  EXPECT_TRUE(unknown["footer"].is_null());
}

TEST(TooltipDump, BadLinesNameTheirProblem) {
  const struct {
    std::string line;
    // Only a part of the expected error, matched as a substring, so a case may leave out the field
    // path, as the "Dragon" one does.
    std::string message;
  } cases[] = {
      {"nonsense", "not JSON"},
      {"", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"place":255,"hero":{"level":1,"own":null}})", "line.view: missing"},
      {line_for("iron_sword", "Shiny", 255, "null"), "view.quality: unknown name \"Shiny\""},
      {line_for("iron_sword", "Rare", 9, "null"), "place: neither 255 nor a worn-slot index 0-8"},
      {line_for("iron_sword", "Rare", 255, R"({"kind":"Player","class":null,"karma":0})"), "a Player needs a class"},
      {line_for("iron_sword", "Rare", 255, R"({"kind":"Player","class":"Knight","karma":3})"), "hero.own.karma: above 2"},
      {line_for("iron_sword", "Rare", 255, R"({"kind":"Dragon","class":null,"karma":0})"), "unknown name \"Dragon\""},
      {R"({"view":{"id":1,"def":"x","count":-1,"quality":"Basic","enchant":0,"durability":0},"place":255,"hero":{"level":1,"own":null}})",
       "view.count: not a whole number"},
      {R"({"view":{"id":1,"def":"x","count":1,"quality":"Basic","enchant":0,"durability":70000},"place":255,"hero":{"level":1,"own":null}})",
       "view.durability: above 65535"},
  };
  for (const auto& c : cases) {
    const json out = json::parse(tooltip_dump_line(c.line));
    // Stops the whole test at the first line answered without an error, since reading a missing
    // key from a const object is undefined.
    ASSERT_TRUE(out.contains("error")) << c.line;
    EXPECT_NE(out["error"].get<std::string>().find(c.message), std::string::npos) << out["error"] << " / " << c.message;
  }
}

TEST(TooltipDump, EveryCatalogItemHasATitledTooltipWithAFooter) {
  for (const catalog::ItemDef& def : catalog::all_items()) {
    // Covers both forms of place: 255, which is no worn slot, and 4, an index within 0-8. Each
    // item is tried in slot 4 whatever its type, so a tooltip is expected even where the item
    // would not belong there.
    for (int place : {255, 4}) {
      const json out = json::parse(tooltip_dump_line(line_for(def.id, "Legendary", place, "null")));
      ASSERT_FALSE(out.contains("error")) << def.id;
      EXPECT_EQ(out["header"]["def"], def.id);
      EXPECT_FALSE(out["header"]["icon"].is_null()) << def.id;
      EXPECT_TRUE(out["footer"].is_string()) << def.id;
      EXPECT_GE(out["lines"].size(), 2u) << def.id;
    }
  }
}

}  // namespace
}  // namespace tw::tools
