#pragma once
// Applies one decoded server message to the game state and produces the
// client's reactions: chat lines, sound cues, effect requests, floating
// texts and automatic answers in the outbox. Never fails; ids the client
// does not know are tolerated everywhere.
#include "tw/client/game/game_state.hpp"
#include "tw/protocol/s2c.hpp"

namespace tw::client {

void apply_server_message(GameState& gs, protocol::S2C message);

}  // namespace tw::client
