#pragma once
// The one place that gives buttons their effect. Each frame the dispatcher
// collects the action of every button that went down, adds what Enter asked
// for on the login and hero screens and the hero to enter after a creation,
// and carries them out in that order: window changes, edits of the login
// form and the game state, client messages, the login connect, the end of
// the program.
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/screens/login_connect.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/key_code.hpp"
#include "tw/engine/ui/interaction.hpp"

namespace tw::client::ui {

inline constexpr std::string_view CONNECTING_NOTICE = "Connecting\u2026";
inline constexpr double LOGIN_GUARD_S = 10.0;
inline constexpr std::string_view DEFAULT_SHOP_TITLE = "Fair prices";
inline constexpr std::string_view HOTBAR_RESET_LINE = "The hotbar is back in its order.";

// What one action may touch.
struct DispatchContext {
  GameState& gs;
  LoginForm& form;
  ShopPlan& plan;
  ServerConnection& connection;
  LoginConnect& connect;
  engine::EventWriter<engine::AppExit>& exit;
  engine::EventWriter<SfxCue>& cues;  // the click of every action but a hotbar slot's
  bool ctrl = false;  // Control held at the start of the frame
};

// Carries out one action completely (the click cue and the UI-dirty flag included).
void handle_ui_action(DispatchContext& ctx, const UiAction& action);

// The actions of this frame, in handling order: the presses, then Enter's
// action, then the hero to enter after a creation (taken from the form).
std::vector<UiAction> frame_actions(std::vector<UiAction> presses, GameState& gs, LoginForm& form);

// A finished login connect: installs the link and sends the login, or shows the error.
void finish_login_connect(DispatchContext& ctx);

// When a creation is pending and the name is valid: sends CreateCharacter.
void send_create_character(GameState& gs, LoginForm& form, const ServerConnection& connection);

void dispatch_ui_actions(
    engine::Query<const engine::ui::Interaction, const UiAction, engine::Changed<engine::ui::Interaction>> buttons,
    engine::ResMut<GameState> gs, engine::ResMut<LoginForm> form, engine::ResMut<ShopPlan> plan,
    engine::ResMut<ServerConnection> connection, engine::ResMut<LoginConnect> connect,
    engine::EventWriter<engine::AppExit> exit, engine::EventWriter<SfxCue> cues,
    engine::Option<engine::Res<engine::ButtonInput<engine::KeyCode>>> keys);

}  // namespace tw::client::ui
