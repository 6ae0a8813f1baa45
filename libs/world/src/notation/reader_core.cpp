// Positions, whitespace and comments, names, attributes and the document
// frame of the notation reader.
#include <array>

#include "char_classes.hpp"
#include "messages.hpp"
#include "tw/common/utf8.hpp"
#include "tw/world/notation.hpp"

namespace tw::world {

// Gives "3:5-3:9: message", or "3:5: message" when start and end are the same.
std::string describe(const NotationError& error) {
  std::string out = std::to_string(error.start.line) + ":" + std::to_string(error.start.column);
  if (!(error.start == error.end)) {
    out += "-" + std::to_string(error.end.line) + ":" + std::to_string(error.end.column);
  }
  out += ": ";
  out += error.message;
  return out;
}

Reader::Reader(std::string_view content, std::uint32_t nesting_limit) : src_(content), levels_(nesting_limit) {}

// ---- positions and steps -------------------------------------------------

bool Reader::peek(char32_t& c) const {
  // Decodes through a copy of the position, so cur_ does not move; c is left untouched when
  // nothing can be decoded.
  std::size_t pos = cur_;
  auto decoded = utf8_next(src_, pos);
  if (!decoded) return false;
  c = *decoded;
  return true;
}

bool Reader::check_ident_char_at(std::size_t offset) const {
  std::size_t pos = offset;
  auto c = utf8_next(src_, pos);
  return c && chars::is_ident_continue(*c);
}

// Keeps the start of the step in prev_, because fail() reports the span from prev_ to cur_. Each
// call therefore also decides where the next error will point.
void Reader::advance(std::size_t bytes) {
  prev_ = cur_;
  cur_ += bytes;
  if (cur_ > src_.size()) cur_ = src_.size();
}

bool Reader::consume_char(char c) {
  if (!check_char(c)) return false;
  advance(1);
  return true;
}

bool Reader::consume_str(std::string_view s) {
  if (!check_str(s)) return false;
  advance(s.size());
  return true;
}

// The character after the word must not continue a name, so "enable" is not taken from the front
// of "enabled".
bool Reader::consume_word(std::string_view w) {
  if (!check_str(w) || check_ident_char_at(cur_ + w.size())) return false;
  advance(w.size());
  return true;
}

bool Reader::next_char(char32_t& c) {
  std::size_t pos = cur_;
  auto decoded = utf8_next(src_, pos);
  if (!decoded) return fail_eof();
  c = *decoded;
  advance(pos - cur_);
  return true;
}

// Counts bytes, not characters, so the result can go straight to advance() or substr(). Zero means
// that the first character does not fit.
std::size_t Reader::run_length(std::size_t from, bool (*pred)(char32_t)) const {
  std::size_t pos = from;
  while (pos < src_.size()) {
    std::size_t next = pos;
    auto c = utf8_next(src_, next);
    if (!c || !pred(*c)) break;
    pos = next;
  }
  return pos - from;
}

// Counts from the start of the text on each call, a cost paid only when an error is recorded.
// UTF-8 continuation bytes (10xxxxxx) add no column: in "a\né=" the "=" at byte 4 is in column 2
// of its line, as the two bytes of "é" count once.
TextPosition Reader::position_of(std::size_t offset) const {
  TextPosition p;
  for (std::size_t i = 0; i < offset && i < src_.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(src_[i]);
    if (b == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((b & 0xC0) != 0x80) {
      ++p.column;
    }
  }
  return p;
}

// Returns false in every case, so a caller can record the error and leave with one return
// statement. A later failure overwrites an earlier one.
bool Reader::fail_at(std::size_t start, std::size_t end, std::string message) {
  error_.start = position_of(start);
  error_.end = position_of(end);
  error_.message = std::move(message);
  return false;
}

bool Reader::fail(std::string message) { return fail_at(prev_, cur_, std::move(message)); }

bool Reader::fail_eof() { return fail(std::string(messages::END_OF_INPUT)); }

bool Reader::take_level() {
  if (levels_ == 0) return fail(std::string(messages::NESTING_LIMIT));
  --levels_;
  return true;
}

// ---- whitespace and comments ---------------------------------------------

bool Reader::skip_ws() {
  // Returns before advance() is called, so that an error at the end of the text still points at
  // the last step taken.
  if (at_end()) return true;
  for (;;) {
    // Called even for a run of length zero: this moves prev_ up to cur_, so an error raised next
    // points at this place and not at the item before it.
    advance(run_length(cur_, chars::is_ws));
    const std::size_t start = cur_;
    if (!consume_char('/')) return true;
    // The character after "/" decides what it is; it is looked at, not
    // consumed, so a fault here points at the "/" alone.
    char32_t c = 0;
    if (!peek(c)) return fail_eof();
    std::size_t end = cur_ + 1;
    if (c == U'/') {
      while (end < src_.size() && src_[end] != '\n') ++end;
    } else if (c == U'*') {
      std::size_t level = 1;
      while (level > 0) {
        if (end >= src_.size()) {
          // The whole unclosed comment is the span.
          prev_ = start;
          cur_ = src_.size();
          return fail("Unclosed block comment");
        }
        if (src_[end] == '/' && end + 1 < src_.size() && src_[end + 1] == '*') {
          ++level;
          end += 2;
        } else if (src_[end] == '*' && end + 1 < src_.size() && src_[end + 1] == '/') {
          --level;
          end += 2;
        } else {
          // Stepping by single bytes is enough, since "/" and "*" never occur inside a multi-byte
          // UTF-8 character.
          ++end;
        }
      }
    } else {
      return fail("Unexpected char " + messages::quoted_char(c));
    }
    // A comment is one step, from its "/" to its end.
    prev_ = start;
    cur_ = end;
    if (at_end()) return true;
  }
}

// The result tells only whether the whitespace and comments around the comma were well formed;
// whether there was a comma is told by seen. On success the reader stands at the next item.
bool Reader::read_comma(bool& seen) {
  if (!skip_ws()) return false;
  seen = consume_char(',');
  if (seen && !skip_ws()) return false;
  return true;
}

// ---- names ---------------------------------------------------------------

bool Reader::read_name(std::string_view& out) {
  char32_t first = 0;
  if (!peek(first)) return fail_eof();
  if (!chars::is_ident_first(first)) {
    // The character could stand inside a raw name but cannot begin a plain one, as in "3d-x"; the
    // message shows the whole run and how to write it.
    if (chars::is_ident_raw(first)) {
      std::string_view run = src_.substr(cur_, run_length(cur_, chars::is_ident_raw));
      return fail("Found invalid std identifier " + messages::quoted_text(run) + ", try the raw identifier `r#" +
                  std::string(run) + "` instead");
    }
    return fail("Expected identifier");
  }
  // Where a text or byte text begins, there is no name.
  static constexpr std::array<std::string_view, 7> text_openers = {"b\"", "b'", "br#", "br\"", "r\"", "r#\"", "r##"};
  // Must come before the "r#" test below: r#" and r## open raw texts, and would otherwise be taken
  // for the start of a raw name.
  for (auto opener : text_openers) {
    if (check_str(opener)) return fail("Expected identifier");
  }
  std::size_t length = 0;
  if (check_str("r#")) {
    advance(2);
    char32_t c = 0;
    // The "r#" is already consumed, so the error's span is those two characters.
    if (!peek(c) || !chars::is_ident_raw(c)) return fail("Expected identifier");
    length = run_length(cur_, chars::is_ident_raw);
  } else {
    std::size_t plain = run_length(cur_, chars::is_ident_continue);
    std::size_t raw = run_length(cur_, chars::is_ident_raw);
    // The raw set contains the plain one, so a longer raw run means that the name holds ".", "+"
    // or "-". For "a.b" plain is 1 and raw is 3, and the name is refused rather than cut to "a".
    if (raw > plain) {
      std::string_view run = src_.substr(cur_, raw);
      return fail("Found invalid std identifier " + messages::quoted_text(run) + ", try the raw identifier `r#" +
                  std::string(run) + "` instead");
    }
    length = plain;
  }
  // The name is a slice of the source, without the "r#", so it is usable only while the source
  // text lives.
  out = src_.substr(cur_, length);
  advance(length);
  return true;
}

// ---- attributes and the document frame -----------------------------------

namespace {
constexpr std::string_view EXPECTED_ATTRIBUTE = "Expected an `#![enable(...)]` attribute";
constexpr std::string_view EXPECTED_ATTRIBUTE_END = "Expected closing `)]` after the enable attribute";
}  // namespace

// Takes attributes until the next item does not begin with "#". A "#" commits the reader: what
// follows must be a complete attribute, or the document is refused.
bool Reader::read_attributes() {
  for (;;) {
    if (!skip_ws()) return false;
    if (!check_char('#')) return true;
    advance(1);
    if (!skip_ws()) return false;
    if (!consume_char('!')) return fail(std::string(EXPECTED_ATTRIBUTE));
    if (!skip_ws()) return false;
    if (!consume_char('[')) return fail(std::string(EXPECTED_ATTRIBUTE));
    if (!skip_ws()) return false;
    if (consume_word("enable")) {
      if (!skip_ws()) return false;
      if (!consume_char('(')) return fail(std::string(EXPECTED_ATTRIBUTE));
      if (!skip_ws()) return false;
      // Collected apart and merged only after the closing ")]", so an attribute that fails halfway
      // changes no switch.
      NotationSwitches added;
      for (;;) {
        std::string_view n;
        // At least one name is needed: "enable()" fails here with "Expected identifier".
        if (!read_name(n)) return false;
        if (n == "unwrap_newtypes") {
          added.unwrap_newtypes = true;
        } else if (n == "implicit_some") {
          added.implicit_some = true;
        } else if (n == "unwrap_variant_newtypes") {
          added.unwrap_variant_newtypes = true;
        } else if (n == "explicit_struct_names") {
          added.explicit_struct_names = true;
        } else {
          return fail("No reader switch named " + messages::name(n));
        }
        bool comma = false;
        if (!read_comma(comma)) return false;
        bool ident_follows = check_ident_char_at(cur_);
        if (!comma && ident_follows) return fail("Expected comma");
        // A comma with no name behind it ends the list, so "enable(implicit_some,)" is accepted.
        if (!comma || !ident_follows) break;
      }
      if (!skip_ws()) return false;
      if (!consume_char(')')) return fail(std::string(EXPECTED_ATTRIBUTE_END));
      if (!skip_ws()) return false;
      if (!consume_char(']')) return fail(std::string(EXPECTED_ATTRIBUTE_END));
      // Merged with "or": several attributes add up, and none can turn a switch off again.
      switches_.unwrap_newtypes |= added.unwrap_newtypes;
      switches_.implicit_some |= added.implicit_some;
      switches_.unwrap_variant_newtypes |= added.unwrap_variant_newtypes;
      switches_.explicit_struct_names |= added.explicit_struct_names;
    } else if (consume_word("type") || consume_word("schema")) {
      if (!skip_ws()) return false;
      if (!consume_char('=')) return fail(std::string(EXPECTED_ATTRIBUTE));
      if (!skip_ws()) return false;
      // The value must be a well-formed text, but it is then discarded and has no effect on the
      // reading.
      std::string dropped;
      if (!read_text(dropped)) return false;
      if (!skip_ws()) return false;
      if (!consume_char(']')) return fail(std::string(EXPECTED_ATTRIBUTE_END));
    } else {
      return fail(std::string(EXPECTED_ATTRIBUTE));
    }
  }
}

bool Reader::begin_document() {
  // The notation is UTF-8 text; anything else is refused where the first
  // faulty byte stands.
  std::size_t pos = 0;
  // The whole text is checked before anything is read. Later steps count on this: next_char() and
  // others treat a failed decode as the end of input, which would be the wrong message for a
  // faulty byte.
  while (pos < src_.size()) {
    if (!utf8_next(src_, pos)) {
      return fail_at(pos, pos, "The content is not valid UTF-8");
    }
  }
  return read_attributes();
}

// Whitespace and comments may follow the value; anything else is an error, so a document holds
// exactly one value.
bool Reader::end_document() {
  if (!skip_ws()) return false;
  if (!at_end()) return fail("Non-whitespace trailing characters");
  return true;
}

}  // namespace tw::world
