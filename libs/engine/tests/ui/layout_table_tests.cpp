// Layout tables: small trees with rectangles worked out by hand from the
// CSS flexbox rules, in data/layout_cases.json (the format of the layout
// dump tool, plus the expected rows), and random trees laid out by a browser
// in data/layout_browser_cases.json.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tw/engine/ui/css_style.hpp"
#include "tw/engine/ui/layout_cases.hpp"

namespace tw::engine::ui {
namespace {

nlohmann::json load_cases(const char* file = "libs/engine/tests/ui/data/layout_cases.json") {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(LayoutTable, EveryRowMatchesTheHandComputedRectangle) {
  nlohmann::json cases = load_cases();
  ASSERT_TRUE(cases.is_array());
  auto result = run_layout_cases(cases);
  ASSERT_TRUE(result.has_value()) << result.error();
  std::size_t rows = 0;
  for (const auto& c : cases) {
    const std::string name = c["name"];
    const auto& expect = c["expect"];
    const auto& got = (*result)[name];
    ASSERT_EQ(got.size(), expect.size()) << name;
    for (std::size_t i = 0; i < expect.size(); ++i, ++rows) {
      SCOPED_TRACE(name + " row " + std::to_string(i));
      if (expect[i].is_null()) {
        EXPECT_TRUE(got[i].is_null());
        continue;
      }
      ASSERT_TRUE(got[i].is_array());
      ASSERT_EQ(got[i].size(), expect[i].size());
      for (std::size_t k = 0; k < expect[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].get<double>(), expect[i][k].get<double>(), 0.01) << "component " << k;
      }
    }
  }
  EXPECT_GE(rows, 40u);
}

// Random trees of every supported property, with the rectangles and scroll sizes a browser (Chromium) gave
// them (tools/ui_layout_browser/flex_cases.py wrote the file). Cases marked "differs" name the group of
// browser rules the layer does not follow; they must still lay out, row for row.
TEST(LayoutTable, RandomTreesMatchTheBrowser) {
  nlohmann::json cases = load_cases("libs/engine/tests/ui/data/layout_browser_cases.json");
  ASSERT_TRUE(cases.is_array());
  auto result = run_layout_cases(cases);
  ASSERT_TRUE(result.has_value()) << result.error();
  std::size_t matched = 0;
  for (const auto& c : cases) {
    const std::string name = c["name"];
    const auto& expect = c["expect"];
    const auto& got = (*result)[name];
    ASSERT_EQ(got.size(), expect.size()) << name;
    if (c.contains("differs")) continue;
    ++matched;
    for (std::size_t i = 0; i < expect.size(); ++i) {
      SCOPED_TRACE(name + " row " + std::to_string(i));
      ASSERT_EQ(got[i].is_null(), expect[i].is_null());
      if (expect[i].is_null()) continue;
      ASSERT_EQ(got[i].size(), expect[i].size());
      for (std::size_t k = 0; k < expect[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].get<double>(), expect[i][k].get<double>(), 0.01) << "component " << k;
      }
    }
  }
  EXPECT_GE(matched, 290u) << "of " << cases.size();
}

TEST(LayoutTable, BadInputNamesTheCaseAndTheProblem) {
  struct Bad {
    const char* json;
    const char* message_part;
  };
  const Bad bad[] = {
      {R"([{"name": "a", "viewport": [10, 10], "root": {"style": {"width": "12pt"}}}])", "width"},
      {R"([{"name": "b", "viewport": [10], "root": {}}])", "viewport"},
      {R"([{"name": "c", "viewport": [10, 10], "root": {"style": {"colour": "red"}}}])", "unknown property colour"},
      {R"([{"viewport": [10, 10], "root": {}}])", "name"},
  };
  for (const Bad& b : bad) {
    auto r = run_layout_cases(nlohmann::json::parse(b.json));
    ASSERT_FALSE(r.has_value()) << b.json;
    EXPECT_NE(r.error().find(b.message_part), std::string::npos) << r.error();
  }
}

TEST(CssStyle, ShorthandsFollowCssSideOrder) {
  Node n;
  ASSERT_TRUE(apply_css_property(n, "margin", "1px 2px 3px 4px").has_value());
  EXPECT_EQ(n.margin, (UiRect{px(4), px(2), px(1), px(3)}));
  ASSERT_TRUE(apply_css_property(n, "padding", "5% auto").has_value());
  EXPECT_EQ(n.padding, (UiRect{Val::auto_(), Val::auto_(), percent(5), percent(5)}));
  ASSERT_TRUE(apply_css_property(n, "overflow", "clip scroll").has_value());
  EXPECT_EQ(n.overflow, (Overflow{OverflowAxis::Clip, OverflowAxis::Scroll}));
  ASSERT_TRUE(apply_css_property(n, "overflow", "hidden").has_value());
  EXPECT_EQ(n.overflow, (Overflow{OverflowAxis::Scroll, OverflowAxis::Scroll}));
  EXPECT_FALSE(apply_css_property(n, "flex-grow", "1px").has_value());
}

}  // namespace
}  // namespace tw::engine::ui
