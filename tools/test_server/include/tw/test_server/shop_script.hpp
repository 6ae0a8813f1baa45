#pragma once
// The inventory and shop part of the test server's script (option --shop on):
// the hero enters with a stocked backpack and a worn helmet, a grocer stands
// a few metres north of the spawn, wearing and taking off gear answers with
// the new inventory, talking to the grocer opens its dialog and buying from
// it adds to the backpack.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tw/protocol/c2s.hpp"
#include "tw/protocol/s2c.hpp"

namespace tw::test_server {

inline constexpr protocol::EntityId GROCER_ENTITY{500};

struct ShopScript {
  bool on = false;
  std::vector<protocol::ItemView> items;
  std::vector<std::pair<protocol::Slot, protocol::ItemView>> worn;
  std::uint64_t crowns = 500;
  protocol::ItemId next_item = 100;
};

// The script as the hero enters at `spawn`: its inventory and the grocer's arrival.
std::vector<protocol::S2C> shop_enter(ShopScript& shop, protocol::P2 spawn);
// Its answer to a client message, or none when the message is not its own.
std::optional<std::vector<protocol::S2C>> shop_receive(ShopScript& shop, const protocol::C2S& message);
// The grocer's state for a snapshot, standing north of `spawn`.
std::optional<protocol::EntityState> grocer_state(const ShopScript& shop, protocol::P2 spawn);
// The crowns the hero has while the script runs (the hero's stats carry them).
std::uint64_t shop_crowns(const ShopScript& shop, std::uint64_t otherwise);

}  // namespace tw::test_server
