#include "tw/client/app/net_systems.hpp"

#include "tw/client/net/net_pump.hpp"

namespace tw::client::app {

void net_pump(engine::ResMut<ServerConnection> connection, engine::ResMut<GameState> gs) {
  ServerConnection& c = connection.bypass_change_detection();
  const bool was_connected = c.connected;
  if (tw::client::net_pump(c, gs.bypass_change_detection())) gs.set_changed();
  if (c.connected != was_connected) connection.set_changed();
}

void net_keepalive(engine::Res<GameState> gs, engine::Res<ServerConnection> connection,
                   engine::Local<double> last_ping) {
  tw::client::net_keepalive(*gs, *connection, *last_ping);
}

}  // namespace tw::client::app
