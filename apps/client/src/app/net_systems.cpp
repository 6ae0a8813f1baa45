#include "tw/client/app/net_systems.hpp"

#include <utility>
#include <vector>

#include "tw/client/game/file_work.hpp"
#include "tw/client/net/net_pump.hpp"

namespace tw::client::app {

void net_pump(engine::ResMut<ServerConnection> connection, engine::ResMut<GameState> gs) {
  // A frame without events writes neither value, so neither counts as changed.
  std::vector<NetEvent> events = receive_inbox(*connection);
  if (events.empty()) return;
  if (closes_connection(events) && connection->connected) connection.write().connected = false;
  apply_net_events(*connection, gs.write(), std::move(events));
  // The old ignore file is moved aside once its names went to the server,
  // in the frame of the message that asked for it.
  if (gs->ignore_file_to_retire) (void)carry_out_file_work(gs.write());
}

void net_keepalive(engine::Res<GameState> gs, engine::Res<ServerConnection> connection,
                   engine::Local<double> last_ping) {
  tw::client::net_keepalive(*gs, *connection, *last_ping);
}

}  // namespace tw::client::app
