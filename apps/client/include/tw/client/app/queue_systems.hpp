#pragma once
// The system that carries out the file work the message handlers only
// record. It runs after the pump and marks the game state only in frames
// where it had work. (The sound cues and effect requests are taken by the
// sound and effect systems.)
#include "tw/client/game/game_state.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client::app {

// Moves the old ignore file aside once its names went to the server.
void retire_ignore_file(engine::ResMut<GameState> gs);

}  // namespace tw::client::app
