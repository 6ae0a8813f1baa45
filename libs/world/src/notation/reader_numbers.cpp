// Integers and floats of the notation.
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "char_classes.hpp"
#include "decimal_f32.hpp"
#include "messages.hpp"
#include "tw/world/notation.hpp"

namespace tw::world {
namespace {

// Ties the suffix text behind an integer to the width and signedness it forces on the number,
// whatever the field asked for.
struct Suffix {
  std::string_view text;
  IntShape shape;
};
constexpr std::array<Suffix, 8> INT_SUFFIXES = {{
    {"i8", {8, true}},
    {"i16", {16, true}},
    {"i32", {32, true}},
    {"i64", {64, true}},
    {"u8", {8, false}},
    {"u16", {16, false}},
    {"u32", {32, false}},
    {"u64", {64, false}},
}};

// Largest magnitude of a positive (or, with `negative`, a negative) value.
std::uint64_t magnitude_limit(IntShape shape, bool negative) {
  // An unsigned type leaves a negative number only the magnitude 0, so "-0" can be read and "-1"
  // is out of bounds.
  if (!shape.is_signed) {
    if (negative) return 0;
    // 64 bits get their own case because shifting a 64-bit value by 64 is undefined.
    return shape.bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << shape.bits) - 1;
  }
  // The negative side reaches one further than the positive one: with 8 bits half is 128, so -128
  // and 127 are the ends.
  std::uint64_t half = std::uint64_t{1} << (shape.bits - 1);
  return negative ? half : half - 1;
}

constexpr std::string_view F32_TYPE = "a 32-bit floating point number";

}  // namespace

// Reads a sign, a base prefix, digits and a type suffix, or a byte literal, into a sign and a
// magnitude. With any_shape the field is ignored and every suffix is accepted. `out` is written
// only on success.
bool Reader::read_integer(IntShape field, bool any_shape, IntValue& out) {
  const std::size_t start = cur_;
  char32_t first = 0;
  if (!peek(first)) return fail_eof();
  bool negative = false;
  if (first == U'+') {
    advance(1);
  } else if (first == U'-') {
    advance(1);
    negative = true;
  } else if (check_str("b'")) {
    advance(2);
    char32_t c = 0;
    if (!next_char(c)) return false;
    std::uint8_t byte = 0;
    if (c == U'\\') {
      Escape e;
      if (!parse_escape(Encoding::Binary, true, e)) return false;
      if (e.kind == Escape::Char) return fail("Unexpected Unicode escape in byte literal");
      if (e.kind != Escape::Byte) return fail("Expected byte literal");
      byte = static_cast<std::uint8_t>(e.value);
    } else if (c < 0x80) {
      byte = static_cast<std::uint8_t>(c);
    } else {
      return fail("Expected byte literal");
    }
    if (!consume_char('\'')) return fail("Expected byte literal");
    // A byte literal counts as a u8 and is not widened: b'A' gives 65 for a u8 field and fails for
    // a u16 field.
    if (!any_shape && !(field == IntShape{8, false})) {
      return fail("Expected " + messages::int_shape(field) + " but found " +
                  std::string(src_.substr(start, cur_ - start)) + " instead");
    }
    out = {false, byte};
    return true;
  }

  // The prefix comes after the sign, so "-0x10" is read as negative with magnitude 16.
  unsigned base = 10;
  if (consume_str("0b")) {
    base = 2;
  } else if (consume_str("0o")) {
    base = 8;
  } else if (consume_str("0x")) {
    base = 16;
  }
  const std::size_t digits = run_length(cur_, chars::is_int_char);
  if (digits == 0) return fail("Expected integer");
  if (check_char('_')) return fail("Unexpected leading underscore in a number");

  // A type suffix directly after the digits, as a whole word.
  IntShape shape = field;
  // Without a suffix a free number gets the widest range its sign allows: up to 2^64 - 1 when
  // positive, down to -2^63 when negative.
  if (any_shape) shape = IntShape{64, negative};
  std::size_t suffix_len = 0;
  for (const auto& s : INT_SUFFIXES) {
    if (src_.substr(cur_ + digits, s.text.size()) == s.text && !check_ident_char_at(cur_ + digits + s.text.size())) {
      shape = s.shape;
      suffix_len = s.text.size();
      break;
    }
  }

  // Digit by digit in the number's type: multiply, check the digit, add.
  const std::uint64_t limit = magnitude_limit(shape, negative);
  // The limit is tested before each step, so `mag` itself cannot overflow. Example for a u8, limit
  // 255, text "256": 2, then 25; 25 is not above 255 / 10, so mag becomes 250; the room left is 5,
  // less than the digit 6, and the number is out of bounds.
  std::uint64_t mag = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    char c = src_[cur_ + i];
    if (c == '_') continue;
    if (mag > limit / base) {
      advance(digits);
      return fail("Integer is out of bounds");
    }
    mag *= base;
    int d = chars::hex_value(static_cast<char32_t>(static_cast<unsigned char>(c)));
    // The run may hold characters that are no digits of this base, such as the 2 in "0b12". The
    // cursor is moved onto that character before failing, while a range error moves it behind the
    // whole run.
    if (static_cast<unsigned>(d) >= base) {
      advance(i);
      return fail("Invalid digit " + messages::quoted_char(static_cast<char32_t>(c)) + " for base " +
                  std::to_string(base) + " integers");
    }
    if (limit - mag < static_cast<std::uint64_t>(d)) {
      advance(digits);
      return fail("Integer is out of bounds");
    }
    mag += static_cast<std::uint64_t>(d);
  }
  advance(digits);
  if (suffix_len != 0) {
    advance(suffix_len);
    // The suffix is compared with the field only after the range check against the suffix's own
    // type. For a u16 field "300u8" is therefore out of bounds, while "5u8" gets the message about
    // the wrong type.
    if (!any_shape && !(shape == field)) {
      return fail("Expected " + messages::int_shape(field) + " but found " +
                  std::string(src_.substr(start, cur_ - start)) + " instead");
    }
  }
  out = {negative, mag};
  return true;
}

template <class T>
bool Reader::read_int_as(IntShape shape, T& out) {
  // The shape must describe T exactly, since the casts below rely on the range check made for that
  // shape.
  IntValue v;
  if (!read_integer(shape, false, v)) return false;
  if (v.negative) {
    // The magnitude fits the type's negative range (checked while reading).
    out = v.magnitude == 0 ? T{0} : static_cast<T>(-static_cast<T>(v.magnitude - 1) - T{1});
  } else {
    out = static_cast<T>(v.magnitude);
  }
  return true;
}

bool Reader::read_u8(std::uint8_t& out) { return read_int_as(IntShape{8, false}, out); }
bool Reader::read_u16(std::uint16_t& out) { return read_int_as(IntShape{16, false}, out); }
bool Reader::read_u32(std::uint32_t& out) { return read_int_as(IntShape{32, false}, out); }
bool Reader::read_u64(std::uint64_t& out) { return read_int_as(IntShape{64, false}, out); }
bool Reader::read_i8(std::int8_t& out) { return read_int_as(IntShape{8, true}, out); }
bool Reader::read_i16(std::int16_t& out) { return read_int_as(IntShape{16, true}, out); }
bool Reader::read_i32(std::int32_t& out) { return read_int_as(IntShape{32, true}, out); }
bool Reader::read_i64(std::int64_t& out) { return read_int_as(IntShape{64, true}, out); }

// Tries the special words first, then collects a decimal text for decimal_to_f32. The value is a
// 32-bit float even when any_width lets an f64 suffix pass.
bool Reader::read_float(bool any_width, float& out) {
  struct Word {
    std::string_view text;
    float value;
  };
  const std::array<Word, 6> words = {{
      {"inf", std::numeric_limits<float>::infinity()},
      {"+inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
      {"NaN", std::numeric_limits<float>::quiet_NaN()},
      {"+NaN", std::numeric_limits<float>::quiet_NaN()},
      {"-NaN", -std::numeric_limits<float>::quiet_NaN()},
  }};
  const std::size_t start = cur_;
  for (const auto& w : words) {
    if (consume_word(w.text)) {
      out = w.value;
      return true;
    }
    // A word with a suffix attached, such as "inff32", is not the whole word "inf", so it is
    // matched as a prefix and the suffix is tested separately.
    if (!check_str(w.text)) continue;
    std::size_t after = cur_ + w.text.size();
    if (src_.substr(after, 3) == "f32" && !check_ident_char_at(after + 3)) {
      advance(w.text.size() + 3);
      out = w.value;
      return true;
    }
    if (src_.substr(after, 3) == "f64" && !check_ident_char_at(after + 3)) {
      advance(w.text.size() + 3);
      if (any_width) {
        out = w.value;
        return true;
      }
      return fail("Expected " + std::string(F32_TYPE) + " but found " + std::string(src_.substr(start, cur_ - start)) +
                  " instead");
    }
  }

  std::size_t run = run_length(cur_, chars::is_float_char);
  // Two points in a row end the number: of "1..2" only "1" is read and the cursor stays before
  // "..2". A text that starts with ".." leaves a run of 0 and fails.
  std::size_t dots = src_.substr(cur_, run).find("..");
  if (dots != std::string_view::npos) run = dots;
  if (run == 0) return fail("Expected float");
  if (check_char('_')) return fail("Unexpected leading underscore in a number");

  std::string text;
  text.reserve(run);
  // An underscore may follow a digit, an exponent letter or another accepted underscore, but not a
  // point or a leading sign. "1_000.5" becomes "1000.5", while "1._5" fails with the cursor on the
  // underscore. Other characters leave the flag as it was.
  bool underscore_allowed = false;
  for (std::size_t i = 0; i < run; ++i) {
    char c = src_[cur_ + i];
    if (c == '_') {
      if (underscore_allowed) continue;
      advance(i);
      return fail("Unexpected underscore in float");
    }
    if (chars::is_digit(static_cast<char32_t>(c)) || c == 'e' || c == 'E') {
      underscore_allowed = true;
    } else if (c == '.') {
      underscore_allowed = false;
    }
    text += c;
  }

  const std::size_t suffix_at = cur_ + run;
  const bool f32_suffix = src_.substr(suffix_at, 3) == "f32" && !check_ident_char_at(suffix_at + 3);
  const bool f64_suffix = src_.substr(suffix_at, 3) == "f64" && !check_ident_char_at(suffix_at + 3);
  // Converted before the cursor moves, so a malformed number is reported at its start.
  auto value = decimal_to_f32(text);
  if (!value) return fail("Expected float");
  advance(run);
  if (f32_suffix || f64_suffix) {
    // The suffix is passed before the type check so that the message can quote the number together
    // with it.
    advance(3);
    if (f64_suffix && !any_width) {
      return fail("Expected " + std::string(F32_TYPE) + " but found " + std::string(src_.substr(start, cur_ - start)) +
                  " instead");
    }
  }
  out = *value;
  return true;
}

// Accepts "1.5" and "1.5f32" but not "1.5f64".
bool Reader::read_f32(float& out) { return read_float(false, out); }

}  // namespace tw::world
