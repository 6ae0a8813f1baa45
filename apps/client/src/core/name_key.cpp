#include "tw/client/core/name_key.hpp"

#include <vector>

#include "tw/common/unicode.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client {
namespace {

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;
constexpr char32_t CAPITAL_I_DOT = 0x0130;

// Letters stand in for "cased" characters in the final-sigma rule.
bool is_letter(char32_t c) { return tw::unicode::is_alphabetic(c); }

}  // namespace

std::string lowercase_text(std::string_view text) {
  // Decode; bytes that are not UTF-8 are kept as they are.
  struct Unit {
    bool is_char;
    char32_t c;
    char byte;
  };
  std::vector<Unit> units;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t at = pos;
    if (auto c = tw::utf8_next(text, pos)) {
      units.push_back({true, *c, 0});
    } else {
      units.push_back({false, 0, text[at]});
      pos = at + 1;
    }
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& u = units[i];
    if (!u.is_char) {
      out.push_back(u.byte);
      continue;
    }
    if (u.c == CAPITAL_I_DOT) {
      tw::utf8_append(out, U'i');
      tw::utf8_append(out, 0x0307);
    } else if (u.c == CAPITAL_SIGMA) {
      const bool after_letter = i > 0 && units[i - 1].is_char && is_letter(units[i - 1].c);
      const bool before_letter = i + 1 < units.size() && units[i + 1].is_char && is_letter(units[i + 1].c);
      tw::utf8_append(out, after_letter && !before_letter ? FINAL_SIGMA : SMALL_SIGMA);
    } else {
      tw::utf8_append(out, tw::unicode::simple_lowercase(u.c));
    }
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool seen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t at = pos;
    auto c = tw::utf8_next(text, pos);
    if (!c) pos = at + 1;
    if (!c || !tw::unicode::is_white_space(*c)) {
      if (!seen) begin = at;
      seen = true;
      end = pos;
    }
  }
  return seen ? text.substr(begin, end - begin) : std::string_view();
}

std::string name_key(std::string_view name) { return lowercase_text(trim_white_space(name)); }

}  // namespace tw::client
