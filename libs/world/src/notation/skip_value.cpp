// Values that are read only to be dropped (undeclared fields of a variant
// with fields). Every nested container takes nesting levels like the typed
// readers do, so no input can recurse deeper than the nesting limit.
#include "char_classes.hpp"
#include "messages.hpp"
#include "tw/world/notation.hpp"

namespace tw::world {

// Looks ahead without consuming, then hands over to the reader for that form, so the cursor ends
// just past the value. The prefixed forms must be tested before names, because the b and r they
// start with could also start a name.
bool Reader::skip_value() {
  char32_t c = 0;
  if (!peek(c)) return fail_eof();
  switch (c) {
    case U'(': return skip_group();
    case U'[': return read_list([&] { return skip_value(); });
    case U'{': return skip_map();
    case U'"': {
      std::string dropped;
      return read_text(dropped);
    }
    case U'\'': return skip_char_literal();
    default: break;
  }
  if (check_str("b\"")) {
    // read_escaped starts after the opening quote, so both characters go.
    advance(2);
    std::string dropped;
    return read_escaped(dropped, Encoding::Binary);
  }
  if (check_str("br\"") || check_str("br#")) {
    // Only the "br" goes, since read_raw counts the # signs and takes the quote itself.
    advance(2);
    std::string dropped;
    return read_raw(dropped);
  }
  if (check_str("b'")) {
    IntValue v;
    return read_integer(IntShape{8, false}, true, v);
  }
  // A single # needs the quote after it to count as raw text: r#"a"# is a text, while r#abc falls
  // through to the names below.
  if (check_str("r\"") || check_str("r#\"") || check_str("r##")) {
    std::string dropped;
    return read_text(dropped);
  }
  if (chars::is_digit(c) || c == U'+' || c == U'-' || c == U'.') return skip_number();
  if (chars::is_ident_first(c) || check_str("r#")) {
    // A name: a unit variant, true/false, None, or the name of a record or
    // variant whose parenthesised group follows.
    std::string_view dropped;
    if (!read_name(dropped)) return false;
    // Whitespace after a name belongs to the value only if a group follows. Otherwise the cursor
    // returns to the end of the name.
    State after_name = save();
    if (!skip_ws()) {
      restore(after_name);
      return true;
    }
    if (check_char('(')) return skip_group();
    restore(after_name);
    return true;
  }
  return fail("Expected identifier");
}

// Only picks between the float and the integer reader, which then read from the sign on. An
// unsigned inf or NaN never gets here, as skip_value takes it for a name.
bool Reader::skip_number() {
  std::size_t body = cur_;
  if (src_[body] == '+' || src_[body] == '-') ++body;
  const bool prefixed = src_.substr(body, 2) == "0x" || src_.substr(body, 2) == "0b" || src_.substr(body, 2) == "0o";
  bool is_float = src_.substr(body, 3) == "inf" || src_.substr(body, 3) == "NaN";
  if (!prefixed && !is_float) {
    std::size_t run = run_length(cur_, chars::is_float_char);
    std::string_view text = src_.substr(cur_, run);
    // Two dots end the number: in 1..5 the text is cut to 1, which has no dot or exponent and
    // stays an integer, while 1.5 is a float.
    std::size_t dots = text.find("..");
    if (dots != std::string_view::npos) text = text.substr(0, dots);
    is_float = text.find_first_of(".eE") != std::string_view::npos;
    std::string_view suffix = src_.substr(cur_ + text.size(), 3);
    if ((suffix == "f32" || suffix == "f64") && !check_ident_char_at(cur_ + text.size() + 3)) {
      is_float = true;
    }
  }
  if (is_float) {
    float dropped = 0.0f;
    return read_float(true, dropped);
  }
  IntValue dropped;
  return read_integer(IntShape{64, false}, true, dropped);
}

// The group holds one level and the current element a second, returned before the next element.
// comma starts true so that the first element needs none; testing for the closing bracket first
// allows () and a trailing comma.
bool Reader::skip_group() {
  advance(1);  // "("
  if (!take_level()) return false;
  bool comma = true;
  for (;;) {
    if (!skip_ws()) return false;
    if (check_char(')')) break;
    if (!comma) return fail("Expected comma");
    if (!take_level()) return false;
    // A field entry "name: value", or a plain element.
    char32_t c = 0;
    if (peek(c) && chars::is_ident_first(c)) {
      State before = save();
      std::string_view key;
      if (read_name(key) && skip_ws() && consume_char(':')) {
        if (!skip_ws()) return false;
      } else {
        // No colon followed, so what was read is part of the value: in (Some(1)) the cursor goes
        // back to Some.
        restore(before);
      }
    }
    if (!skip_value()) return false;
    give_level();
    if (!read_comma(comma)) return false;
  }
  give_level();
  advance(1);  // ")"
  return true;
}

// Keys can be values of any form. A key's level is returned before its value takes one, so the two
// never add up.
bool Reader::skip_map() {
  advance(1);  // "{"
  if (!take_level()) return false;
  bool comma = true;
  for (;;) {
    if (!skip_ws()) return false;
    if (check_char('}')) break;
    if (!comma) return fail("Expected comma");
    if (!take_level()) return false;
    if (!skip_value()) return false;
    give_level();
    if (!skip_ws()) return false;
    if (!consume_char(':')) return fail("Expected colon");
    if (!skip_ws()) return false;
    if (!take_level()) return false;
    if (!skip_value()) return false;
    give_level();
    if (!read_comma(comma)) return false;
  }
  give_level();
  advance(1);  // "}"
  return true;
}

bool Reader::skip_char_literal() {
  advance(1);  // "'"
  char32_t c = 0;
  if (!next_char(c)) return false;
  if (c == U'\\') {
    // With is_char set, one \x escape must be the whole character, so \x80 and above fail.
    Escape e;
    if (!parse_escape(Encoding::Utf8, true, e)) return false;
  }
  if (!consume_char('\'')) return fail("Expected char");
  return true;
}

}  // namespace tw::world
