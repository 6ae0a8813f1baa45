#pragma once
// Typing before the world: the login form's fields, the hero list's
// selection and the hero-creation screen's name, origin, class and focus.
// Enter on these screens asks the dispatcher for the screen's action. In the
// world the chat line owns the keys and this system does nothing.
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/input/key_code.hpp"

namespace tw::client::ui {

inline constexpr std::size_t LOGIN_FIELD_MAX = 32;

// The keys of one frame on the login or hero screens; returns whether
// anything was handled (the UI then counts as changed).
bool type_before_world(GameState& gs, LoginForm& form, const std::vector<engine::KeyboardInput>& events,
                       const engine::ButtonInput<engine::KeyCode>* keys);

void login_form_typing(engine::EventReader<engine::KeyboardInput> events, engine::ResMut<GameState> gs,
                       engine::ResMut<LoginForm> form,
                       engine::Option<engine::Res<engine::ButtonInput<engine::KeyCode>>> keys);

}  // namespace tw::client::ui
