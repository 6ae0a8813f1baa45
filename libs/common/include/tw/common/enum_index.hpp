#pragma once
// Plain enumerations whose values are their declaration index (0, 1, ...),
// shared by the catalog's records and the wire. A library states the number
// of values once, next to the enumeration:
//   template <> inline constexpr std::uint8_t tw::enum_count<E> = N;
// and gets the checked conversion from an index and the list of values.
// Declaration order is then the wire index: values are never reordered.
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace tw {

// Number of values of an indexed enumeration; 0 for any other type.
template <class E>
inline constexpr std::uint8_t enum_count = 0;

template <class E>
concept IndexedEnum = std::is_enum_v<E> &&(enum_count<E> > 0);

// The value with index i; none beyond the last value.
template <IndexedEnum E>
constexpr std::optional<E> from_index(std::uint32_t i) {
  if (i >= enum_count<E>) return std::nullopt;
  return static_cast<E>(i);
}

// Every value, in declaration order.
template <IndexedEnum E>
constexpr std::array<E, enum_count<E>> all_values() {
  std::array<E, enum_count<E>> out{};
  for (std::uint8_t i = 0; i < enum_count<E>; ++i) out[i] = static_cast<E>(i);
  return out;
}

}  // namespace tw
