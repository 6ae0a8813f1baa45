#pragma once
// The systems that carry out what the message handlers only record: the
// file work, the sound cues and the effect requests. Each runs after the
// pump and marks the game state only in frames where it had work.
#include "tw/client/game/game_state.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client::app {

// Moves the old ignore file aside once its names went to the server.
void retire_ignore_file(engine::ResMut<GameState> gs);

// Takes and empties the sound queue each frame. This build has no sound
// bank yet, so the cues are dropped as by a silent bank.
void play_sfx(engine::ResMut<GameState> gs);

// Takes and empties the effect queue each frame. This build has no effect
// meshes yet, so the requests are dropped.
void update_effects(engine::ResMut<GameState> gs);

}  // namespace tw::client::app
