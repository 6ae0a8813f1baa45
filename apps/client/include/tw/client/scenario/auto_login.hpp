#pragma once
// The automatic login and hero choice that every run performs: with an
// account and a password the login form submits itself once, and on the hero
// list the hero of `--character` is entered, or created first from the words
// of `--create`.
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client {

struct HeroCreation {
  protocol::Race race = protocol::Race::Human;
  protocol::Class class_ = protocol::Class::Warrior;
};
// "orc" anywhere makes an Orc; the class is the first of knight, cleric and
// wizard named, else Warrior. The text is lower-cased in full Unicode first.
HeroCreation creation_from_words(const std::optional<std::string>& words);

void run_automatic_login(engine::ResMut<ScenarioState>& st, engine::ResMut<ui::LoginForm>& form,
                         const GameState& gs, const ServerConnection& connection);

}  // namespace tw::client
