#pragma once
// The ui tour: the login and hero screens without input, an NPC dialog
// scrolled by the wheel and the End and Tab keys, the chat scrolled while a
// line arrives, Esc and F10, close requests in town and in a fight, and the
// leave dialog for a red and for a dead hero. The client must end by itself
// after the second close request.
#include <optional>

#include "tw/client/control/control_resources.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/scenario_state.hpp"

namespace tw::client {

// When the hero screen was first seen drawn with the wanted hero.
struct UiTourMemory {
  std::optional<double> characters_seen;
};

void run_ui_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                 engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                 engine::Option<engine::Res<CaptureTarget>> capture, engine::Res<CameraRig> rig,
                 engine::Local<UiTourMemory> memory, PrimaryWindows windows,
                 engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::MouseWheel> wheel,
                 engine::EventWriter<engine::WindowCloseRequested> close, engine::EventWriter<engine::AppExit> exit);

}  // namespace tw::client
