/*
 * Turns a JSON list of layout cases into a JSON object of box rows. For each case, build checks
 * the nodes and fills a LayoutTree, compute_layout produces one box per node index, and rows walks
 * the child links again to write the boxes out. The first error ends the whole run and returns a
 * text with the path to the bad node, so finished cases are not returned beside an error.
 */
#include "tw/engine/testing/layout_cases.hpp"

#include <deque>
#include <vector>

#include "tw/engine/ui/css_style.hpp"
#include "tw/engine/ui/layout.hpp"

namespace tw::engine::ui {
namespace {

// Keeps the styles alive as long as the tree that points to them. Growing a deque at its end
// leaves references to earlier elements valid, which build needs because it adds more styles while
// it recurses.
struct Built {
  std::deque<Node> styles;  // stable addresses
  LayoutTree tree;
};

tw::Result<std::uint32_t, std::string> build(Built& b, const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) return tw::unexpected(where + ": a node must be an object");
  Node& style = b.styles.emplace_back();
  if (auto it = j.find("style"); it != j.end()) {
    if (!it->is_object()) return tw::unexpected(where + ": \"style\" must be an object");
    for (auto& [k, v] : it->items()) {
      std::string text;
      if (v.is_string()) {
        text = v.get<std::string>();
      } else if (v.is_number()) {
        // The JSON text of the number is parsed like a string value, so 12 and "12" reach
        // apply_css_property as the same text.
        text = v.dump();
      } else {
        return tw::unexpected(where + ": the value of " + k + " must be a string or a number");
      }
      auto r = apply_css_property(style, k, text);
      if (!r) return tw::unexpected(where + ": " + r.error());
    }
  }
  // The node enters the tree before its children, so its index exists when their links are stored
  // below.
  std::uint32_t idx = b.tree.add(&style);
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) return tw::unexpected(where + ": \"children\" must be a list");
    std::size_t i = 0;
    for (const auto& c : *it) {
      // The path grows with the recursion: a fault in the second child of the root reads "case 0
      // (name).root.children[1]: ...".
      auto r = build(b, c, where + ".children[" + std::to_string(i++) + "]");
      if (!r) return r;
      b.tree.children[idx].push_back(*r);
    }
  }
  return idx;
}

// Box positions are relative to the parent, so the origin is summed on the way down: an origin of
// (10, 5) and a position of (3, 4) give a row starting 13, 9.
void rows(const Built& b, const std::vector<LayoutBox>& boxes, std::uint32_t n, Vec2 origin, bool hidden,
          nlohmann::json& out) {
  const LayoutBox& box = boxes[n];
  bool none = hidden || !box.laid_out;
  Vec2 at = origin + box.position;
  if (none) {
    out.push_back(nullptr);
  } else {
    nlohmann::json row = {at.x, at.y, box.size.x, box.size.y};
    if (!b.tree.styles[n]->overflow.is_visible()) {
      row.push_back(box.content_size.x);
      row.push_back(box.content_size.y);
    }
    out.push_back(row);
  }
  // The children of a hidden node are still visited, with hidden set, so that each gets its null
  // and the rows stay aligned with the pre-order of the nodes.
  for (std::uint32_t c : b.tree.children[n]) rows(b, boxes, c, at, none, out);
}

}  // namespace

tw::Result<nlohmann::json, std::string> run_layout_cases(const nlohmann::json& cases) {
  if (!cases.is_array()) return tw::unexpected(std::string("the cases must be a list"));
  nlohmann::json result = nlohmann::json::object();
  std::size_t i = 0;
  for (const auto& c : cases) {
    std::string where = "case " + std::to_string(i++);
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
      return tw::unexpected(where + ": needs a \"name\" text");
    }
    std::string name = c["name"].get<std::string>();
    where += " (" + name + ")";
    // A missing viewport becomes a JSON null, which the array check below turns into the same
    // error as a malformed one.
    const auto& vp = c.value("viewport", nlohmann::json());
    if (!vp.is_array() || vp.size() != 2 || !vp[0].is_number() || !vp[1].is_number()) {
      return tw::unexpected(where + ": \"viewport\" must be [width, height]");
    }
    if (!c.contains("root")) return tw::unexpected(where + ": needs a \"root\" node");
    Built b;
    auto root = build(b, c["root"], where + ".root");
    if (!root) return tw::unexpected(root.error());
    std::vector<LayoutBox> boxes;
    std::uint32_t roots[] = {*root};
    compute_layout(b.tree, roots, Vec2{vp[0].get<float>(), vp[1].get<float>()}, boxes);
    nlohmann::json out = nlohmann::json::array();
    rows(b, boxes, *root, Vec2{}, false, out);
    // Names are the keys of the result, so a repeated name keeps only the rows of its last case.
    result[name] = out;
  }
  return result;
}

}  // namespace tw::engine::ui
