#pragma once
// The automatic login and hero choice that every run performs, scenario or
// not: with `--account` and a password the login form is submitted once the
// game has run half a second; with `--character` the hero of that name is
// entered once the hero list arrives, or created first when the account has
// no such hero.
#include <optional>
#include <string>
#include <string_view>

#include "tw/catalog/enums.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client {

inline constexpr double AUTO_LOGIN_AFTER_S = 0.5;
inline constexpr std::string_view DEFAULT_CREATION = "Human Warrior";

// The origin and class that the words of `--create` choose.
struct CreationChoice {
  catalog::Race race = catalog::Race::Human;
  catalog::Class class_ = catalog::Class::Warrior;
  friend bool operator==(const CreationChoice&, const CreationChoice&) = default;
};
CreationChoice creation_choice(std::string_view words);

// Names equal when ASCII letters are compared without regard to case.
bool same_hero_name(std::string_view a, std::string_view b);

// Steps 1 and 2 of the login tour, without the engine: returns whether the
// scenario state changed.
bool auto_login_step(ScenarioState& s, const GameState& gs, ui::LoginForm& form);
bool hero_choice_step(ScenarioState& s, const GameState& gs, ui::LoginForm& form, const ServerConnection& connection);

// Both steps in a frame, marking the resources changed only when they act.
void run_automatic_login(engine::ResMut<ScenarioState>& scenario, engine::ResMut<ui::LoginForm>& form,
                         const GameState& gs, const ServerConnection& connection);

}  // namespace tw::client
