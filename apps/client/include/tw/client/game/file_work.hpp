#pragma once
// File work that the message handlers record instead of doing it in the
// middle of applying a message: a system carries it out after the pump.
#include "tw/client/game/game_state.hpp"

namespace tw::client {

// Does what is recorded and forgets it; true when there was anything.
bool carry_out_file_work(GameState& gs);

}  // namespace tw::client
