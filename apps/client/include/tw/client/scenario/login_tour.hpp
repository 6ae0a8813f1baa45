#pragma once
// The login system of every run: the automatic login and hero choice, the
// 90 s world check, the login check ("login") and the tour ("tour") with the
// evidence tour after it when TW_TOUR_EVIDENCE is set.
#include "tw/client/control/control_resources.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client {

void run_login_tour_scenario(engine::Commands commands, engine::ResMut<ScenarioState> state,
                             engine::ResMut<ui::LoginForm> form, engine::ResMut<GameState> game,
                             engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                             engine::Option<engine::Res<CaptureTarget>> capture, engine::ResMut<CameraRig> rig,
                             engine::EventWriter<engine::AppExit> exit);

// The steps' shared means: screenshots, developer commands, teleports and windows.
struct TourIo {
  engine::Commands& commands;
  ScenarioState& state;
  GameState& gs;
  const world::World& world;
  const ServerConnection& connection;
  const CaptureTarget* capture;
  CameraRig& rig;

  void shot(std::string_view name) const;
  void dev(std::string_view command) const;
  void tp(P2 to) const;
  void open(OpenWindow window) const;
  void close() const;
};

// The evidence tour's step s (33 to 55); gives the wait, or none to run again next frame.
std::optional<double> evidence_step(const TourIo& io, std::uint64_t s);

}  // namespace tw::client
