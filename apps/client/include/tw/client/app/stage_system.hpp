#pragma once
// The stage counter as an engine system of the last schedule.
#include "tw/client/game/game_state.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client::app {

// The end of every frame: counts it, keeps the longest frame and the stage
// for the watchdog, and writes a STAGE line when the stage changes. The
// frame's duration is the delta of the clock the game systems use.
void log_stage(engine::Res<engine::Time> time, engine::Res<GameState> gs);

}  // namespace tw::client::app
