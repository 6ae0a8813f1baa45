/*
 * Answers character-property questions by binary search in sorted tables, and builds UTF-8
 * lower-casing on the same lookups. The text functions decode with utf8_next, which moves the
 * position only on success, so a failed decode leaves it on the offending byte. Lower-casing goes
 * character by character; only capital sigma makes it look at neighbouring text, in both
 * directions. Nothing here keeps state between calls.
 */
#include "tw/common/unicode.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "tw/common/utf8.hpp"
#include "unicode_tables.hpp"

namespace tw::unicode {
namespace {

// Relies on the ranges being sorted and disjoint. With ranges 10..20 and 30..40, c = 25 lands on
// 30..40 and fails the lo test; c = 50 lands on end.
bool in_ranges(const tables::CodeRange* table, std::size_t size, char32_t c) {
  const tables::CodeRange* end = table + size;
  // First range whose upper end is not below c; c is in it if it starts at or before c.
  const tables::CodeRange* it =
      std::lower_bound(table, end, c, [](const tables::CodeRange& r, char32_t v) { return r.hi < v; });
  return it != end && it->lo <= c;
}

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;

// Skipping case-ignorable characters from `pos` in one direction, is the
// first other character cased? Invalid bytes end the search.
bool cased_after(std::string_view s, std::size_t pos) {
  while (pos < s.size()) {
    const std::optional<char32_t> c = utf8_next(s, pos);
    if (!c) return false;
    if (!is_case_ignorable(*c)) return is_cased(*c);
  }
  return false;
}

bool cased_before(std::string_view s, std::size_t pos) {
  while (pos > 0) {
    // Steps back over continuation bytes to a possible lead byte, then decodes forwards from
    // there.
    std::size_t start = pos - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0u) == 0x80u) --start;
    std::size_t p = start;
    const std::optional<char32_t> c = utf8_next(s, p);
    // The decoded character must end exactly at pos. For "a" followed by a stray 0x80, the decode
    // from "a" stops one byte short, so the invalid byte ends the search.
    if (!c || p != pos) return false;
    if (!is_case_ignorable(*c)) return is_cased(*c);
    pos = start;
  }
  return false;
}

}  // namespace

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  return in_ranges(tables::alphabetic, tables::alphabetic_size, c);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return in_ranges(tables::numeric, tables::numeric_size, c);
}

bool is_xid_start(char32_t c) { return in_ranges(tables::xid_start, tables::xid_start_size, c); }

bool is_xid_continue(char32_t c) { return in_ranges(tables::xid_continue, tables::xid_continue_size, c); }

bool is_white_space(char32_t c) { return in_ranges(tables::white_space, tables::white_space_size, c); }

bool is_cased(char32_t c) { return in_ranges(tables::cased, tables::cased_size, c); }

bool is_case_ignorable(char32_t c) { return in_ranges(tables::case_ignorable, tables::case_ignorable_size, c); }

char32_t simple_lowercase(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
  const tables::CodeMap* end = tables::lowercase + tables::lowercase_size;
  const tables::CodeMap* it =
      std::lower_bound(tables::lowercase, end, c, [](const tables::CodeMap& m, char32_t v) { return m.from < v; });
  // The search gives the first entry not below c, so without the equality test an unmapped
  // character would take its successor's mapping.
  return (it != end && it->from == c) ? it->to : c;
}

std::string to_lowercase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = utf8_next(s, pos);
    if (!c) {
      // Copies one byte and tries again at the next, so valid text after a bad byte is still
      // lower-cased.
      out.push_back(s[pos]);
      ++pos;
      continue;
    }
    if (*c == CAPITAL_SIGMA) {
      // Here start is the sigma's first byte and pos is already past it, so neither search sees
      // the sigma itself. A lone sigma has no cased letter before it and becomes the ordinary
      // small form.
      const bool final = cased_before(s, start) && !cased_after(s, pos);
      utf8_append(out, final ? FINAL_SIGMA : SMALL_SIGMA);
      continue;
    }
    // Full mappings are tried before the simple one, which would give only a single character.
    const tables::CodeMapMulti* multi_end = tables::lowercase_multi + tables::lowercase_multi_size;
    const tables::CodeMapMulti* m =
        std::find_if(tables::lowercase_multi, multi_end, [&](const tables::CodeMapMulti& e) { return e.from == *c; });
    if (m != multi_end) {
      for (char32_t t : m->to) {
        if (t != 0) utf8_append(out, t);
      }
      continue;
    }
    utf8_append(out, simple_lowercase(*c));
  }
  return out;
}

const char* unicode_version() { return tables::unicode_version; }

}  // namespace tw::unicode
