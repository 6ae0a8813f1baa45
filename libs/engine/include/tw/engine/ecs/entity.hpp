#pragma once
// Entity handles: a slot index and the generation of that slot, so a handle
// to a despawned entity never reaches the entity that reuses its slot.

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace tw::engine {

struct Entity {
  std::uint32_t index = UINT32_MAX;
  std::uint32_t generation = 0;

  static constexpr Entity placeholder() { return Entity{}; }
  constexpr std::uint64_t to_bits() const { return (static_cast<std::uint64_t>(generation) << 32) | index; }
  friend constexpr bool operator==(Entity, Entity) = default;
  friend constexpr auto operator<=>(Entity a, Entity b) { return a.to_bits() <=> b.to_bits(); }
};

// Display form "{index}v{generation}", e.g. "3v1".
std::string to_string(Entity e);

}  // namespace tw::engine

template <>
struct std::hash<tw::engine::Entity> {
  std::size_t operator()(tw::engine::Entity e) const noexcept { return std::hash<std::uint64_t>{}(e.to_bits()); }
};
