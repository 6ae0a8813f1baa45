#pragma once
// The system that sends the queued action once the hero has walked up to it.
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client {

void act_on_arrival(engine::ResMut<GameState> gs, engine::Res<ServerConnection> connection);

}  // namespace tw::client
