#pragma once
// Who lives in the test server's world: the townspeople at the posts of each
// town's layout (a crier beside the notice board at the square's west edge),
// the monsters of every hunting spot, the regions with their Veil rules and
// safe areas, and where heroes enter and come back.
#include "tw/test_server/server_options.hpp"
#include "tw/test_server/session.hpp"
#include "tw/world/model.hpp"

namespace tw::test_server {

inline constexpr std::uint64_t FIRST_NPC_ID = 100;
inline constexpr std::uint64_t FIRST_MONSTER_ID = 1000;

SessionConfig session_config(const world::World& w, const ServerOptions& options);

}  // namespace tw::test_server
