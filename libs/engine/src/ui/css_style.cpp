/*
 * Turns CSS property text into layout values on a Node. parse_css_length reads one length, while
 * apply_css_property matches the property name and hands its value to a small lambda for a length,
 * a box of sides, a plain number or a keyword. Those lambdas share the caller's text by reference
 * and report a rejected value through the same message builder. Results come back as values or
 * error strings.
 */
#include "tw/engine/ui/css_style.hpp"

#include <charconv>
#include <optional>
#include <vector>

namespace tw::engine::ui {
namespace {

// Strips spaces and tabs only, so a newline stays part of the text and makes a later number or
// keyword match fail. The result is a view into the caller's characters.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits on runs of spaces and tabs; blank text gives an empty list, which the callers reject
// through their count checks. The words are views, so the source text must outlive them.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  s = trim(s);
  while (!s.empty()) {
    std::size_t n = s.find_first_of(" \t");
    out.push_back(s.substr(0, n));
    if (n == std::string_view::npos) break;
    // The rest still starts with its separator, and trimming it swallows the whole run, so "1  2"
    // gives two words and no empty one between them.
    s = trim(s.substr(n));
  }
  return out;
}

std::optional<float> parse_number(std::string_view s) {
  // std::from_chars does not accept a leading plus sign, so one is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0.0f;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed: "12" passes, while "12a" stops at the "a" and is refused.
  // Empty text fails with an error code.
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

// Accepts "auto", pixels, percentages and bare numbers, which count as pixels: "12px" and "12"
// both give px(12), "50%" gives percent(50). No space may stand before the unit, since "12 px"
// leaves "12 " for the number parser. Other units end in the error.
tw::Result<Val, std::string> parse_css_length(std::string_view text) {
  std::string_view t = trim(text);
  if (t == "auto") return Val::auto_();
  // The size test asks for at least one character before the suffix, so a lone "px" falls through
  // to the number parser and fails there.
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

// Names are compared exactly, including case. True means the field was written; an unknown name or
// an unusable value gives an error.
tw::Result<bool, std::string> apply_css_property(Node& n, std::string_view prop, std::string_view value) {
  auto length = [&](Val& out) -> tw::Result<bool, std::string> {
    auto v = parse_css_length(value);
    if (!v) return tw::unexpected(bad(prop, value));
    // Written only once parsing has succeeded, so a bad value leaves the field as it was.
    out = *v;
    return true;
  };
  auto sides = [&](UiRect& r) -> tw::Result<bool, std::string> {
    std::vector<Val> vals;
    for (std::string_view w : words(value)) {
      auto v = parse_css_length(w);
      if (!v) return tw::unexpected(bad(prop, value));
      vals.push_back(*v);
    }
    // CSS lists sides as top, right, bottom, left, but UiRect takes left, right, top, bottom. "1 2
    // 3 4" therefore becomes left 4, right 2, top 1, bottom 3. With three values the second serves
    // both left and right.
    switch (vals.size()) {
      case 1: r = UiRect::all(vals[0]); break;
      case 2: r = UiRect{vals[1], vals[1], vals[0], vals[0]}; break;
      case 3: r = UiRect{vals[1], vals[1], vals[0], vals[2]}; break;
      case 4: r = UiRect{vals[3], vals[1], vals[0], vals[2]}; break;
      default: return tw::unexpected(bad(prop, value));
    }
    return true;
  };
  auto number = [&](float& out) -> tw::Result<bool, std::string> {
    auto v = parse_number(trim(value));
    if (!v) return tw::unexpected(bad(prop, value));
    out = *v;
    return true;
  };
  std::string_view v = trim(value);
  // Looks the trimmed text up in a short list of keywords. It reads v by reference at call time,
  // which the "overflow" shorthand relies on.
  auto choose = [&](auto& out,
                    std::initializer_list<std::pair<std::string_view, std::remove_reference_t<decltype(out)>>> options)
      -> tw::Result<bool, std::string> {
    for (const auto& [name, val] : options) {
      if (v == name) {
        out = val;
        return true;
      }
    }
    return tw::unexpected(bad(prop, value));
  };
  if (prop == "display") return choose(n.display, {{"flex", Display::Flex}, {"none", Display::None}});
  if (prop == "position")
    return choose(n.position_type, {{"relative", PositionType::Relative}, {"absolute", PositionType::Absolute}});
  if (prop == "left") return length(n.left);
  if (prop == "right") return length(n.right);
  if (prop == "top") return length(n.top);
  if (prop == "bottom") return length(n.bottom);
  if (prop == "width") return length(n.width);
  if (prop == "height") return length(n.height);
  if (prop == "min-width") return length(n.min_width);
  if (prop == "min-height") return length(n.min_height);
  if (prop == "max-width") return length(n.max_width);
  if (prop == "max-height") return length(n.max_height);
  if (prop == "margin") return sides(n.margin);
  if (prop == "padding") return sides(n.padding);
  if (prop == "border-width") return sides(n.border);
  // Ties a one-side property name to two member pointers, first the rectangle in the Node and then
  // the side in it, so the longhands share one loop.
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
    if (prop == sp.name) return length(n.*(sp.rect).*(sp.side));
  }
  if (prop == "flex-direction")
    return choose(n.flex_direction, {{"row", FlexDirection::Row}, {"column", FlexDirection::Column}});
  if (prop == "flex-wrap") return choose(n.flex_wrap, {{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}});
  if (prop == "flex-grow") return number(n.flex_grow);
  if (prop == "flex-shrink") return number(n.flex_shrink);
  if (prop == "flex-basis") return length(n.flex_basis);
  if (prop == "row-gap") return length(n.row_gap);
  if (prop == "column-gap") return length(n.column_gap);
  if (prop == "gap") {
    auto ws = words(value);
    if (ws.empty() || ws.size() > 2) return tw::unexpected(bad(prop, value));
    // The first word is the row gap and the second the column gap; a single word serves both. Both
    // are parsed before either field is written.
    auto r = parse_css_length(ws[0]);
    auto c = parse_css_length(ws.size() == 2 ? ws[1] : ws[0]);
    if (!r || !c) return tw::unexpected(bad(prop, value));
    n.row_gap = *r;
    n.column_gap = *c;
    return true;
  }
  if (prop == "align-items")
    return choose(n.align_items, {{"stretch", AlignItems::Stretch},
                                  {"center", AlignItems::Center},
                                  {"flex-start", AlignItems::Start},
                                  {"start", AlignItems::Start},
                                  {"flex-end", AlignItems::End},
                                  {"end", AlignItems::End}});
  if (prop == "align-self")
    return choose(n.align_self, {{"auto", AlignSelf::Auto},
                                 {"stretch", AlignSelf::Stretch},
                                 {"center", AlignSelf::Center},
                                 {"flex-start", AlignSelf::Start},
                                 {"start", AlignSelf::Start},
                                 {"flex-end", AlignSelf::End},
                                 {"end", AlignSelf::End}});
  if (prop == "justify-content")
    return choose(n.justify_content, {{"flex-start", JustifyContent::Start},
                                      {"start", JustifyContent::Start},
                                      {"center", JustifyContent::Center},
                                      {"flex-end", JustifyContent::End},
                                      {"end", JustifyContent::End},
                                      {"space-between", JustifyContent::SpaceBetween}});
  // "hidden" clips and can still be scrolled by the program: a scroll box, as in CSS ("clip" cannot be).
  auto overflow_axis = [&](OverflowAxis& out) {
    return choose(out, {{"visible", OverflowAxis::Visible},
                        {"clip", OverflowAxis::Clip},
                        {"hidden", OverflowAxis::Scroll},
                        {"scroll", OverflowAxis::Scroll}});
  };
  if (prop == "overflow-x") return overflow_axis(n.overflow.x);
  if (prop == "overflow-y") return overflow_axis(n.overflow.y);
  if (prop == "overflow") {
    auto ws = words(value);
    if (ws.empty() || ws.size() > 2) return tw::unexpected(bad(prop, value));
    std::string_view keep = value;
    // The lambdas read value and v from this scope, so each axis is handled by pointing both at
    // its word: "hidden clip" sets x to Scroll and y to Clip. An error then quotes just the
    // offending word.
    value = ws[0];
    v = trim(value);
    auto rx = overflow_axis(n.overflow.x);
    if (!rx) return rx;
    value = ws.size() == 2 ? ws[1] : ws[0];
    v = trim(value);
    auto ry = overflow_axis(n.overflow.y);
    value = keep;
    return ry;
  }
  return tw::unexpected("unknown property " + std::string(prop));
}

}  // namespace tw::engine::ui
