#include "tw/client/app/net_systems.hpp"

#include <utility>
#include <vector>

#include "tw/client/core/client_sets.hpp"
#include "tw/client/game/file_work.hpp"
#include "tw/client/net/net_pump.hpp"

namespace tw::client::app {

namespace {

// The reactions the handlers left in the game state leave it in the frame
// of their message, as events for the systems that carry them out.
template <class T>
void hand_over(std::vector<T>& queue, engine::EventWriter<T>& out) {
  for (T& item : queue) out.send(std::move(item));
  queue.clear();
}

}  // namespace

void net_pump(engine::ResMut<ServerConnection> connection, engine::ResMut<GameState> gs,
              engine::EventWriter<SfxCue> cues, engine::EventWriter<EffectRequest> effects,
              engine::EventWriter<FloatTextRequest> texts) {
  // A frame without events writes neither value, so neither counts as changed.
  std::vector<NetEvent> events = receive_inbox(*connection);
  if (events.empty()) return;
  if (closes_connection(events) && connection->connected) connection.write().connected = false;
  GameState& state = gs.write();
  apply_net_events(*connection, state, std::move(events));
  hand_over(state.sfx_queue, cues);
  hand_over(state.effect_queue, effects);
  hand_over(state.float_texts, texts);
  // The old ignore file is moved aside once its names went to the server,
  // in the frame of the message that asked for it.
  if (gs->ignore_file_to_retire) (void)carry_out_file_work(gs.write());
}

void net_keepalive(engine::Res<GameState> gs, engine::Res<ServerConnection> connection,
                   engine::Local<double> last_ping) {
  tw::client::net_keepalive(*gs, *connection, *last_ping);
}

void NetPlugin::build(engine::App& app) const {
  app.add_systems(engine::Update, engine::sys<net_pump>.in_set(sets::Receive));
  app.add_systems(engine::Update, engine::sys<net_keepalive>.in_set(sets::Send));
}

}  // namespace tw::client::app
