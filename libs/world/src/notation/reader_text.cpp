// Texts (quoted and raw), their escapes, and booleans.
#include "char_classes.hpp"
#include "messages.hpp"
#include "tw/common/utf8.hpp"
#include "tw/world/notation.hpp"

namespace tw::world {

bool Reader::read_bool(bool& out) {
  if (consume_word("true")) {
    out = true;
    return true;
  }
  if (consume_word("false")) {
    out = false;
    return true;
  }
  return fail("Expected boolean");
}

bool Reader::read_text(std::string& out) {
  out.clear();
  if (consume_char('"')) return read_escaped(out, Encoding::Utf8);
  if (consume_char('r')) return read_raw(out);
  return fail("Expected string");
}

// After the opening quote. The closing quote is looked for before each run
// of plain characters, so a text without one fails as unclosed even when an
// escape in it is faulty too.
bool Reader::read_escaped(std::string& out, Encoding enc) {
  std::size_t end = src_.find('"', cur_);
  if (end == std::string_view::npos) return fail("Expected end of string");
  std::size_t esc = src_.substr(cur_, end - cur_).find('\\');
  if (esc == std::string_view::npos) {
    out.append(src_.substr(cur_, end - cur_));
    advance(end - cur_ + 1);
    return true;
  }
  out.append(src_.substr(cur_, esc));
  std::size_t plain = esc;
  for (;;) {
    advance(plain + 1);  // the plain characters and the backslash
    Escape e;
    if (!parse_escape(enc, false, e)) return false;
    if (e.kind == Escape::Byte) {
      out += static_cast<char>(static_cast<std::uint8_t>(e.value));
    } else if (e.kind == Escape::Char) {
      utf8_append(out, e.value);
    }
    end = src_.find('"', cur_);
    if (end == std::string_view::npos) return fail("Expected end of string");
    esc = src_.substr(cur_, end - cur_).find('\\');
    if (esc == std::string_view::npos) {
      out.append(src_.substr(cur_, end - cur_));
      advance(end - cur_ + 1);
      return true;
    }
    out.append(src_.substr(cur_, esc));
    plain = esc;
  }
}

// After the "r": any number of "#", a quote, the text up to a quote
// followed by as many "#".
bool Reader::read_raw(std::string& out) {
  std::size_t hashes = 0;
  while (cur_ + hashes < src_.size() && src_[cur_ + hashes] == '#') ++hashes;
  advance(hashes);
  if (!consume_char('"')) return fail("Expected string");
  std::string ending = "\"" + std::string(hashes, '#');
  std::size_t end = src_.find(ending, cur_);
  if (end == std::string_view::npos) return fail("Expected end of string");
  out.append(src_.substr(cur_, end - cur_));
  advance(end - cur_ + ending.size());
  return true;
}

bool Reader::decode_byte_escape(std::uint8_t& out) {
  unsigned value = 0;
  for (int i = 0; i < 2; ++i) {
    char32_t c = 0;
    if (!next_char(c)) return false;
    int d = chars::hex_value(c);
    if (d < 0) return fail("Non-hex digit found");
    value = value * 16 + static_cast<unsigned>(d);
  }
  out = static_cast<std::uint8_t>(value);
  return true;
}

// After the backslash.
bool Reader::parse_escape(Encoding enc, bool is_char, Escape& out) {
  char32_t c = 0;
  if (!next_char(c)) return false;
  out = {};
  switch (c) {
    case U'\'':
    case U'"':
    case U'\\': out = {Escape::Byte, c}; return true;
    case U'n': out = {Escape::Byte, U'\n'}; return true;
    case U'r': out = {Escape::Byte, U'\r'}; return true;
    case U't': out = {Escape::Byte, U'\t'}; return true;
    case U'0': out = {Escape::Byte, U'\0'}; return true;
    case U'x': {
      std::uint8_t bytes[4] = {};
      if (!decode_byte_escape(bytes[0])) return false;
      if (enc == Encoding::Binary || bytes[0] < 0x80) {
        out = {enc == Encoding::Binary ? Escape::Byte : Escape::Char, bytes[0]};
        return true;
      }
      const char* bad = "Not a valid byte-escaped Unicode character";
      if (is_char) return fail(bad);
      // One UTF-8 character may be spelt as up to four byte escapes in a row.
      for (std::size_t i = 1; i < 4; ++i) {
        if (!consume_str("\\x")) return fail(bad);
        if (!decode_byte_escape(bytes[i])) return false;
        std::string_view seq(reinterpret_cast<const char*>(bytes), i + 1);
        std::size_t pos = 0;
        auto decoded = utf8_next(seq, pos);
        if (decoded && pos == seq.size()) {
          out = {Escape::Char, *decoded};
          return true;
        }
      }
      return fail(bad);
    }
    case U'u': {
      if (!consume_char('{')) return fail("Missing { in Unicode escape");
      std::uint32_t code = 0;
      int digits = 0;
      while (digits < 6) {
        char32_t d = 0;
        if (!peek(d)) return fail_eof();
        if (d == U'}') break;
        if (!next_char(d)) return false;
        ++digits;
        int v = chars::hex_value(d);
        if (v < 0) return fail("Non-hex digit found");
        code = (code << 4) | static_cast<std::uint32_t>(v);
      }
      if (digits == 0) return fail("Expected 1-6 digits, got 0 digits in Unicode escape");
      if (!consume_char('}')) return fail("No } at the end of Unicode escape");
      if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return fail("Not a valid Unicode-escaped character");
      }
      out = {Escape::Char, static_cast<char32_t>(code)};
      return true;
    }
    case U'\r':
      if (!consume_char('\n')) return fail("Unknown escape character");
      [[fallthrough]];
    case U'\n':
      // A line continuation: the line break and the next line's leading
      // whitespace are dropped.
      advance(run_length(cur_, chars::is_ws));
      out = {Escape::None, 0};
      return true;
    default: return fail("Unknown escape character");
  }
}

}  // namespace tw::world
