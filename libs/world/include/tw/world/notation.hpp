#pragma once
// The reader of the description notation: the text form of the world files
// (and of the palette file). It reads one document from a UTF-8 text and
// stops at the first fault with one error: a message and the span of text
// where reading stood, positions counted in lines and Unicode scalar values.
//
// Records are read through `read_record` with a table of their fields (see
// notation_values.hpp for the typed layer on top of this one). Every read
// function returns false on a fault; the fault is then in `error()` and the
// reader must not be used further.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tw::world {

// A non-owning reference to a callable, valid for the duration of the call
// it is passed to.
template <class Sig>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f)  // NOLINT(google-explicit-constructor): used like a parameter type
      : obj_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* o, A... a) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(a)...);
        }) {}
  R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

 private:
  void* obj_;
  R (*call_)(void*, A...);
};

// A place in the content: line and column, both from 1; the column counts
// Unicode scalar values since the last line feed.
struct TextPosition {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  bool operator==(const TextPosition&) const = default;
};

struct NotationError {
  TextPosition start;
  TextPosition end;
  std::string message;
};

// "line:column: message" when start and end are one position,
// "line:column-line:column: message" otherwise.
std::string describe(const NotationError& error);

// Whether a field must be written. A field that may be left out keeps the
// value its record was made with (its default, or none for optional fields).
enum class Presence : std::uint8_t { Required, Defaulted };

struct FieldRule {
  std::string_view name;
  Presence presence = Presence::Required;
};

// The width and signedness of an integer shape.
struct IntShape {
  std::uint8_t bits = 32;
  bool is_signed = false;
  bool operator==(const IntShape&) const = default;
};

// The four switches an `#![enable(...)]` attribute can turn on.
struct NotationSwitches {
  bool unwrap_newtypes = false;
  bool implicit_some = false;
  bool unwrap_variant_newtypes = false;
  bool explicit_struct_names = false;
};

class Reader {
 public:
  static constexpr std::uint32_t NESTING_LIMIT = 128;

  explicit Reader(std::string_view content, std::uint32_t nesting_limit = NESTING_LIMIT);

  // Checks that the content is UTF-8 and reads the attributes at its start.
  bool begin_document();
  // Only whitespace and comments may follow the top value.
  bool end_document();

  const NotationError& error() const { return error_; }
  const NotationSwitches& switches() const { return switches_; }

  // Scalars. Each reads at the current position (whitespace already skipped).
  bool read_u8(std::uint8_t& out);
  bool read_u16(std::uint16_t& out);
  bool read_u32(std::uint32_t& out);
  bool read_u64(std::uint64_t& out);
  bool read_i8(std::int8_t& out);
  bool read_i16(std::int16_t& out);
  bool read_i32(std::int32_t& out);
  bool read_i64(std::int64_t& out);
  bool read_f32(float& out);
  bool read_bool(bool& out);
  bool read_text(std::string& out);

  // A record: optional name, "(", field entries in any order, ")".
  // `read_field(i)` reads the value of field i at the current position.
  bool read_record(std::string_view name, std::size_t field_count, FunctionRef<FieldRule(std::size_t)> rule,
                   FunctionRef<bool(std::size_t)> read_field);
  // "[", elements separated by commas, "]".
  bool read_list(FunctionRef<bool()> read_element);
  // A tuple of fixed length; `description` names it in a length error
  // (for example "a tuple of size 2").
  bool read_tuple(std::size_t length, std::string_view description, FunctionRef<bool(std::size_t)> read_element);
  // `None`, or `Some(value)`; `read_inner` runs only when a value is present.
  bool read_option(FunctionRef<bool()> read_inner);
  // An enumeration value: a variant name out of `variants`, then for a
  // variant with fields whatever `read_variant(index)` reads (usually
  // `read_variant_fields`); for a variant without fields it reads nothing.
  bool read_enum(std::string_view enum_name, const std::string_view* variants, std::size_t variant_count,
                 FunctionRef<bool(std::size_t)> read_variant);
  // The "(" field entries ")" of a variant with fields. Undeclared fields are
  // read as any value and dropped.
  bool read_variant_fields(std::string_view variant_name, std::size_t field_count,
                           FunctionRef<FieldRule(std::size_t)> rule, FunctionRef<bool(std::size_t)> read_field);
  // Reads any value of the notation and drops it.
  bool skip_value();

 private:
  struct State {
    std::size_t cur;
    std::size_t prev;
  };
  enum class Encoding : std::uint8_t { Utf8, Binary };
  struct Escape {
    enum Kind : std::uint8_t { None, Byte, Char } kind = None;
    char32_t value = 0;
  };
  struct IntValue {
    bool negative = false;
    std::uint64_t magnitude = 0;
  };

  // Positions and steps.
  bool at_end() const { return cur_ >= src_.size(); }
  bool peek(char32_t& c) const;
  bool check_char(char c) const { return cur_ < src_.size() && src_[cur_] == c; }
  bool check_str(std::string_view s) const { return src_.substr(cur_, s.size()) == s; }
  bool check_ident_char_at(std::size_t offset) const;
  void advance(std::size_t bytes);
  bool consume_char(char c);
  bool consume_str(std::string_view s);
  bool consume_word(std::string_view w);
  bool next_char(char32_t& c);
  std::size_t run_length(std::size_t from, bool (*pred)(char32_t)) const;
  State save() const { return {cur_, prev_}; }
  void restore(State s) {
    cur_ = s.cur;
    prev_ = s.prev;
  }

  bool fail(std::string message);
  bool fail_at(std::size_t start, std::size_t end, std::string message);
  bool fail_eof();
  TextPosition position_of(std::size_t offset) const;

  bool take_level();
  void give_level() { ++levels_; }

  bool skip_ws();
  bool read_comma(bool& seen);
  bool read_attributes();
  bool read_name(std::string_view& out);

  bool read_integer(IntShape field, bool any_shape, IntValue& out);
  template <class T>
  bool read_int_as(IntShape shape, T& out);
  bool read_float(bool any_width, float& out);

  bool read_escaped(std::string& out, Encoding enc);
  bool read_raw(std::string& out);
  bool parse_escape(Encoding enc, bool is_char, Escape& out);
  bool decode_byte_escape(std::uint8_t& out);

  bool field_loop(std::string_view owner, std::size_t field_count, FunctionRef<FieldRule(std::size_t)> rule,
                  FunctionRef<bool(std::size_t)> read_field, bool skip_undeclared);

  bool skip_group();
  bool skip_map();
  bool skip_number();
  bool skip_char_literal();

  std::string_view src_;
  std::size_t cur_ = 0;
  std::size_t prev_ = 0;
  std::uint32_t levels_;
  bool unwrap_ = false;
  NotationSwitches switches_;
  NotationError error_;
};

}  // namespace tw::world
