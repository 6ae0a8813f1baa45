#pragma once
// Every protocol record lists its fields once, in wire order, in a free
// function `fields(rec, visitor)` that calls visitor(name, field) for each.
// Encoding, decoding and the text form all walk that one list, so the field
// order cannot drift between them.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace tw::protocol {

// Lets one `fields` template serve both const and mutable records.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

struct FieldProbe {
  template <class F>
  void operator()(std::string_view, F&) const {}
};

// A record type with a field list and a name for its text form.
template <class R>
concept WireRecord = requires(R& r) {
  fields(r, FieldProbe{});
  { R::TYPE_NAME } -> std::convertible_to<std::string_view>;
};

// An enumeration with data is a std::variant whose alternatives each carry
// their wire index; the position in the variant must equal it.
template <class V, std::size_t... I>
consteval bool wire_indices_match(std::index_sequence<I...>) {
  return ((std::variant_alternative_t<I, V>::WIRE_INDEX == I) && ...);
}
template <class V>
inline constexpr bool wire_indices_match_v = wire_indices_match<V>(std::make_index_sequence<std::variant_size_v<V>>{});

}  // namespace tw::protocol
