#pragma once
// The text form of protocol values, for diagnostic lines only (it never goes
// on the wire). Records print as `Name { field: value, ... }`, field-less
// variants and plain enumerations as their name, optional values as `None` or
// `Some(...)`, lists in brackets, tuples in parentheses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tw/common/plane.hpp"
#include "tw/protocol/entity_id.hpp"
#include "tw/protocol/enum_traits.hpp"
#include "tw/protocol/field_list.hpp"
#include "tw/protocol/secret_text.hpp"

namespace tw::protocol {

// Shown in place of a secret; says nothing about its value or length.
inline constexpr std::string_view SECRET_MASK = "<redacted>";

// A text between double quotes, with quote, backslash, tab, CR, LF and NUL
// escaped and characters that do not print as \u{hex}.
void append_quoted_text(std::string& out, std::string_view text);
// Shortest decimal that reads back as the same value, always with a point or
// an exponent; NaN, inf, -inf.
void append_float_text(std::string& out, float v);
void append_float_text(std::string& out, double v);

// TextForm<T>::write(std::string& out, const T&)
template <class T>
struct TextForm;

template <class T>
void write_text(std::string& out, const T& v) {
  TextForm<T>::write(out, v);
}

template <class T>
std::string text_form(const T& v) {
  std::string out;
  write_text(out, v);
  return out;
}

template <>
struct TextForm<bool> {
  static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct TextForm<I> {
  // Widened first so one-byte values print as numbers, not characters.
  static void write(std::string& out, I v) {
    if constexpr (std::is_signed_v<I>) {
      out += std::to_string(static_cast<long long>(v));
    } else {
      out += std::to_string(static_cast<unsigned long long>(v));
    }
  }
};

template <>
struct TextForm<float> {
  static void write(std::string& out, float v) { append_float_text(out, v); }
};
template <>
struct TextForm<double> {
  static void write(std::string& out, double v) { append_float_text(out, v); }
};

template <>
struct TextForm<std::string> {
  static void write(std::string& out, const std::string& v) { append_quoted_text(out, v); }
};

template <>
struct TextForm<SecretText> {
  static void write(std::string& out, const SecretText&) { out += SECRET_MASK; }
};

template <>
struct TextForm<EntityId> {
  static void write(std::string& out, EntityId v) {
    out += "EntityId(";
    out += std::to_string(static_cast<unsigned long long>(v.value));
    out += ')';
  }
};

template <>
struct TextForm<tw::P2> {
  static void write(std::string& out, tw::P2 v) {
    out += "P2 { x: ";
    append_float_text(out, v.x);
    out += ", z: ";
    append_float_text(out, v.z);
    out += " }";
  }
};

template <WireEnum E>
struct TextForm<E> {
  static void write(std::string& out, E v) { out += name(v); }
};

template <class T>
struct TextForm<std::optional<T>> {
  static void write(std::string& out, const std::optional<T>& v) {
    if (!v) {
      out += "None";
      return;
    }
    out += "Some(";
    write_text(out, *v);
    out += ')';
  }
};

template <class T>
struct TextForm<std::vector<T>> {
  static void write(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ", ";
      write_text(out, v[i]);
    }
    out += ']';
  }
};

template <class Tup>
struct TupleText {
  static void write(std::string& out, const Tup& t) {
    out += '(';
    bool first = true;
    std::apply([&](const auto&... e) { ((out += first ? "" : ", ", first = false, write_text(out, e)), ...); }, t);
    out += ')';
  }
};
template <class A, class B>
struct TextForm<std::pair<A, B>> : TupleText<std::pair<A, B>> {};
template <class... Ts>
struct TextForm<std::tuple<Ts...>> : TupleText<std::tuple<Ts...>> {};

template <class... Ts>
struct TextForm<std::variant<Ts...>> {
  static void write(std::string& out, const std::variant<Ts...>& v) {
    std::visit([&out](const auto& alt) { write_text(out, alt); }, v);
  }
};

template <WireRecord R>
struct TextForm<R> {
  static void write(std::string& out, const R& rec) {
    out += R::TYPE_NAME;
    bool first = true;
    fields(rec, [&](std::string_view field_name, const auto& f) {
      out += first ? " { " : ", ";
      first = false;
      out += field_name;
      out += ": ";
      write_text(out, f);
    });
    if (!first) out += " }";
  }
};

}  // namespace tw::protocol
