#pragma once
// The message pump and the keep-alive as engine systems, wrapping the
// engine-free steps of the network module, and their plugin.
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"

// A system's function name is its label in the schedule; the engine-free
// steps of the same names live in tw::client, so the systems live here.
namespace tw::client::app {

// First in the update chain: applies the server's messages of this frame
// and sends the sound cues, effect requests and floating texts they caused
// as events. The game state counts as changed only in frames that handled
// an event.
void net_pump(engine::ResMut<ServerConnection> connection, engine::ResMut<GameState> gs,
              engine::EventWriter<SfxCue> cues, engine::EventWriter<EffectRequest> effects,
              engine::EventWriter<FloatTextRequest> texts);

// Last in the update chain: a ping every 2 s of game time while connected.
void net_keepalive(engine::Res<GameState> gs, engine::Res<ServerConnection> connection,
                   engine::Local<double> last_ping);

// The pump in the first set of the frame, the keep-alive in the last.
struct NetPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client::app
