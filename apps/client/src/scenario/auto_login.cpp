#include "tw/client/scenario/auto_login.hpp"

#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/common/unicode.hpp"

namespace tw::client {

namespace {

constexpr double LOGIN_AFTER_S = 0.5;

}  // namespace

HeroCreation creation_from_words(const std::optional<std::string>& words) {
  const std::string text = tw::unicode::to_lowercase(words.value_or("Human Warrior"));
  auto has = [&](std::string_view w) { return text.find(w) != std::string::npos; };
  HeroCreation c;
  c.race = has("orc") ? protocol::Race::Orc : protocol::Race::Human;
  c.class_ = has("knight")   ? protocol::Class::Knight
             : has("cleric") ? protocol::Class::Cleric
             : has("wizard") ? protocol::Class::Wizard
                             : protocol::Class::Warrior;
  return c;
}

void run_automatic_login(engine::ResMut<ScenarioState>& st, engine::ResMut<ui::LoginForm>& form,
                         const GameState& gs, const ServerConnection& connection) {
  if (st->auto_login && !st->login_sent && gs.clock > LOGIN_AFTER_S && !st->hold_login) {
    st.write().login_sent = true;
    form.write().enter_requested = true;
  }
  if (gs.phase != GamePhase::Characters || st->enter_sent || !st->character) return;
  const std::string& wanted = *st->character;
  if (character_listed(gs, wanted)) {
    if (st->hold_enter) return;
    st.write().enter_sent = true;
    // The name as typed: the server matches it without regard to case.
    form.write().enter_world_request = wanted;
    return;
  }
  if (st->create_sent) return;
  st.write().create_sent = true;
  const HeroCreation c = creation_from_words(st->create);
  send_c2s(connection, protocol::c2s::CreateCharacter{wanted, c.race, c.class_});
}

}  // namespace tw::client
