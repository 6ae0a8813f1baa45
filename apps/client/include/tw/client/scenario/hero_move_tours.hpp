#pragma once
// The hero tour (the own hero standing, running, seated, asleep and dead at
// two camera distances) and the move tour (running, sprinting with its
// stamina, jumping, and jumping while reading a Scroll of Escape).
#include <optional>

#include "tw/client/control/control_resources.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/report_lines.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/scenario_state.hpp"

namespace tw::client {

// State flags shown on the own hero for the pictures only, until a time.
struct HeroInject {
  struct Value {
    std::uint16_t flags = 0;
    double until = 0.0;
  };
  std::optional<Value> value;
};

// The move tour's memory: the start that report_move measures from.
struct MoveTourMemory {
  std::optional<MoveStart> start;
};

void run_hero_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                   engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                   engine::Option<engine::Res<CaptureTarget>> capture, engine::ResMut<CameraRig> rig,
                   engine::ResMut<HeroInject> inject, PrimaryWindows windows,
                   engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::AppExit> exit);

// ORs the injected flags into the own entity's flags until the deadline;
// true when the game state is to count as changed (also when the own entity
// is not in the table).
bool apply_hero_inject(const HeroInject& inject, GameState& gs);
void inject_hero_flags(engine::Res<HeroInject> inject, engine::ResMut<GameState> game);

void run_move_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                   engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                   engine::Option<engine::Res<CaptureTarget>> capture, engine::ResMut<CameraRig> rig,
                   engine::Local<MoveTourMemory> memory, PrimaryWindows windows,
                   engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::AppExit> exit);

}  // namespace tw::client
