/*
 * Appends the readable form of texts and floats to a string the caller owns. Texts are quoted and
 * walked one code point at a time, with a binary search over a range table choosing which ones
 * become numeric escapes; floats go through debug_float.
 */
#include "tw/protocol/text_form.hpp"

#include <algorithm>
#include <optional>

#include "nonprinting_table.hpp"
#include "tw/common/shortest_float.hpp"
#include "tw/common/utf8.hpp"

namespace tw::protocol {

namespace detail {

bool is_nonprinting(char32_t c) {
  const CodeRange* begin = NONPRINTING_RANGES;
  const CodeRange* end = NONPRINTING_RANGES + NONPRINTING_RANGE_COUNT;
  // First range whose end is not below c.
  const CodeRange* it = std::lower_bound(begin, end, c, [](const CodeRange& r, char32_t v) { return r.last < v; });
  // The ranges are sorted and disjoint, so only the range found can hold c, and its first settles
  // the answer.
  return it != end && it->first <= c;
}

}  // namespace detail

namespace {

// Digits come out lowest first and are appended backwards: 0x200B is stored as b, 0, 0, 2 and
// shown as 200b. Eight places hold any 32-bit value.
void append_code_escape(std::string& out, char32_t c) {
  static constexpr char HEX[] = "0123456789abcdef";
  char digits[8];
  int n = 0;
  do {
    digits[n++] = HEX[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (n > 0) out += digits[--n];
  out += '}';
}

}  // namespace

void append_quoted_text(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = tw::utf8_next(text, pos);
    if (!c) {
      // Decoded texts are always valid UTF-8; a stray byte in a text built
      // elsewhere shows as the replacement character, never passed through.
      out += "\xEF\xBF\xBD";
      // Restarting one byte after start guarantees progress wherever utf8_next left pos.
      pos = start + 1;
      continue;
    }
    switch (*c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (detail::is_nonprinting(*c)) {
          append_code_escape(out, *c);
        } else {
          out.append(text, start, pos - start);
        }
    }
  }
  out += '"';
}

void append_float_text(std::string& out, float v) { out += tw::debug_float(v); }
void append_float_text(std::string& out, double v) { out += tw::debug_float(v); }

}  // namespace tw::protocol
