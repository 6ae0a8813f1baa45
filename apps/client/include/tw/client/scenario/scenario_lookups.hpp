#pragma once
// What the scripted tours look up in the game state: the nearest monster or
// townsperson, the first crier, a hero in the list, an item in the backpack.
// "First" means first met in the entity table's iteration order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/game/game_state.hpp"

namespace tw::client {

// The entry of kind Monster nearest to the own hero (squared ground
// distance in total order); ties keep the one met first.
const EntityEntry* nearest_monster(const GameState& gs);
// The same among the townspeople of the role.
const EntityEntry* nearest_npc_of_role(const GameState& gs, protocol::NpcRole role);
// The first crier of the table, whatever its distance.
const EntityEntry* first_crier(const GameState& gs);

// Whether the hero list holds the name, ASCII letters compared without
// regard to case and every other character exactly.
bool character_listed(const GameState& gs, std::string_view name);

struct BackpackHit {
  protocol::ItemId item = 0;
  std::uint32_t count = 0;
};
// The first backpack entry whose definition id is exactly `def`.
std::optional<BackpackHit> find_backpack_item(const GameState& gs, std::string_view def);

// The equip request for the first backpack entry of `def`, or none.
std::optional<C2S> equip_request(const GameState& gs, std::string_view def);

// The Scrolls of Escape the own hero carries, as far as the client knows.
std::uint32_t escape_scroll_count(const GameState& gs);

}  // namespace tw::client
