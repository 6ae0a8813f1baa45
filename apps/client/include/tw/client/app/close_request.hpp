#pragma once
// What a close request of the window does while the game has no quit flow.
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::client::app {

// A close request of the window ends the run cleanly.
void handle_close_request(engine::EventReader<engine::WindowCloseRequested> requests,
                          engine::EventWriter<engine::AppExit> exit);

}  // namespace tw::client::app
