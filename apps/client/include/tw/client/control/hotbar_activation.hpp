#pragma once
// The own hero's hotbar: its skill list, its effective bar, the names shown
// for entries, putting and removing entries, and using a slot.
#include <cstddef>
#include <string>
#include <vector>

#include "tw/client/core/hotbar_store.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"

namespace tw::client {

std::vector<std::string> own_skill_list(const GameState& gs);
HotbarSlots current_hotbar(const GameState& gs);
std::string hotbar_entry_name(const HotbarEntry& entry);
// Bar position 0 is the attack; positions 1..11 are store slots 0..10.
void assign_hotbar_slot(GameState& gs, std::size_t position, const HotbarEntry& entry);
void remove_hotbar_slot(GameState& gs, std::size_t position);
void activate_hotbar_slot(GameState& gs, const ServerConnection& connection, std::size_t slot, bool ctrl);

}  // namespace tw::client
