#pragma once
// A small fixed world of eight flat regions that needs no files: one town,
// three road regions and four hunting regions with their spots and monsters.
// For the game server and for tests; the client always loads its world.
#include "tw/world/model.hpp"

namespace tw::world {

inline constexpr std::uint64_t BUILTIN_WORLD_FINGERPRINT = 0x51570001u;
inline constexpr std::uint64_t BUILTIN_SPAWNS_FINGERPRINT = 0x51570002u;

// A new world each call.
World builtin_world();

}  // namespace tw::world
