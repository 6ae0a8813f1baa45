#pragma once
// Plain enumerations that travel as their declaration index: the protocol's
// own unit enumerations and the catalog's.
#include <cstdint>
#include <optional>
#include <type_traits>

#include "tw/catalog/enums.hpp"

namespace tw::protocol {

// Number of values of a wire enumeration; 0 for any other type.
template <class E>
inline constexpr std::uint32_t wire_enum_count = 0;

template <class E>
concept WireEnum = std::is_enum_v<E> &&(wire_enum_count<E> > 0);

template <WireEnum E>
constexpr std::optional<E> enum_from_index(std::uint32_t i) {
  if (i >= wire_enum_count<E>) return std::nullopt;
  return static_cast<E>(i);
}

template <>
inline constexpr std::uint32_t wire_enum_count<catalog::Class> =
    catalog::enum_count<catalog::Class>;
template <>
inline constexpr std::uint32_t wire_enum_count<catalog::Race> = catalog::enum_count<catalog::Race>;
template <>
inline constexpr std::uint32_t wire_enum_count<catalog::Slot> = catalog::enum_count<catalog::Slot>;
template <>
inline constexpr std::uint32_t wire_enum_count<catalog::Tier> = catalog::enum_count<catalog::Tier>;
template <>
inline constexpr std::uint32_t wire_enum_count<catalog::Quality> =
    catalog::enum_count<catalog::Quality>;
template <>
inline constexpr std::uint32_t wire_enum_count<catalog::WeaponKind> =
    catalog::enum_count<catalog::WeaponKind>;
template <>
inline constexpr std::uint32_t wire_enum_count<catalog::ArmourWeight> =
    catalog::enum_count<catalog::ArmourWeight>;

}  // namespace tw::protocol
