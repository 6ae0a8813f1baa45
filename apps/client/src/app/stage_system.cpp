/*
 * Passes the frame's time step and the game phase, narrowed to one byte, to the stage logger.
 */
#include "tw/client/app/stage_system.hpp"

#include <cstdint>

#include "tw/client/core/watchdog.hpp"

namespace tw::client::app {

void log_stage(engine::Res<engine::Time> time, engine::Res<GameState> gs) {
  tw::client::log_stage(time->delta(), static_cast<std::uint8_t>(gs->phase));
}

}  // namespace tw::client::app
