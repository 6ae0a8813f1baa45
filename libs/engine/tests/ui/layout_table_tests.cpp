// Layout tables: small trees with rectangles worked out by hand from the
// CSS flexbox rules, in data/layout_cases.json (the format of the layout
// dump tool, plus the expected rows), and random trees laid out by a browser
// in data/layout_browser_cases.json.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <fstream>
#include <sstream>

#include "tw/engine/ui/css_style.hpp"
#include "tw/engine/ui/layout.hpp"
#include "tw/engine/testing/layout_cases.hpp"

namespace tw::engine::ui {
namespace {

// Checks the flexbox layout against rectangles stored in JSON and against itself. The table tests
// parse a case file, pass the whole array to run_layout_cases, and compare the rows it returns
// under each case's name. The reuse test needs no file: it drives compute_layout directly and
// compares a pass that may reuse old results with one from scratch. The remaining tests cover
// error messages and CSS shorthands. The paths are relative, so the working directory must be the
// one that holds libs/; a file that cannot be opened gives empty text, on which the JSON parser
// throws.
nlohmann::json load_cases(const char* file = "libs/engine/tests/ui/data/layout_cases.json") {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// Every row of a case within 0.01 px of the expected one (null: inside display: none).
void expect_rows(const std::string& name, const nlohmann::json& expect, const nlohmann::json& got) {
  // An ASSERT leaves only this helper, so a case with a wrong row count is reported and the
  // caller's loop goes on to the next case.
  ASSERT_EQ(got.size(), expect.size()) << name;
  for (std::size_t i = 0; i < expect.size(); ++i) {
    SCOPED_TRACE(name + " row " + std::to_string(i));
    // Null must agree on both sides first; after that, looking at the expected row alone is enough
    // to skip it.
    ASSERT_EQ(got[i].is_null(), expect[i].is_null());
    if (expect[i].is_null()) continue;
    ASSERT_EQ(got[i].size(), expect[i].size());
    for (std::size_t k = 0; k < expect[i].size(); ++k) {
      EXPECT_NEAR(got[i][k].get<double>(), expect[i][k].get<double>(), 0.01) << "component " << k;
    }
  }
}

TEST(LayoutTable, EveryRowMatchesTheHandComputedRectangle) {
  nlohmann::json cases = load_cases();
  ASSERT_TRUE(cases.is_array());
  auto result = run_layout_cases(cases);
  ASSERT_TRUE(result.has_value()) << result.error();
  std::size_t rows = 0;
  for (const auto& c : cases) {
    // The name is the lookup key, so names must be unique within a file: two cases sharing one
    // would read the same rows.
    expect_rows(c["name"], c["expect"], (*result)[c["name"].get<std::string>()]);
    rows += c["expect"].size();
  }
  // Without a floor, an empty array would run the loop zero times and pass.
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
    const auto& got = (*result)[name];
    // Stands before the "differs" skip so that marked cases are held to their row count too.
    ASSERT_EQ(got.size(), c["expect"].size()) << name;
    if (c.contains("differs")) continue;
    ++matched;
    expect_rows(name, c["expect"], got);
  }
  // Counts the cases compared, not those that passed. Marking too many as "differs" therefore
  // fails the test.
  EXPECT_GE(matched, 290u) << "of " << cases.size();
}

// A relayout after some nodes changed, with the others marked clean and in the same places, gives what a
// layout from scratch gives.
TEST(LayoutReuse, RelayoutInPlaceEqualsAFreshLayout) {
  // The tree is given the address of each stored style. A deque leaves its elements in place on
  // push_back, where a vector could move them.
  std::deque<Node> styles;
  LayoutTree tree;
  std::vector<std::uint32_t> parent;
  // Pushes one style and one parent entry per node, so that a node's number also indexes both
  // containers. The root names itself as parent, which keeps it out of any child list and later
  // ends the walk upwards.
  auto add = [&](Node style, std::uint32_t up) {
    styles.push_back(style);
    const std::uint32_t n = tree.add(&styles.back());
    parent.push_back(up);
    if (up != n) tree.children[up].push_back(n);
    return n;
  };
  Node root;
  root.width = percent(100);
  root.flex_wrap = FlexWrap::Wrap;
  const std::uint32_t r = add(root, 0);
  std::vector<std::uint32_t> leaves;
  for (int p = 0; p < 6; ++p) {
    Node panel;
    panel.flex_direction = FlexDirection::Column;
    panel.padding = UiRect::all(percent(1));
    const std::uint32_t pe = add(panel, r);
    for (int i = 0; i < 4; ++i) {
      Node row;
      row.column_gap = px(3);
      const std::uint32_t re = add(row, pe);
      Node leaf;
      leaf.width = px(40.0f + static_cast<float>(i));
      leaf.height = px(10);
      leaf.flex_grow = 1.0f;
      leaves.push_back(add(leaf, re));
      add(Node{}, re);
    }
  }
  const std::uint32_t roots[] = {r};
  std::vector<LayoutBox> out;
  LayoutScratch scratch;
  compute_layout(tree, roots, Vec2{300.0f, 200.0f}, out, scratch);
  tree.previous.resize(tree.size());
  // The tree keeps its shape, so each node's earlier number is its present one.
  for (std::uint32_t i = 0; i < tree.size(); ++i) tree.previous[i] = static_cast<std::int32_t>(i);
  struct Change {
    const char* what;
    std::function<void(Node&)> apply;
  };
  const Change changes[] = {
      {"wider", [](Node& n) { n.width = px(90); }},
      {"hidden", [](Node& n) { n.display = Display::None; }},
      {"shown again", [](Node& n) { n.display = Display::Flex; }},
      {"a percentage", [](Node& n) { n.width = percent(30); }},
  };
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    SCOPED_TRACE(changes[k].what);
    const std::uint32_t leaf = leaves[(k * 7) % leaves.size()];
    changes[k].apply(styles[leaf]);
    tree.clean.assign(tree.size(), 1);
    // A changed leaf can resize its row, panel and the root, so that whole chain is marked dirty:
    // 4 of the 79 nodes. The rest stay clean and give the pass something to reuse.
    for (std::uint32_t n = leaf;; n = parent[n]) {
      tree.clean[n] = 0;
      if (n == parent[n]) break;
    }
    compute_layout(tree, roots, Vec2{300.0f, 200.0f}, out, scratch);
    // With previous and clean emptied and no scratch passed in, this copy has nothing to carry
    // over.
    LayoutTree fresh = tree;
    fresh.previous.clear();
    fresh.clean.clear();
    std::vector<LayoutBox> want;
    compute_layout(fresh, roots, Vec2{300.0f, 200.0f}, want);
    ASSERT_EQ(out.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      // The comparisons are exact on purpose: reuse has to reproduce the same floats, not merely
      // close ones. Boxes that were not laid out are compared by that flag alone.
      EXPECT_EQ(out[i].laid_out, want[i].laid_out) << i;
      if (!want[i].laid_out) continue;
      EXPECT_EQ(out[i].position, want[i].position) << i;
      EXPECT_EQ(out[i].size, want[i].size) << i;
      EXPECT_EQ(out[i].content_size, want[i].content_size) << i;
    }
  }
}

TEST(LayoutTable, BadInputNamesTheCaseAndTheProblem) {
  struct Bad {
    const char* json;
    const char* message_part;
  };
  // Each text is well-formed JSON, so the error comes from run_layout_cases and not from the
  // parser.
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
  // CSS lists top, right, bottom, left, while UiRect takes left, right, top, bottom; 1 2 3 4
  // therefore becomes 4 2 1 3.
  EXPECT_EQ(n.margin, (UiRect{px(4), px(2), px(1), px(3)}));
  ASSERT_TRUE(apply_css_property(n, "padding", "5% auto").has_value());
  // With two values the first goes to top and bottom, the second to left and right.
  EXPECT_EQ(n.padding, (UiRect{Val::auto_(), Val::auto_(), percent(5), percent(5)}));
  ASSERT_TRUE(apply_css_property(n, "overflow", "clip scroll").has_value());
  EXPECT_EQ(n.overflow, (Overflow{OverflowAxis::Clip, OverflowAxis::Scroll}));
  ASSERT_TRUE(apply_css_property(n, "overflow", "hidden").has_value());
  // In CSS a hidden box is still a scroll container, unlike a clipped one, so it is stored as
  // Scroll on both axes.
  EXPECT_EQ(n.overflow, (Overflow{OverflowAxis::Scroll, OverflowAxis::Scroll}));
  EXPECT_FALSE(apply_css_property(n, "flex-grow", "1px").has_value());
}

}  // namespace
}  // namespace tw::engine::ui
