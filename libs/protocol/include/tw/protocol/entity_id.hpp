#pragma once
// Identifiers the server hands out. The client never makes one up; it keeps
// them and sends them back.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tw::protocol {

// One entity of the world (hero, monster, NPC, bag). On the wire its number
// alone.
struct EntityId {
  std::uint64_t value = 0;

  constexpr EntityId() = default;
  constexpr explicit EntityId(std::uint64_t v) : value(v) {}
  constexpr std::uint64_t get() const { return value; }

  friend constexpr bool operator==(EntityId, EntityId) = default;
  friend constexpr auto operator<=>(EntityId, EntityId) = default;
};

// One item instance (the `id` of an ItemView): a plain number, not an entity.
using ItemId = std::uint64_t;

}  // namespace tw::protocol

template <>
struct std::hash<tw::protocol::EntityId> {
  std::size_t operator()(tw::protocol::EntityId id) const noexcept { return std::hash<std::uint64_t>{}(id.value); }
};
