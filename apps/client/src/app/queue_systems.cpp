/*
 * Carries out the queued file work in frames where an ignore file waits to be retired, and
 * otherwise returns before taking write access.
 */
#include "tw/client/app/queue_systems.hpp"

#include "tw/client/game/file_work.hpp"

namespace tw::client::app {

void retire_ignore_file(engine::ResMut<GameState> gs) {
  if (!gs.read().ignore_file_to_retire) return;
  (void)carry_out_file_work(gs.write());
}

}  // namespace tw::client::app
