/*
 * Sorts single code points into the sets from which the notation's whitespace, names and numbers
 * are built. ASCII name characters are decided by direct comparison, those beyond it by the
 * Unicode XID properties. The raw name set contains the whole continuation set, so a raw run is
 * never shorter than a plain one from the same place.
 */
#pragma once
// Character classes of the notation.
#include "tw/common/unicode.hpp"

namespace tw::world::chars {

// The whitespace of the notation: Pattern_White_Space. No byte-order mark.
inline bool is_ws(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
  }
}

inline bool is_ident_first(char32_t c) {
  if (c < 0x80) return c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return unicode::is_xid_start(c);
}

inline bool is_ident_continue(char32_t c) {
  if (c < 0x80) {
    return c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  }
  return unicode::is_xid_continue(c);
}

// Characters of a raw name (after "r#").
inline bool is_ident_raw(char32_t c) { return c == U'.' || c == U'+' || c == U'-' || is_ident_continue(c); }

inline bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

inline bool is_hex_digit(char32_t c) { return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }

// Gives 0 to 15, or -1 for a character that is no hex digit: 'c' gives 2 + 10 = 12.
inline int hex_value(char32_t c) {
  if (is_digit(c)) return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

inline bool is_int_char(char32_t c) { return is_hex_digit(c) || c == U'_'; }

// Tests membership only, not order: each character of "1-.e" passes.
inline bool is_float_char(char32_t c) {
  return is_digit(c) || c == U'+' || c == U'-' || c == U'.' || c == U'e' || c == U'E' || c == U'_';
}

}  // namespace tw::world::chars
