#include "tw/client/control/act_on_arrival.hpp"

#include "tw/client/control/targeting.hpp"

namespace tw::client {

void act_on_arrival(engine::ResMut<GameState> gs, engine::Res<ServerConnection> connection) {
  // Most frames have nothing queued; those leave the state unmarked.
  if (!gs->pending) return;
  const auto before = gs->pending;
  act_on_arrival_step(gs.bypass_change_detection(), *connection);
  if (gs->pending != before) gs.set_changed();
}

}  // namespace tw::client
