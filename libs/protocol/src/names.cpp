#include "tw/protocol/names.hpp"

#include <cstddef>
#include <optional>

#include "tw/common/unicode.hpp"
#include "tw/common/utf8.hpp"

namespace tw::protocol {

namespace {

constexpr std::size_t MIN_NAME_CHARS = 3;
constexpr std::size_t MAX_NAME_CHARS = 16;

bool is_ascii_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Below U+00AA nothing outside A-Z and a-z is alphabetic, and below U+00B2
// nothing outside 0-9 is numeric, so ASCII never needs the tables.
bool is_alphabetic(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  return tw::unicode::is_alphabetic(c);
}
bool is_numeric(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c);
  return tw::unicode::is_numeric(c);
}

}  // namespace

bool valid_name(std::string_view name) {
  // Count first: the length rule comes before the character rules.
  if (!tw::utf8_valid(name)) return false;
  const std::size_t chars = tw::utf8_length(name);
  if (chars < MIN_NAME_CHARS || chars > MAX_NAME_CHARS) return false;
  std::size_t pos = 0;
  bool first = true;
  while (pos < name.size()) {
    const std::optional<char32_t> c = tw::utf8_next(name, pos);
    if (!c) return false;
    if (first) {
      if (!is_alphabetic(*c)) return false;
      first = false;
    } else if (!is_alphabetic(*c) && !is_numeric(*c) && *c != U'_') {
      return false;
    }
  }
  return true;
}

bool valid_ascii_name(std::string_view name) {
  for (char ch : name) {
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  }
  return valid_name(name);
}

}  // namespace tw::protocol
