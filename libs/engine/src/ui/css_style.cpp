#include "tw/engine/ui/css_style.hpp"

#include <charconv>
#include <optional>
#include <vector>

namespace tw::engine::ui {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  s = trim(s);
  while (!s.empty()) {
    std::size_t n = s.find_first_of(" \t");
    out.push_back(s.substr(0, n));
    if (n == std::string_view::npos) break;
    s = trim(s.substr(n));
  }
  return out;
}

std::optional<float> parse_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0.0f;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string bad(std::string_view property, std::string_view value) {
  std::string message = "the property ";
  message += property;
  message += " cannot take the value \"";
  message += value;
  message += "\"";
  return message;
}

}  // namespace

tw::Result<Val, std::string> parse_css_length(std::string_view text) {
  std::string_view t = trim(text);
  if (t == "auto") return Val::auto_();
  if (t.size() > 2 && t.substr(t.size() - 2) == "px") {
    if (auto v = parse_number(t.substr(0, t.size() - 2))) return Val::px(*v);
  } else if (t.size() > 1 && t.back() == '%') {
    if (auto v = parse_number(t.substr(0, t.size() - 1))) return Val::percent(*v);
  } else if (auto v = parse_number(t)) {
    return Val::px(*v);
  }
  std::string message = "\"";
  message += text;
  message += "\" is not a length";
  return tw::unexpected(std::move(message));
}

namespace {

using Applied = tw::Result<bool, std::string>;

// One CSS declaration being applied: the property, its value, and the error that names both.
struct Declaration {
  std::string_view prop;
  std::string_view value;
  Applied fail() const { return tw::unexpected(bad(prop, value)); }
};

Applied length(const Declaration& d, Val& out) {
  auto v = parse_css_length(d.value);
  if (!v) return d.fail();
  out = *v;
  return true;
}

// One to four lengths, in CSS side order (top, right, bottom, left).
Applied sides(const Declaration& d, UiRect& r) {
  std::vector<Val> vals;
  for (std::string_view w : words(d.value)) {
    auto v = parse_css_length(w);
    if (!v) return d.fail();
    vals.push_back(*v);
  }
  switch (vals.size()) {
    case 1: r = UiRect::all(vals[0]); break;
    case 2: r = UiRect{vals[1], vals[1], vals[0], vals[0]}; break;
    case 3: r = UiRect{vals[1], vals[1], vals[0], vals[2]}; break;
    case 4: r = UiRect{vals[3], vals[1], vals[0], vals[2]}; break;
    default: return d.fail();
  }
  return true;
}

Applied number(const Declaration& d, float& out) {
  auto v = parse_number(trim(d.value));
  if (!v) return d.fail();
  out = *v;
  return true;
}

template <class T>
Applied choose(const Declaration& d, T& out, std::initializer_list<std::pair<std::string_view, T>> options) {
  const std::string_view v = trim(d.value);
  for (const auto& [name, val] : options) {
    if (v == name) {
      out = val;
      return true;
    }
  }
  return d.fail();
}

// Sizes, insets and the edges of the box; none: not one of these properties.
std::optional<Applied> apply_box_property(Node& n, const Declaration& d) {
  struct LengthProp {
    std::string_view name;
    Val Node::*field;
  };
  static const LengthProp lengths[] = {
      {"left", &Node::left},
      {"right", &Node::right},
      {"top", &Node::top},
      {"bottom", &Node::bottom},
      {"width", &Node::width},
      {"height", &Node::height},
      {"min-width", &Node::min_width},
      {"min-height", &Node::min_height},
      {"max-width", &Node::max_width},
      {"max-height", &Node::max_height},
      {"flex-basis", &Node::flex_basis},
      {"row-gap", &Node::row_gap},
      {"column-gap", &Node::column_gap},
  };
  for (const LengthProp& lp : lengths) {
    if (d.prop == lp.name) return length(d, n.*(lp.field));
  }
  if (d.prop == "margin") return sides(d, n.margin);
  if (d.prop == "padding") return sides(d, n.padding);
  if (d.prop == "border-width") return sides(d, n.border);
  struct SideProp {
    std::string_view name;
    UiRect Node::*rect;
    Val UiRect::*side;
  };
  static const SideProp side_props[] = {
      {"margin-left", &Node::margin, &UiRect::left},       {"margin-right", &Node::margin, &UiRect::right},
      {"margin-top", &Node::margin, &UiRect::top},         {"margin-bottom", &Node::margin, &UiRect::bottom},
      {"padding-left", &Node::padding, &UiRect::left},     {"padding-right", &Node::padding, &UiRect::right},
      {"padding-top", &Node::padding, &UiRect::top},       {"padding-bottom", &Node::padding, &UiRect::bottom},
      {"border-left-width", &Node::border, &UiRect::left}, {"border-right-width", &Node::border, &UiRect::right},
      {"border-top-width", &Node::border, &UiRect::top},   {"border-bottom-width", &Node::border, &UiRect::bottom},
  };
  for (const SideProp& sp : side_props) {
    if (d.prop == sp.name) return length(d, n.*(sp.rect).*(sp.side));
  }
  if (d.prop == "gap") {
    auto ws = words(d.value);
    if (ws.empty() || ws.size() > 2) return d.fail();
    auto r = parse_css_length(ws[0]);
    auto c = parse_css_length(ws.size() == 2 ? ws[1] : ws[0]);
    if (!r || !c) return d.fail();
    n.row_gap = *r;
    n.column_gap = *c;
    return true;
  }
  return std::nullopt;
}

// Display, position, the flex properties and alignment; none: not one of these properties.
std::optional<Applied> apply_flex_property(Node& n, const Declaration& d) {
  if (d.prop == "display") return choose(d, n.display, {{"flex", Display::Flex}, {"none", Display::None}});
  if (d.prop == "position") {
    return choose(d, n.position_type, {{"relative", PositionType::Relative}, {"absolute", PositionType::Absolute}});
  }
  if (d.prop == "flex-direction") {
    return choose(d, n.flex_direction, {{"row", FlexDirection::Row}, {"column", FlexDirection::Column}});
  }
  if (d.prop == "flex-wrap") return choose(d, n.flex_wrap, {{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}});
  if (d.prop == "flex-grow") return number(d, n.flex_grow);
  if (d.prop == "flex-shrink") return number(d, n.flex_shrink);
  if (d.prop == "align-items") {
    return choose(d, n.align_items,
                  {{"stretch", AlignItems::Stretch},
                   {"center", AlignItems::Center},
                   {"flex-start", AlignItems::Start},
                   {"start", AlignItems::Start},
                   {"flex-end", AlignItems::End},
                   {"end", AlignItems::End}});
  }
  if (d.prop == "align-self") {
    return choose(d, n.align_self,
                  {{"auto", AlignSelf::Auto},
                   {"stretch", AlignSelf::Stretch},
                   {"center", AlignSelf::Center},
                   {"flex-start", AlignSelf::Start},
                   {"start", AlignSelf::Start},
                   {"flex-end", AlignSelf::End},
                   {"end", AlignSelf::End}});
  }
  if (d.prop == "justify-content") {
    return choose(d, n.justify_content,
                  {{"flex-start", JustifyContent::Start},
                   {"start", JustifyContent::Start},
                   {"center", JustifyContent::Center},
                   {"flex-end", JustifyContent::End},
                   {"end", JustifyContent::End},
                   {"space-between", JustifyContent::SpaceBetween}});
  }
  return std::nullopt;
}

// "hidden" clips and can still be scrolled by the program: a scroll box, as in CSS ("clip" cannot be).
Applied overflow_axis(const Declaration& d, OverflowAxis& out) {
  return choose(d, out,
                {{"visible", OverflowAxis::Visible},
                 {"clip", OverflowAxis::Clip},
                 {"hidden", OverflowAxis::Scroll},
                 {"scroll", OverflowAxis::Scroll}});
}

// The overflow of each axis, or both at once (one value for both, or x then y); none: not an overflow property.
std::optional<Applied> apply_overflow_property(Node& n, const Declaration& d) {
  if (d.prop == "overflow-x") return overflow_axis(d, n.overflow.x);
  if (d.prop == "overflow-y") return overflow_axis(d, n.overflow.y);
  if (d.prop != "overflow") return std::nullopt;
  auto ws = words(d.value);
  if (ws.empty() || ws.size() > 2) return d.fail();
  OverflowAxis x{};
  OverflowAxis y{};
  Applied rx = overflow_axis(Declaration{d.prop, ws[0]}, x);
  Applied ry = overflow_axis(Declaration{d.prop, ws.back()}, y);
  if (!rx || !ry) return d.fail();
  n.overflow = Overflow{x, y};
  return true;
}

}  // namespace

tw::Result<bool, std::string> apply_css_property(Node& n, std::string_view prop, std::string_view value) {
  const Declaration d{prop, value};
  if (auto r = apply_box_property(n, d)) return *r;
  if (auto r = apply_flex_property(n, d)) return *r;
  if (auto r = apply_overflow_property(n, d)) return *r;
  return tw::unexpected("unknown property " + std::string(prop));
}

}  // namespace tw::engine::ui
