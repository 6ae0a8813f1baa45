/*
 * Logs in and picks a hero for scenario runs. run_automatic_login tests whether a step is due,
 * then calls auto_login_step, which requests the login, or hero_choice_step, which enters with the
 * wanted hero or asks the server to create it. The sent flags in ScenarioState keep a request from
 * being repeated.
 */
#include "tw/client/scenario/auto_login.hpp"

#include <algorithm>

#include "tw/client/core/name_key.hpp"

namespace tw::client {

// Words are found anywhere in the text, so "Orc Knight" and "knight-orc" give the same result. If
// several classes are named, knight wins over cleric and cleric over wizard; with none it is a
// warrior, and without "orc" a human.
CreationChoice creation_choice(std::string_view words) {
  const std::string text = lowercase_text(words);
  auto has = [&](std::string_view w) { return text.find(w) != std::string::npos; };
  CreationChoice c;
  c.race = has("orc") ? catalog::Race::Orc : catalog::Race::Human;
  if (has("knight")) {
    c.class_ = catalog::Class::Knight;
  } else if (has("cleric")) {
    c.class_ = catalog::Class::Cleric;
  } else if (has("wizard")) {
    c.class_ = catalog::Class::Wizard;
  } else {
    c.class_ = catalog::Class::Warrior;
  }
  return c;
}

// Folds ASCII letters only; other bytes must match exactly, and names of different length are
// never equal.
bool same_hero_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

bool auto_login_step(ScenarioState& s, const GameState& gs, ui::LoginForm& form) {
  if (!s.auto_login || s.login_sent || gs.clock <= AUTO_LOGIN_AFTER_S || s.hold_login) return false;
  s.login_sent = true;
  form.enter_requested = true;
  return true;
}

bool hero_choice_step(ScenarioState& s, const GameState& gs, ui::LoginForm& form, const ServerConnection& connection) {
  if (gs.phase != GamePhase::Characters || s.enter_sent || !s.character) return false;
  const std::string& wanted = *s.character;
  const bool listed = std::any_of(gs.characters.begin(), gs.characters.end(),
                                  [&](const protocol::CharSummary& c) { return same_hero_name(c.name, wanted); });
  if (listed) {
    if (s.hold_enter) return false;
    s.enter_sent = true;
    form.enter_world_request = wanted;
    return true;
  }
  // Once a creation is sent, later calls wait here until the hero appears in gs.characters and the
  // branch above takes over.
  if (s.create_sent) return false;
  s.create_sent = true;
  const CreationChoice choice = creation_choice(s.create.value_or(std::string(DEFAULT_CREATION)));
  send_c2s(connection, C2S{protocol::c2s::CreateCharacter{wanted, choice.race, choice.class_}});
  return true;
}

void run_automatic_login(engine::ResMut<ScenarioState>& scenario, engine::ResMut<ui::LoginForm>& form,
                         const GameState& gs, const ServerConnection& connection) {
  // Read first, written only in the frame that acts.
  const ScenarioState& s = *scenario;
  // Repeats the conditions of auto_login_step so that write() is called only when the step will
  // act. A change to one must be made in the other.
  const bool login_due = s.auto_login && !s.login_sent && !s.hold_login && gs.clock > AUTO_LOGIN_AFTER_S;
  const bool choice_due = gs.phase == GamePhase::Characters && !s.enter_sent && s.character;
  if (login_due) auto_login_step(scenario.write(), gs, form.write());
  if (choice_due) {
    // The step may only wait (a creation already sent, the ui tour's hold):
    // it works on copies so that waiting marks nothing changed.
    ScenarioState state = *scenario;
    std::optional<std::string> request = form->enter_world_request;
    ui::LoginForm probe;
    probe.enter_world_request = std::move(request);
    if (hero_choice_step(state, gs, probe, connection)) {
      scenario.set(std::move(state));
      // A creation changes only the scenario state, so the form is then left unmarked.
      if (probe.enter_world_request != form->enter_world_request) {
        form.write().enter_world_request = std::move(probe.enter_world_request);
      }
    }
  }
}

}  // namespace tw::client
