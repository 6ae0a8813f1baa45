#include "tw/client/core/name_key.hpp"

#include "tw/common/unicode.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client {

// The shared full lower-casing: its final-sigma test looks past
// case-ignorable characters to cased ones, as the Unicode rule says, so a
// sigma after a combining mark still ends a word and one after a letter
// without case (such as a CJK character) does not.
std::string lowercase_text(std::string_view text) { return tw::unicode::to_lowercase(text); }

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
