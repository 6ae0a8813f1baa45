/*
 * Builds the pieces of text from which the reader's error messages are put together. Names and
 * quoted texts are decoded one code point at a time, and quoted ones pass through a common
 * escaping step, so control characters and invisible marks in the input show up as visible
 * escapes. Lists of names are worded by their length.
 */
#include "messages.hpp"

#include <cstdio>

#include "char_classes.hpp"
#include "tw/common/utf8.hpp"

namespace tw::world::messages {
namespace {

// Characters that are written as \u{...} because they cannot be shown:
// controls, and the invisible separators and direction marks.
bool hidden(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0xAD || c == 0xFEFF) return true;
  if (c >= 0x200B && c <= 0x200F) return true;
  if (c >= 0x2028 && c <= 0x202E) return true;
  if (c >= 0x2060 && c <= 0x2064) return true;
  // The plain space stays as it is; other Unicode spaces, such as U+00A0, would be mistaken for
  // it.
  if (c != U' ' && unicode::is_white_space(c)) return true;
  return false;
}

void append_escaped(std::string& out, char32_t c, char quote) {
  switch (c) {
    case U'\\': out += "\\\\"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    case U'\0': out += "\\0"; return;
    default: break;
  }
  // Only the surrounding kind of quote is escaped, so a double quote inside single quotes stays
  // bare.
  if (c == static_cast<char32_t>(quote)) {
    out += '\\';
    out += quote;
    return;
  }
  if (hidden(c)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
    out += buf;
    return;
  }
  utf8_append(out, c);
}

// An empty text passes, which callers must allow for; a text that does not decode fails.
bool all_of(std::string_view s, bool (*pred)(char32_t)) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    auto c = utf8_next(s, pos);
    if (!c || !pred(*c)) return false;
  }
  return true;
}

}  // namespace

std::string quoted_text(std::string_view s) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < s.size()) {
    auto c = utf8_next(s, pos);
    if (!c) {
      // Steps over one faulty byte and goes on, so a damaged text is still shown as far as it can
      // be.
      ++pos;
      out += "\\u{fffd}";
      continue;
    }
    append_escaped(out, *c, '"');
  }
  out += '"';
  return out;
}

std::string quoted_char(char32_t c) {
  std::string out = "'";
  append_escaped(out, c, '\'');
  out += '\'';
  return out;
}

std::string name(std::string_view n) {
  if (n.empty() || !all_of(n, chars::is_ident_raw)) {
    return quoted_text(n) + "_[invalid identifier]";
  }
  std::size_t pos = 0;
  auto first = utf8_next(n, pos);
  // The first character has the stricter rule: "a1" gives `a1`, while "1a" and "a.b" give `r#1a`
  // and `r#a.b`.
  bool plain = first && chars::is_ident_first(*first) && all_of(n.substr(pos), chars::is_ident_continue);
  std::string out = plain ? "`" : "`r#";
  out += n;
  out += '`';
  return out;
}

std::string one_of(std::size_t count, FunctionRef<std::string_view(std::size_t)> at) {
  switch (count) {
    case 0: return "there are no fields";
    case 1: return "expected " + name(at(0)) + " instead";
    case 2: return "expected either " + name(at(0)) + " or " + name(at(1)) + " instead";
    default: {
      std::string out = "expected one of " + name(at(0));
      // The loop stops before the last name, which takes the "or": three names give "expected one
      // of `a`, `b`, or `c` instead".
      for (std::size_t i = 1; i + 1 < count; ++i) out += ", " + name(at(i));
      out += ", or " + name(at(count - 1)) + " instead";
      return out;
    }
  }
}

std::string int_shape(IntShape shape) {
  return "an " + std::to_string(shape.bits) + "-bit " + (shape.is_signed ? "" : "un") + "signed integer";
}

}  // namespace tw::world::messages
