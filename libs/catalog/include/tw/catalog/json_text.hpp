#pragma once
// Compact JSON text of the catalog's records: no whitespace outside texts,
// keys in declaration order (driven by each record's `fields` list), enum
// values by their text names, floats by the catalog float rule. The
// fingerprint hashes these bytes, so they must match the server's exactly;
// a general JSON library writes floats and escapes differently.
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tw/catalog/enums.hpp"
#include "tw/catalog/item.hpp"
#include "tw/common/shortest_float.hpp"

namespace tw::catalog {

// A text in quotation marks, escaped byte by byte.
void append_json_text(std::string& out, std::string_view text);

namespace json_detail {
template <class T>
struct is_vector : std::false_type {};
template <class U>
struct is_vector<std::vector<U>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class U>
struct is_optional<std::optional<U>> : std::true_type {};
template <class T>
struct is_std_array : std::false_type {};
template <class U, std::size_t N>
struct is_std_array<std::array<U, N>> : std::true_type {};
template <class T>
struct is_pair : std::false_type {};
template <class A, class B>
struct is_pair<std::pair<A, B>> : std::true_type {};
}  // namespace json_detail

template <class T>
void append_json(std::string& out, const T& v);

template <class Seq>
void append_json_list(std::string& out, const Seq& seq) {
  out.push_back('[');
  bool first = true;
  for (const auto& e : seq) {
    if (!first) out.push_back(',');
    first = false;
    append_json(out, e);
  }
  out.push_back(']');
}

template <class R>
void append_json_object(std::string& out, const R& rec) {
  out.push_back('{');
  bool first = true;
  fields(rec, [&](std::string_view key, const auto& value) {
    if (!first) out.push_back(',');
    first = false;
    append_json_text(out, key);
    out.push_back(':');
    append_json(out, value);
  });
  out.push_back('}');
}

template <class T>
void append_json(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, float>) {
    out += tw::json_float(v);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(v));
    out.append(buf, res.ptr);
  } else if constexpr (std::is_enum_v<T>) {
    append_json_text(out, name(v));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    append_json_text(out, std::string_view(v));
  } else if constexpr (json_detail::is_optional<T>::value) {
    if (v) {
      append_json(out, *v);
    } else {
      out += "null";
    }
  } else if constexpr (json_detail::is_vector<T>::value || json_detail::is_std_array<T>::value) {
    append_json_list(out, v);
  } else if constexpr (json_detail::is_pair<T>::value) {
    out.push_back('[');
    append_json(out, v.first);
    out.push_back(',');
    append_json(out, v.second);
    out.push_back(']');
  } else if constexpr (std::is_same_v<T, ItemKind>) {
    // Variants without fields are written as their name; the others as an
    // object whose single key is the name.
    std::visit(
        [&](const auto& k) {
          using K = std::decay_t<decltype(k)>;
          if constexpr (std::is_empty_v<K>) {
            append_json_text(out, K::NAME);
          } else {
            out.push_back('{');
            append_json_text(out, K::NAME);
            out.push_back(':');
            append_json_object(out, k);
            out.push_back('}');
          }
        },
        v);
  } else {
    append_json_object(out, v);
  }
}

template <class T>
std::string to_json(const T& v) {
  std::string out;
  append_json(out, v);
  return out;
}

// The text of a whole table: a list of its records in table order.
template <class R>
std::string table_json(std::span<const R> table) {
  std::string out;
  out.reserve(128);
  append_json_list(out, table);
  return out;
}

}  // namespace tw::catalog
