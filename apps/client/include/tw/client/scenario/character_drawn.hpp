#pragma once
// Whether the hero list on screen shows the current list: the window
// framework keeps the signature of the list it last drew, and the current
// state must give the same one.
#include "tw/client/game/game_state.hpp"

namespace tw::client {

bool character_list_drawn(const GameState& gs);

}  // namespace tw::client
